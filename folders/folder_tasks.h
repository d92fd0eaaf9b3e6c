// The commands for data folders that every application offers. None can start while another task runs.
#pragma once

#include "appframe/task.h"

class knFolderTask : public knTask {
public:
    bool IsEnabled() const override;

protected:
    enum CommandId : unsigned short { kNew = 1100, kOpen = 1110, kSettings = 1130, kLocations = 1140 };

    knFolderTask(const CString& name, CommandId id) : knTask(name, Flag::AllowSecurity | Flag::Common, id) {}

    // The whole run of a task whose window changes the control file, which is held meanwhile.
    void EditControlFile(void (*edit)(short task, short controlFile));
};

class knNewFolderTask : public knFolderTask {
public:
    knNewFolderTask() : knFolderTask("New Data Folder", kNew) {}
    void Start() override;
};

class knOpenFolderTask : public knFolderTask {
public:
    knOpenFolderTask() : knFolderTask("Open Data Folder", kOpen) {}
    void Start() override;
};

class knFolderSettingsTask : public knFolderTask {
public:
    knFolderSettingsTask() : knFolderTask("General Folder Settings", kSettings) {}
    void Start() override;
};

class knFileLocationsTask : public knFolderTask {
public:
    knFileLocationsTask() : knFolderTask("File Locations", kLocations) {}
    void Start() override;
};

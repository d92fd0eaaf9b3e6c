// The maps of an application: what became of the tasks and the reports of the previous generation.
//
// In this order: tasks; reports.
#pragma once

#include "platform/sys/text.h"

#include <cstdint>
#include <vector>

// --- Tasks -------------------------------------------------------------------------------------------------
// What became of one task of the previous generation of the applications, as the application's map says.
// An old task is known by a group and an item number; a map line gives the command ids of its successors
// and tells how old queues and old security options may be carried over.

class knTaskMap {
public:
    enum knTaskType : int32_t { knNoMapping = 0, knOneTask = 1, knSeveralTasks = 2, knReport = 3 };
    // Compared with the first number of a line.
    enum knMapVersion : int16_t { knPreviousGeneration = 1 };

    knTaskMap() = default;
    knTaskMap(const CString& application, short group, short item, knMapVersion version);

    // Forgets what the entry held, and looks up the line of that task. A missing map maps it to nothing.
    void GetNewMap(const CString& application, short group, short item, knMapVersion version);

    knTaskType Type() const { return type_; }
    short TaskNum() const { return taskNumber_; }
    bool GlobalID() const { return globalId_; }
    bool AllowsSecurity() const { return allowsSecurity_; }
    bool AllowsQueues() const { return allowsQueues_; }
    bool AddFileIDs() const { return addFileIds_; }
    bool RequiresChange() const { return requiresChange_; }
    CString NewName() const { return newName_; }
    // Of a task that became several.
    const std::vector<short>& TaskNums() const { return taskNumbers_; }
    // The map is there but could not be read: what the task became is not known.
    bool Unreadable() const { return unreadable_; }
    // There is no map (its application is not installed): it tells nothing of the task.
    bool Missing() const { return missing_; }

private:
    void FileLookup(const CString& code, short group, short item, knMapVersion version);
    static short GetNextNumber(const CString& line, int& position);
    void FillStructure(const CString& line);
    void ReadName(const CString& line, int position);

    knTaskType type_ = knNoMapping;
    short taskNumber_ = 0;
    bool globalId_ = false;
    bool allowsSecurity_ = false;
    bool allowsQueues_ = false;
    bool addFileIds_ = false;
    CString newName_;
    bool requiresChange_ = false;
    std::vector<short> taskNumbers_;
    bool unreadable_ = false;
    bool missing_ = false;
};

// --- Reports -----------------------------------------------------------------------------------------------
// What became of one report of the previous generation, known by its name, as the application's map says.

class knReportMap {
public:
    // Compared with the first number of a line.
    enum knReportMapVersion : int16_t { knPreviousGeneration = 9999 };

    knReportMap() = default;
    knReportMap(const CString& application, const CString& report, knReportMapVersion version);

    // Forgets what the entry held, and looks up the line of that report. A report that a missing map does
    // not know has no equivalent.
    void GetNewMap(const CString& application, const CString& report, knReportMapVersion version);

    bool NoEquiv() const { return noEquivalent_; }
    bool RequiresChange() const { return requiresChange_; }
    CString NewName() const { return newName_; }

private:
    void FileLookup(const CString& code, const CString& report, knReportMapVersion version);
    static short GetVersionNumber(const CString& line);

    bool noEquivalent_ = false;
    CString newName_;
    bool requiresChange_ = false;
};

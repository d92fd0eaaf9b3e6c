// What the start-up offers an application: looking for a panel, and printing a file named on the command
// line.
//
// In this order: panels; printing a named file.
#pragma once

#include "appframe/task.h"
#include "platform/sys/types.h"

// --- Panels ------------------------------------------------------------------------------------------------
// Looking for a panel in a screen file that the caller has opened.

// Whether the file, read from its start, has that panel. Names are compared without regard to case.
bool KNDoesPanelExist(HANDLE file, const char* screen, const char* panel);

// --- Printing a named file ---------------------------------------------------------------------------------
// Printing a file named on the command line. An application that does so makes one of these tasks; without
// it a print or text file on the command line is left alone.

class knProcessObjectTask : public knTask {
public:
    static constexpr unsigned short kId = 9988;

    knProcessObjectTask() : knTask("", Flag::AllowMacro | Flag::AllowAutomaticTerminate | Flag::Common, kId)
    {}

    void SetFilePath(const CString& path) { path_ = path; }
    void Start() override;

private:
    CString path_;
};

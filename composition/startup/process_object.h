// Printing a file named on the command line. An application that does so makes one of these tasks; without
// it a print or text file on the command line is left alone.
#pragma once

#include "appframe/task.h"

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

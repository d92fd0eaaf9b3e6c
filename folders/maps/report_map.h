// What became of one report of the previous generation, known by its name, as the application's map says.
#pragma once

#include "platform/sys/cstring.h"

#include <cstdint>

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

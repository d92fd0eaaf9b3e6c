// The temporary file of a sort: sorted runs one after the other, without a header. It goes with this object.
#pragma once

#include "platform/sys/files.h"

#include <string>
#include <vector>

namespace kn::formula {

class RunFile {
public:
    struct Run {
        int64_t start;
        int64_t end;
    };

    RunFile() = default;
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;
    ~RunFile();

    // A failure of these is fatal. The first run creates the file.
    void Append(std::string_view entries);
    // Fills the entry from the run's start, and takes it off the run.
    void Take(Run& run, std::string& entry) const;

    const std::vector<Run>& Runs() const { return runs_; }

private:
    std::string path_;
    File file_;
    std::vector<Run> runs_;
};

} // namespace kn::formula

// Phase 9: the file opened directly in the record manager, its format told, and every index tree walked.
// A file found damaged is marked, so that ordinary opens refuse it until it has been rebuilt.
#pragma once

#include "filecheck/check_run.h"

class knFileCkRbld {
public:
    knFileCkRbld(const knCkRbldSink& sink, const char* path, const kn::check::ProgressFns& progress);
    knFileCkRbld(const knFileCkRbld&) = delete;
    knFileCkRbld& operator=(const knFileCkRbld&) = delete;
    ~knFileCkRbld();

    // False stops the run.
    bool Check();
    // Each answers 0, or the sink's answer to the problem it reported.
    int Open();
    int CheckTrees();
    int Close();

    ixf_control_block* ControlBlock() const { return cb_.get(); }
    knCkRbldEvent& Event() { return event_; }

private:
    int SendKind(int32_t kind);

    std::unique_ptr<ixf_control_block> cb_;
    const char* path_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    int result_ = 0;
    kn::check::ProgressFns progress_;
    knCkRbldSink sink_;
};

namespace kn::check {

// The problem kind of a failed open, by the record manager's result and the system's last error.
int32_t OpenFailureKind(int result);
// The damage name of a tree check's code.
const char* DamageName(int32_t code);
// Closes a file opened in the record manager, with the fallback when the close fails, and frees the block.
void CloseAndFree(std::unique_ptr<ixf_control_block>& cb);

} // namespace kn::check

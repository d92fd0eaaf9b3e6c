// The fix of a damaged data file: its phases rebuild what the check found wrong into a new file that takes
// the damaged one's place.
#pragma once

#include "filecheck/check_run.h"

class knRebuild {
public:
    knRebuild(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
              kn::check::KeyFormatFn keyFormat, const char* path, const char* dictionary, bool fileNameFlag,
              const kn::check::ProgressFns& progress, kn::check::FileCodeFn fileCode);

    // True when the file was fixed.
    bool Run();

private:
    knCkRbldSink sink_;
    const char* path_;
};

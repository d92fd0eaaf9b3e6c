// A merged set of data files, which stands for its number and closes itself.
#pragma once

#include "datafile/kniom.h"
#include "tests/support/data_file.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kn::test {

// Gathers the members into one merge request and holds the number it yields until the destructor
// closes the set.
class MergedFiles {
public:
    struct Member {
        const char* path;
        std::vector<short> recordTypes;
    };

    explicit MergedFiles(const std::vector<Member>& members)
    {
        xio_merge_open_def merge{};
        for (const auto& [path, recordTypes] : members) {
            merge.paths[merge.file_count] = path;
            // One count serves the whole set and the last member's stands, so give every member
            // equally many record types.
            merge.record_type_count = static_cast<short>(recordTypes.size());
            std::ranges::copy(recordTypes, merge.record_types[merge.file_count++]);
        }
        // A throw here skips the destructor, so nothing is closed.
        if (xio_merge_files(&merge) != Status::Ok)
            throw std::runtime_error("the files could not be merged");
        set_ = merge.file;
    }
    // A copy would close the same number twice.
    MergedFiles(const MergedFiles&) = delete;
    MergedFiles& operator=(const MergedFiles&) = delete;
    ~MergedFiles() { xio_cls_file(set_); }

    // The number is good only while this object lives.
    operator short() const { return set_; }

private:
    short set_;
};

} // namespace kn::test

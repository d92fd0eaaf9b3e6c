// A record's sort key: the texts of its sections one after the other, each of a fixed width.
#pragma once

#include "datafile/definitions.h"
#include "formula/sort.h"

#include <string>
#include <vector>

struct knio_file_block;

namespace kn::formula {

// Of a merged set, its current member's. Fatal when the file is not open.
knio_file_block& BlockOf(short file);

class SortKey {
public:
    // Fatal for a section that cannot be built.
    explicit SortKey(const xs_init_def& sort);

    size_t Length() const { return descending_.size(); }
    // For the record in the buffer.
    std::string Build(short handle, xs_init_def& sort) const;
    // Below 0 when `a` comes first. Characters are signed: accented letters precede all others.
    int Compare(std::string_view a, std::string_view b) const;

private:
    struct Section {
        xio_fld_def form; // of a formula, only its type, length, sign, long-text and elapsed-time flags
        size_t width;
        bool needsCallback;
    };

    std::vector<Section> sections_;
    std::vector<bool> descending_; // by character
};

} // namespace kn::formula

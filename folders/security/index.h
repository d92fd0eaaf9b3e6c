// What follows the header in both kinds of security file: an index of two lists of names, and then the
// bodies, packed in the same order. docs/security.md has the layout.
#pragma once

#include "folders/security/io_buffer.h"

#include <map>
#include <optional>

struct SecFileIndex {
    using List = std::map<CString, kn::Bytes>;

    // None when it does not have those counts, or a body lies outside the file.
    static std::optional<SecFileIndex> Decode(kn::ByteView file, size_t headerSize, int operatorCount,
                                              int groupCount);
    // Appends to the header. An index or a body that is too large is fatal.
    void Encode(kn::ByteWriter& file) const;

    bool IsEmpty() const { return operators.empty() && groups.empty(); }

    List operators;
    List groups;
};

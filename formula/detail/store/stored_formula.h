// One formula on disk: a directory entry that says what it needs, and a body. docs/formulas.md has the
// layout.
#pragma once

#include "formula/detail/store/token_codec.h"

namespace kn::formula {

#pragma pack(push, 1)

struct GroupReference {
    static constexpr uint8_t kNotRequired = 1;

    int16_t kind;
    int16_t number;
    uint8_t recordId;
    uint8_t flags;
    char code[4]; // of the file; for an item group, of the application
};

struct Entry {
    std::string_view Name() const { return kn::TextOf(name); }

    int16_t type;
    int16_t reserved1;
    int16_t levels;
    int16_t primary;
    int16_t reserved2;
    int32_t bodyOffset;
    int32_t bodyLength;
    uint16_t changeCounter;
    int16_t reserved3;
    GroupReference references[kn::kMaxFormulaReferences];
    char name[kn::kFormulaNameSize - 1];
    char reserved4[25];
};
static_assert(sizeof(Entry) == 172);

#pragma pack(pop)

// Without the place of its body.
Entry EntryOf(const Formula& formula);
Bytes BodyOf(const Formula& formula);

std::vector<xf_group_def> ReferencesOf(const Entry& entry);
// Unbound, and with its parts not yet linked. Null when the body is cut short or unsound.
NewFormula ReadFormula(const Entry& entry, const ByteSource& body);

} // namespace kn::formula

// Condition records of earlier versions, which applications may still keep in their own files. A "1.0"
// record is a "1.2" part record already; a "1.1" one lacks its sub-kind. A "1.2" record is one part of a
// condition, merged into the current record by its part number.

#include "base/errors.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "select/conditions.h"

#include <cstring>

using namespace kn;
using namespace kn::select;

namespace {

constexpr size_t kOldSize = 118;
constexpr size_t kPartSize = 120;

enum class Version { V10, V11, V12, V13 };

Version VersionOf(const char* text)
{
    const std::string_view version = TextOrEmpty(text);
    if (version.size() >= 3 && version[0] == '1')
        switch (version[2]) {
        case '0': return Version::V10;
        case '1': return Version::V11;
        case '2': return Version::V12;
        case '3': return Version::V13;
        }
    Fatal(Fault::BadConditionVersion);
}

struct PartField {
    size_t offset;
    size_t size;
};

// Where the fields of a "1.2" part lie; a "1.1" record has the same ones without the sub-kind word.
constexpr PartField kKind{0, 2}, kSubKind{2, 2}, kName{4, 26}, kNumber{30, 2}, kApplication{32, 4},
    kFile{36, 2}, kFileType{38, 1}, kFileCode{40, 2}, kRecordType{42, 2}, kValueType{44, 2}, kReserved{46, 2},
    kSection{48, 2}, kPart{50, 2}, kGroup{52, 2}, kValueText{56, 32}, kValue{88, 32};
// The words from the file code to the reserved ones before the value's text, moved as one.
constexpr PartField kWords{kFileCode.offset, kValueText.offset - kFileCode.offset};

// A field of the "1.1" layout moved into its place in the "1.2" one.
void Widen(uint8_t* part, PartField field, const uint8_t* old)
{
    const size_t from = field.offset == kKind.offset ? kKind.offset : field.offset - kSubKind.size;
    std::memcpy(part + field.offset, old + from, field.size);
}

void WidenOldRecord(const uint8_t* old, uint8_t* part)
{
    std::memset(part, 0, kPartSize);
    for (const PartField field :
         {kKind, kName, kNumber, kApplication, kFile, kFileType, kWords, kValueText, kValue})
        Widen(part, field, old);
    Store<short>(part + kSubKind.offset, 1);
}

short Word(const uint8_t* part, PartField field)
{
    return Load<short>(part + field.offset);
}

void TakeOperand(const uint8_t* part, xc_operand_def& operand)
{
    operand.kind = Word(part, kKind);
    operand.sub_kind = Word(part, kSubKind);
    std::memcpy(operand.name, part + kName.offset, kName.size);
    operand.name[kName.size - 1] = '\0';
    operand.number = Word(part, kNumber);
    std::memcpy(operand.application, part + kApplication.offset, kApplication.size);
    operand.application[kApplication.size - 1] = '\0';
    operand.file = Word(part, kFile);
    operand.file_type = static_cast<char>(part[kFileType.offset]);
    operand.file_code = Word(part, kFileCode);
    operand.record_type = Word(part, kRecordType);
    operand.value_type = Word(part, kValueType);
    operand.key_section = Word(part, kSection);
}

void MergePart(const uint8_t* part, xc_cond_def& out)
{
    switch (Word(part, kPart)) {
    case 1:
        TakeOperand(part, out.left);
        out.group = Word(part, kGroup);
        break;
    case 2: out.op = Word(part, kNumber); break;
    case 3:
        TakeOperand(part, out.right);
        std::memcpy(out.value_text, part + kValueText.offset, kValueText.size);
        out.value_text[kValueText.size - 1] = '\0';
        std::memcpy(out.value, part + kValue.offset, kValue.size);
        break;
    case 4: out.connector = Word(part, kNumber); break;
    default: break;
    }
}

} // namespace

short xc_def_size(const char* version)
{
    switch (VersionOf(version)) {
    case Version::V10:
    case Version::V11: return kOldSize;
    case Version::V12: return kPartSize;
    case Version::V13: return sizeof(xc_cond_def);
    }
    return 0;
}

void xc_convert_condition(const void* old_record, xc_cond_def* out, const char* version)
{
    const auto* old = static_cast<const uint8_t*>(old_record);
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    switch (VersionOf(version)) {
    case Version::V10:
        std::memcpy(bytes, old, kOldSize);
        Store<short>(bytes + kReserved.offset, 0);
        break;
    case Version::V11: WidenOldRecord(old, bytes); break;
    case Version::V12: MergePart(old, *out); break;
    case Version::V13: Fatal(Fault::BadConditionVersion);
    }
}

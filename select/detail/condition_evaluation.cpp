// Whether the record at hand meets a set: each applicable condition compares two values, and the results
// are joined strictly from left to right. Nothing here allocates: it runs for every record a report reads.

#include "base/dates.h"
#include "base/values.h"
#include "datafile/internal/kept_place.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "select/detail/condition_set.h"
#include "select/detail/range_state.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kn::select {
namespace {
bool IsNumber(short type)
{
    return type == FieldType::Numeric || (type >= FieldType::SocialSecurity && type <= FieldType::Combo);
}

// A text compared with a sectioned key is justified as the key is; a number of a section of digits, which
// pages keep with its leading zeros, gets them too, so that 12 is the section's 0012.
void JustifyAsKey(char* text, const FieldFacts& facts)
{
    RightJustify(text, facts.width, facts.multiSection);
    if (!facts.digits)
        return;
    char* digits = text;
    while (*digits == ' ')
        ++digits;
    if (*digits != '\0' && std::all_of(digits, digits + std::strlen(digits), IsDigit))
        std::fill(text, digits, '0');
}

// The literal of a condition, held in the form of its own value type.
void TakeLiteral(const char (&slot)[kConditionValueSize], short type, x_value_def& value)
{
    if (IsText(type)) {
        std::memcpy(value.alpha, slot, kConditionValueSize - 1);
        value.alpha[kConditionValueSize - 1] = '\0';
    } else if (IsNumber(type)) {
        value.num = Load<double>(slot);
    } else if (type == FieldType::YesNo) {
        value.yes_no = Load<short>(slot);
    } else if (type == FieldType::Date) {
        value.date = Load<x_date_type>(slot);
    } else if (type == FieldType::Time) {
        value.time = Load<x_time_type>(slot);
    }
}

template <class T>
bool Holds(short op, T order)
{
    switch (op) {
    case ConditionOperator::Equal: return order == 0;
    case ConditionOperator::AtLeast: return order >= 0;
    case ConditionOperator::AtMost: return order <= 0;
    case ConditionOperator::Above: return order > 0;
    case ConditionOperator::Below: return order < 0;
    case ConditionOperator::NotEqual: return order != 0;
    default: return false;
    }
}

bool Compare(short type, short op, const x_value_def& a, const x_value_def& b)
{
    if (IsText(type))
        return Holds(op, CompareBlind(a.alpha, b.alpha));
    if (IsNumber(type)) { // exactly, as stored
        switch (op) {
        case ConditionOperator::Equal: return a.num == b.num;
        case ConditionOperator::AtLeast: return a.num >= b.num;
        case ConditionOperator::AtMost: return a.num <= b.num;
        case ConditionOperator::Above: return a.num > b.num;
        case ConditionOperator::Below: return a.num < b.num;
        case ConditionOperator::NotEqual: return a.num != b.num;
        default: return false;
        }
    }
    if (type == FieldType::YesNo)
        return Holds(op, a.yes_no - b.yes_no);
    if (type == FieldType::Date)
        return Holds(op, xd_compare_dates(&a.date, &b.date));
    if (type == FieldType::Time)
        return Holds(op, xd_compare_times(&a.time, &b.time));
    return false;
}

// Numbers travel in units of their last decimal place: of two operands with other decimals, the coarser is
// brought to the finer one's units, which keeps the comparison exact. A literal is held in the units of the
// left side already.
void ToOneScale(const ConditionEntry& entry, x_value_def& left, x_value_def& right)
{
    if (entry.right.name[0] == '\0')
        return;
    const short a = DecimalsOf(entry.left, entry.leftFacts);
    const short b = DecimalsOf(entry.right, entry.rightFacts);
    if (a < 0 || b < 0 || a == b)
        return;
    (a < b ? left : right).num *= std::pow(10.0, std::abs(a - b));
}

void ReadRelatedRecord(short file, short recordType, short, void* set)
{
    static_cast<ConditionSet*>(set)->ReadRelated(file, recordType);
}

void SupplyCallerItem(xf_item_def* item, x_value_def* value, void* set)
{
    static_cast<ConditionSet*>(set)->SupplyItem(item->group, item->item, *value);
}

} // namespace

bool ConditionSet::Meets(short file, short recordType, bool skipUnlinked, bool readRelated)
{
    if (entries_.empty())
        return true;
    TakeSavedFormulas();
    const bool atMain = file == mainFile_ && recordType == mainType_;
    const bool readNothing = !readRelated && (CurrentRangeWindowActive() || atMain);
    for (int f = 0; f < kMaxConditionFiles; ++f)
        for (int t = 0; t < kMaxConditionRecordTypes; ++t)
            read_[f][t] = readNothing || links_[f][t].count == 0;
    if (const TypeSlot here = Find(file, recordType); here.Listed())
        read_[here.file][here.type] = true;

    bool result = true;
    bool first = true;
    bool groupSeen = false;
    for (size_t n = 0; n < entries_.size(); ++n) {
        const ConditionEntry& entry = entries_[n];
        bool met = true;
        if (Applies(entry.left, file, recordType, skipUnlinked)) {
            atHandFile_ = file;
            atHandType_ = recordType;
            x_value_def left{};
            x_value_def right{};
            Evaluate(entry, entry.left, entry.right, left);
            Evaluate(entry, entry.right, entry.left, right);
            if (IsNumber(entry.left.value_type))
                ToOneScale(entry, left, right);
            groupSeen |= entry.group != 0;
            met = Compare(entry.left.value_type, entry.op, left, right);
        }
        result = first ? met : entry.connector == Connector::And ? result && met : result || met;
        first = false;
        if (n + 1 < entries_.size() && groupSeen && entries_[n + 1].group == 0 && !result)
            return false;
    }
    return result;
}

bool ConditionSet::Applies(const xc_operand_def& left, short file, short recordType, bool skipUnlinked) const
{
    if (left.kind != OperandKind::Field || (left.file == file && left.record_type == recordType))
        return true;
    const TypeSlot operand = Find(left.file, left.record_type);
    if (!operand.Listed())
        return false;
    if (links_[operand.file][operand.type].count == 0)
        return !skipUnlinked;
    return LinkedTo(operand, file, recordType);
}

// The record at hand reaches the operand's record type when it holds every main field of that link.
bool ConditionSet::LinkedTo(TypeSlot operand, short file, short recordType) const
{
    if (file == mainFile_ && recordType == mainType_)
        return true;
    const TypeSlot here = Find(file, recordType);
    if (!here.Listed())
        return false;
    const LinkFacts& wanted = links_[operand.file][operand.type];
    const LinkFacts& held = links_[here.file][here.type];
    const auto heldFields = std::span(held.mainFields, held.count);
    for (short k = 0; k < wanted.count; ++k)
        if (std::ranges::find(heldFields, wanted.mainFields[k]) == heldFields.end())
            return false;
    return true;
}

void ConditionSet::Evaluate(const ConditionEntry& entry, const xc_operand_def& operand,
                            const xc_operand_def& other, x_value_def& value)
{
    if (operand.name[0] == '\0') {
        TakeLiteral(entry.value, operand.value_type, value);
    } else if (operand.kind == OperandKind::Formula) {
        EvaluateFormula(operand, value);
    } else if (operand.kind == OperandKind::Field) {
        EvaluateField(operand, value);
        const FieldFacts& facts = &operand == &entry.left ? entry.leftFacts : entry.rightFacts;
        if (operand.key_section != 0)
            xk_get_section(facts.keyKind, facts.ownPart, operand.key_section, &value);
        if (facts.keyFormat)
            JustifyAsKey(value.alpha, facts);
    } else if (operand.kind == OperandKind::Caller && value_) {
        value_(OperandKind::Caller, operand.sub_kind, operand.number, &value, user_);
    }
    // A long text, of a field or of a formula, comes in `text` alone.
    if (IsText(operand.value_type) && value.text)
        CopyText(value.alpha, value.text);
    if (IsText(operand.value_type))
        value.alpha[kAlphaLength] = '\0';
    // A literal or a formula compared with a sectioned key is justified as the key is.
    if (operand.kind != OperandKind::Field && other.kind == OperandKind::Field &&
        operand.value_type == FieldType::Alpha && other.value_type == FieldType::Alpha) {
        const FieldFacts& facts = &other == &entry.left ? entry.leftFacts : entry.rightFacts;
        if (facts.keyFormat)
            JustifyAsKey(value.alpha, facts);
    }
}

void ConditionSet::EvaluateField(const xc_operand_def& operand, x_value_def& value)
{
    if (operand.file != atHandFile_ || operand.record_type != atHandType_)
        ReadRelated(operand.file, operand.record_type);
    xio_get_field(operand.file, 0, operand.number, &value);
}

// A caller's formula that was never resolved counts as empty.
void ConditionSet::EvaluateFormula(const xc_operand_def& operand, x_value_def& value)
{
    if (operand.number <= 0)
        return;
    if (xf_status(operand.number) == FormulaStatus::FilesNotBound)
        BindFormula(operand.number);
    // The records linked to the main one that the formula names are read before it runs: a LOOKUP or a
    // field picked through a link reads a record of its own into the buffer and gives the buffer back after,
    // so that one read from the data callback there would be read over the record it found, and taken as
    // read by the conditions after it, once the buffer was given back.
    for (short r = 1; r <= kMaxFormulaReferences; ++r) {
        xf_group_def group;
        xf_get_group_def(operand.number, r, &group);
        if (group.kind == GroupKind::None)
            break;
        if (group.kind == GroupKind::Record)
            ReadRelated(group.file, group.number);
    }
    xf_eval_formula(operand.number, ReadRelatedRecord, SupplyCallerItem, this, &value, 1);
}

void ConditionSet::BindFormula(short formula) const
{
    std::array<xf_group_def, kMaxConditionFiles + kMaxFormulaReferences> groups{};
    short count = 0;
    for (int f = 0; f < kMaxConditionFiles && files_[f] != 0; ++f)
        groups[count++].file = files_[f];
    xf_formula_def definition;
    xf_get_formula_def(formula, &definition);
    for (short r = 1; r <= definition.references && r <= kMaxFormulaReferences; ++r) {
        xf_group_def group;
        xf_get_group_def(formula, r, &group);
        if (group.kind == GroupKind::Items)
            groups[count++] = group;
    }
    xf_put_file_def request{.formula = formula, .file_count = count, .files = groups.data()};
    xf_put_file_info(&request);
}

// Fills the key of the linked record from the main record and reads it; one that is missing reads empty.
void ConditionSet::ReadRelated(short file, short recordType)
{
    const TypeSlot slot = Find(file, recordType);
    if (!slot.Listed() || read_[slot.file][slot.type])
        return;
    const LinkFacts& link = links_[slot.file][slot.type];
    if (!Find(mainFile_, mainType_).Listed() || link.count == 0)
        return;
    if (short& kept = kept_[slot.file][slot.type]; keeping_ > 0 && kept == 0)
        kept = xio_save_record(file, recordType);
    for (short k = 0; k < link.count; ++k) {
        x_value_def value{};
        xio_get_field(mainFile_, 0, link.mainFields[k], &value);
        if (link.cutKind[k] != 0)
            xk_get_section(link.cutKind[k], 0, link.cutPart[k], &value);
        xio_put_field(file, 0, link.keyFields[k], &value);
    }
    if (xio_rd_record(file, recordType, kPrimaryKey, kNoLock) != Status::Ok)
        xio_clr_record(file, recordType);
    read_[slot.file][slot.type] = true;
}

void ConditionSet::GiveBackLinked()
{
    if (keeping_ == 0 || --keeping_ > 0)
        return;
    for (int f = 0; f < kMaxConditionFiles; ++f)
        for (short& kept : kept_[f])
            if (kept != 0)
                datafile::GiveBackPlace(files_[f], std::exchange(kept, 0));
}

void ConditionSet::SupplyItem(short sub, short number, x_value_def& value) const
{
    if (value_)
        value_(OperandKind::Caller, sub, number, &value, user_);
}

} // namespace kn::select

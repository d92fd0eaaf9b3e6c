// A condition set's lists, links and conditions; evaluation lies in condition_evaluation.cpp.

#include "select/detail/condition_set.h"

#include "select/detail/condition_windows.h"
#include "select/detail/step_conditions.h"

#include "base/internal/hooks.h"
#include "base/values.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "screen/fields.h"
#include "select/detail/macro_rules.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace kn::select {
namespace {

std::atomic<unsigned> formulasSaved{0};

constexpr const char* kOperatorTexts[] = {" EQ ", " GE ", " LE ", " GT ", " LT ", " NE "};

// The list ends at its first 0.
template <size_t N>
int CountOf(const std::array<short, N>& list)
{
    return static_cast<int>(std::ranges::find(list, short{0}) - list.begin());
}

// The numbers of a text in their order: "03-04-2024" and " 3/04/2024" write the same date.
std::vector<int> NumbersIn(std::string_view text)
{
    constexpr std::string_view kDigits = "0123456789";
    std::vector<int> numbers;
    for (size_t at = text.find_first_of(kDigits); at != text.npos;) {
        const size_t end = std::min(text.find_first_not_of(kDigits, at), text.size());
        numbers.push_back(ParseInt(text.substr(at, end - at)));
        at = text.find_first_of(kDigits, end);
    }
    return numbers;
}

void Append(std::string& text, std::string_view more)
{
    text.append(more);
}

// A number that a condition compares with is held in units of its left side's last decimal. These are read
// before the left sides take other versions of their formulas, and after it each number is brought to the
// units of the new version, so that "Limit GE 3.50" still means 3.50.
std::vector<short> DecimalsOfLeftSides(const std::vector<ConditionEntry>& entries)
{
    std::vector<short> decimals;
    for (const ConditionEntry& entry : entries)
        decimals.push_back(DecimalsOf(entry.left, entry.leftFacts));
    return decimals;
}

void KeepNumbersOverNewDecimals(std::vector<ConditionEntry>& entries, const std::vector<short>& before)
{
    for (size_t n = 0; n < entries.size() && n < before.size(); ++n) {
        ConditionEntry& entry = entries[n];
        const short now = DecimalsOf(entry.left, entry.leftFacts);
        if (entry.right.name[0] == '\0' && entry.left.value_type == FieldType::Numeric && before[n] >= 0 &&
            now >= 0 && now != before[n])
            Store<double>(entry.value, Rescaled(Load<double>(entry.value), before[n], now));
    }
}

} // namespace

void NoteFormulaSaved()
{
    ++formulasSaved;
}

short DecimalsOf(const xc_operand_def& operand, const FieldFacts& facts)
{
    if (operand.kind == OperandKind::Field)
        return facts.decimals;
    if (operand.kind != OperandKind::Formula || operand.number <= 0)
        return -1;
    xf_formula_def definition;
    xf_get_formula_def(operand.number, &definition);
    return definition.decimals;
}

ConditionEntry ConditionEntry::From(const xc_cond_def& condition)
{
    ConditionEntry entry;
    entry.left = condition.left;
    entry.right = condition.right;
    Terminate(entry.left.name);
    Terminate(entry.right.name);
    Terminate(entry.left.application);
    Terminate(entry.right.application);
    std::memcpy(entry.value, condition.value, sizeof entry.value);
    CopyText(entry.valueText, TextOf(condition.value_text));
    entry.op = condition.op;
    entry.connector = condition.connector;
    entry.group = condition.group;
    entry.openBrackets = condition.open_brackets;
    entry.closeBrackets = condition.close_brackets;
    return entry;
}

std::string ConditionEntry::ValueShown() const
{
    const std::string text(TextOf(valueText));
    if (right.value_type != FieldType::Date || left.value_type != FieldType::Date)
        return text;
    const auto date = Load<x_date_type>(value);
    const std::vector<int> typed = NumbersIn(text);
    const bool fourDigitYear = std::ranges::any_of(typed, [](int number) { return number > 99; });
    const auto inStyle = [&](short style) {
        return DateText(date, {.fourDigitYear = fourDigitYear, .style = style});
    };
    // Only the numbers of this date in another order mislead; a caller's own words ("April 3, 2024", "the day
    // we opened") and the "0" of no date stay as they are.
    const bool inAnotherOrder = std::ranges::any_of(
        std::array{DateStyle::MonthDayYear, DateStyle::DayMonthYear, DateStyle::YearMonthDay},
        [&](short style) { return NumbersIn(inStyle(style)) == typed; });
    const std::string now = inStyle(DateStyle::Current);
    return inAnotherOrder && NumbersIn(now) != typed ? now : text;
}

xc_cond_def ConditionEntry::Record() const
{
    xc_cond_def condition{};
    condition.left = left;
    condition.right = right;
    std::memcpy(condition.value, value, sizeof value);
    CopyText(condition.value_text, valueText);
    condition.op = op;
    condition.connector = connector;
    condition.group = group;
    condition.open_brackets = openBrackets;
    condition.close_brackets = closeBrackets;
    return condition;
}

ConditionSet::ConditionSet(short handle, const xc_init_def& init)
    : handle_(handle), task_(init.task_id), mainFile_(init.main_file), mainType_(init.main_record_type),
      user_(init.user_data), groups_(init.groups_fn), resolve_(init.resolve_fn), define_(init.define_fn),
      valueField_(init.value_field_fn), value_(init.value_fn)
{
    formulasSeen_ = formulasSaved;
    CompleteFiles(init);
    ListRecordTypes(init);
    if (TakesFromStep())
        ReadFromStep();
}

ConditionSet::~ConditionSet()
{
    CloseWindows();
    for (ConditionEntry& entry : entries_)
        ReleaseFormulas(entry);
}

void ConditionSet::CompleteFiles(const xc_init_def& init)
{
    std::ranges::copy(init.files, files_.begin());
    for (short& file : files_) {
        if (file == mainFile_)
            return;
        if (file == 0) {
            file = mainFile_;
            return;
        }
    }
}

void ConditionSet::ListRecordTypes(const xc_init_def& init)
{
    for (int f = 0; f < CountOf(files_); ++f) {
        const short file = files_[f];
        auto& types = types_[f];
        std::ranges::copy(init.record_types[f], types.begin());
        if (types[0] != 0) {
            for (int t = 0; t < CountOf(types); ++t)
                if (file == mainFile_ && types[t] == mainType_)
                    mainListed_ = true;
                else
                    Link(f, t);
            continue;
        }
        xio_file_def definition;
        xio_get_def(file, &definition);
        int kept = 0;
        for (short type = 1; type <= definition.record_types && kept < kMaxConditionRecordTypes; ++type) {
            types[kept] = type;
            if ((file == mainFile_ && type == mainType_) || Link(f, kept))
                ++kept;
            else
                types[kept] = 0;
        }
    }
}

// A key field without a key format, or one that no field of the main record can fill, leaves it unlinked.
bool ConditionSet::Link(int fileSlot, int typeSlot)
{
    LinkFacts& link = links_[fileSlot][typeSlot];
    link = {};
    xio_rec_def type;
    xio_get_rec_def(files_[fileSlot], types_[fileSlot][typeSlot], &type, kBrief);
    xio_rec_def main;
    xio_get_rec_def(mainFile_, mainType_, &main, kBrief);
    if (type.key_field_count < 1 || type.key_field_count > kMaxLinkFields)
        return false;
    for (short k = 0; k < type.key_field_count; ++k) {
        const short keyField = static_cast<short>(type.first_field + k);
        xio_fld_def key;
        xio_get_fld_def(files_[fileSlot], keyField, &key, kBrief);
        if (!key.uses_key_format)
            return false;
        short found = 0;
        for (short m = 0; m < main.field_count && found == 0; ++m) {
            xio_fld_def candidate;
            const auto field = static_cast<short>(main.first_field + m);
            xio_get_fld_def(mainFile_, field, &candidate, kBrief);
            if (candidate.uses_key_format && candidate.key_format == key.key_format &&
                (candidate.key_part == key.key_part || candidate.key_part == 0)) {
                found = field;
                const bool cut = candidate.key_part == 0 && key.key_part != 0;
                link.cutKind[k] = cut ? candidate.key_format : short{0};
                link.cutPart[k] = cut ? key.key_part : short{0};
            }
        }
        if (found == 0)
            return false;
        link.keyFields[k] = keyField;
        link.mainFields[k] = found;
    }
    link.count = type.key_field_count;
    return true;
}

void ConditionSet::ReadFromStep()
{
    xm_step_def step;
    xm_get_step(task_, &step);
    for (short n = 0; n < step.num_conditions; ++n) {
        xc_cond_def condition;
        xm_get_condition(task_, &condition);
        PutFromStep(condition);
    }
}

bool ConditionSet::PutFromStep(xc_cond_def condition)
{
    // Without it the set would choose more records than the step did: whoever runs the step is told.
    if (Put(condition)) {
        ConditionEntry& put = entries_.back();
        if (HoldsWhatWasRecorded(put.left, put.leftFacts) &&
            HoldsWhatWasRecorded(put.right, put.rightFacts)) {
            InUnitsOfTheLeftSide(put);
            return true;
        }
        ReleaseFormulas(put);
        entries_.pop_back();
    }
    notTaken_.push_back(NotTakenText(condition));
    return false;
}

std::string ConditionSet::NotTakenText(const xc_cond_def& condition)
{
    ConditionEntry entry = ConditionEntry::From(condition);
    const bool leftKnown = Resolve(entry.left);
    const bool rightKnown = entry.right.name[0] == '\0' || Resolve(entry.right);
    std::string text = Text(entry, false, leftKnown, rightKnown);
    ReleaseFormulas(entry);
    return text;
}

TypeSlot ConditionSet::Find(short file, short recordType) const
{
    for (int f = 0; f < kMaxConditionFiles && files_[f] != 0; ++f)
        if (files_[f] == file)
            for (int t = 0; t < kMaxConditionRecordTypes && types_[f][t] != 0; ++t)
                if (types_[f][t] == recordType)
                    return {f, t};
    return {};
}

bool ConditionSet::Put(xc_cond_def& condition)
{
    ConditionEntry entry = ConditionEntry::From(condition);
    const bool rightNamed = entry.right.name[0] != '\0';
    if (!Resolve(entry.left) || (rightNamed && !Resolve(entry.right))) {
        ReleaseFormulas(entry);
        return false;
    }
    if (entries_.empty())
        entry.connector = Connector::None;
    condition.left = entry.left;
    condition.right = entry.right;
    condition.connector = entry.connector;
    entry.leftFacts = FactsOf(entry.left);
    entry.rightFacts = FactsOf(entry.right);
    entries_.push_back(entry);
    return true;
}

FieldFacts ConditionSet::FactsOf(const xc_operand_def& operand) const
{
    FieldFacts facts;
    if (operand.kind != OperandKind::Field || operand.name[0] == '\0')
        return facts;
    xio_fld_def field;
    xio_get_fld_def(operand.file, operand.number, &field, kBrief);
    facts.type = field.type;
    facts.keyFormat = field.uses_key_format;
    facts.keyKind = field.key_format;
    facts.ownPart = field.key_part;
    facts.decimals = field.decimals;
    if (facts.keyFormat) {
        const short part = operand.key_section ? operand.key_section : field.key_part;
        facts.width = xk_width(field.key_format, part);
        facts.multiSection = xk_multi_section(field.key_format);
        facts.digits =
            facts.multiSection && part > 1 && xk_type(field.key_format, part) == FieldType::Numeric;
    }
    const TypeSlot slot = Find(operand.file, operand.record_type);
    facts.fileSlot = slot.file;
    facts.typeSlot = slot.type;
    return facts;
}

bool ConditionSet::Resolve(xc_operand_def& operand)
{
    switch (operand.kind) {
    case OperandKind::None: return true;
    case OperandKind::Field: return ResolveField(operand);
    case OperandKind::Formula: return ResolveFormula(operand);
    default: return ResolveCaller(operand);
    }
}

bool ConditionSet::ResolveField(xc_operand_def& operand) const
{
    for (int f = 0; f < CountOf(files_); ++f) {
        xio_file_def definition;
        xio_get_def(files_[f], &definition);
        Terminate(definition.application);
        if (CompareBlind(definition.application, operand.application) != 0 ||
            definition.file_type != operand.file_type)
            continue;
        operand.file = files_[f];
        const short field = xio_num(files_[f], OwnerKind::Any, 0, operand.name);
        if (field == 0)
            return false;
        xio_fld_def found;
        xio_get_fld_def(files_[f], field, &found, kBrief);
        operand.number = field;
        operand.record_type = found.owner;
        return true;
    }
    return false;
}

// A formula that cannot serve is given back at once.
bool ConditionSet::ResolveFormula(xc_operand_def& operand)
{
    if (operand.sub_kind == FormulaOrigin::Caller) {
        if (!resolve_) {
            operand.number = -1;
            return true;
        }
        short number = 0;
        resolve_(OperandKind::Formula, FormulaOrigin::Caller, operand.name, &number, user_);
        operand.number = number != 0 ? xf_copy_formula(number) : short{0};
    } else {
        operand.number = xf_load_formula(operand.name, nullptr);
        // Its data files are bound when it is first evaluated.
        const short status = operand.number ? xf_status(operand.number) : short{FormulaStatus::NotFound};
        if (operand.number && status != FormulaStatus::Ok && status != FormulaStatus::FilesNotBound) {
            xf_free_formula(operand.number);
            operand.number = 0;
        }
    }
    if (operand.number > 0) {
        xf_formula_def definition;
        xf_get_formula_def(operand.number, &definition);
        if (definition.type != operand.value_type || definition.accum_levels > 0) {
            xf_free_formula(operand.number);
            operand.number = 0;
        }
    }
    return operand.number != 0;
}

// A formula of a file that was saved since the set last looked is loaded again by its name: the condition
// names the formula, not the version it was put with. One that no longer serves keeps the old version, and a
// caller's own formula is the caller's to change. Any save counts, as a formula takes in those that it uses.
// Only on the primary thread, and not while the windows have the conditions open: a preview's worker reads
// the set of the print hub, which has the set take them before it starts the worker; the windows hold copies
// of the handles. So a set takes them wherever it chooses or says what it chooses by: at each evaluation,
// before it tells a list whether it uses a record type, as the windows open (their Change types a value by
// the formula), and from the print hub before a preview. Cancel in the windows loads those of the conditions
// that it puts back the same way, a caller's too. Each way, a number compared with keeps its value in the
// decimals of the version taken.
void ConditionSet::TakeSavedFormulas()
{
    const unsigned saved = formulasSaved;
    if (formulasSeen_ == saved || windows_ || !base::OnPrimaryThread())
        return;
    formulasSeen_ = saved;
    LoadFormulasAgain(false);
}

void ConditionSet::LoadFormulasAgain(bool callers)
{
    const std::vector<short> decimals = DecimalsOfLeftSides(entries_); // before any old version goes
    std::map<short, short> taken; // a handle that two operands share is loaded and freed once
    for (ConditionEntry& entry : entries_)
        for (xc_operand_def* operand : {&entry.left, &entry.right}) {
            if (operand->kind != OperandKind::Formula || operand->name[0] == '\0' ||
                (!callers && (operand->sub_kind == FormulaOrigin::Caller || operand->number <= 0)))
                continue;
            if (const auto found = taken.find(operand->number); found != taken.end()) {
                operand->number = found->second;
                continue;
            }
            xc_operand_def fresh = *operand;
            if (!ResolveFormula(fresh))
                continue;
            if (operand->number > 0) {
                taken[operand->number] = fresh.number;
                xf_free_formula(operand->number);
            }
            operand->number = fresh.number;
        }
    KeepNumbersOverNewDecimals(entries_, decimals);
}

bool ConditionSet::ResolveCaller(xc_operand_def& operand) const
{
    if (!resolve_)
        return operand.number != 0;
    short number = 0;
    resolve_(operand.kind, operand.sub_kind, operand.name, &number, user_);
    if (number != 0 && define_) {
        xw_field_def field{};
        define_(operand.kind, operand.sub_kind, number, user_, &field);
        if (field.type != operand.value_type)
            number = 0;
    }
    operand.number = number;
    return number != 0;
}

void ConditionSet::ReleaseFormulas(ConditionEntry& entry) const
{
    for (xc_operand_def* operand : {&entry.left, &entry.right})
        if (operand->kind == OperandKind::Formula && operand->number > 0) {
            xf_free_formula(operand->number);
            operand->number = 0;
        }
}

bool ConditionSet::Get(xc_cond_def& condition)
{
    if (readPosition_ >= entries_.size())
        return false;
    condition = entries_[readPosition_++].Record();
    return true;
}

bool ConditionSet::AlphaCondition(char* text, short size, bool detail)
{
    std::string out;
    if (readPosition_ < entries_.size()) {
        const ConditionEntry& entry = entries_[readPosition_++];
        if (entry.connector == Connector::And)
            Append(out, "AND ");
        else if (entry.connector == Connector::Or)
            Append(out, "OR ");
        out += Text(entry, detail);
    }
    if (size > 0)
        CopyText({text, static_cast<size_t>(size)}, out);
    return !out.empty();
}

std::string ConditionSet::Text(const ConditionEntry& entry, bool detail, bool leftKnown,
                               bool rightKnown) const
{
    std::string out;
    auto operand = [&](const xc_operand_def& o, bool known) {
        if (o.kind == OperandKind::Field && known) {
            char description[kKeyDescriptionSize]{};
            xio_fld_def field;
            xio_get_fld_def(o.file, o.number, &field, kFull);
            if (o.key_section != 0)
                xk_description(field.key_format, o.key_section, description);
            Append(out, o.key_section != 0 ? std::string_view(description) : TextOf(field.description));
            if (detail) {
                xio_rec_def type;
                xio_get_rec_def(o.file, o.record_type, &type, kFull);
                out += Format("(%s - %s)", o.application, std::string(TextOf(type.name)).c_str());
            }
            return;
        }
        Append(out, o.name);
        if (detail && o.kind == OperandKind::Formula)
            Append(out, "(Formula)");
        else if (detail && o.kind == OperandKind::Caller)
            Append(out, "(Prompt)");
    };
    operand(entry.left, leftKnown);
    if (entry.op >= ConditionOperator::Equal && entry.op <= ConditionOperator::NotEqual)
        Append(out, kOperatorTexts[entry.op - 1]);
    if (entry.right.name[0] != '\0')
        operand(entry.right, rightKnown);
    else
        Append(out, entry.ValueShown());
    return out;
}

// A formula uses the record type by the version that the set evaluates: a list asks before it chooses.
bool ConditionSet::Uses(short file, short recordType)
{
    if (recordType == 0)
        return !entries_.empty();
    TakeSavedFormulas();
    xio_rec_def type{};
    if (xio_file_open(file))
        xio_get_rec_def(file, recordType, &type, kFull);
    xio_file_def definition{};
    if (xio_file_open(file))
        xio_get_def(file, &definition);
    Terminate(definition.application);
    const std::string code = std::string(definition.application) + definition.file_type;
    auto uses = [&](const xc_operand_def& operand) {
        if (operand.kind != OperandKind::Formula)
            return operand.file == file && operand.record_type == recordType;
        if (operand.number <= 0)
            return false;
        xf_formula_def formula;
        xf_get_formula_def(operand.number, &formula);
        for (short r = 1; r <= formula.references; ++r) {
            xf_group_def group;
            xf_get_group_def(operand.number, r, &group);
            if (group.kind != GroupKind::Record)
                continue;
            if (group.record_id != 0 && group.record_id == mark::Identifier(type))
                return true;
            Terminate(group.file_code);
            if (CompareBlind(group.file_code, code.c_str()) == 0 && group.number == recordType)
                return true;
        }
        return false;
    };
    return std::ranges::any_of(entries_,
                               [&](const ConditionEntry& e) { return uses(e.left) || uses(e.right); });
}

void ConditionSet::ChangeCallbacks(const xc_init_def& init)
{
    user_ = init.user_data;
    groups_ = init.groups_fn;
    define_ = init.define_fn;
    valueField_ = init.value_field_fn;
    value_ = init.value_fn;
    const bool newResolver = !resolve_ && init.resolve_fn;
    resolve_ = init.resolve_fn;
    if (!newResolver)
        return;
    for (ConditionEntry& entry : entries_)
        for (xc_operand_def* operand : {&entry.left, &entry.right}) {
            if (operand->name[0] == '\0')
                continue;
            if (operand->kind == OperandKind::Formula && operand->sub_kind == FormulaOrigin::Caller) {
                if (operand->number > 0)
                    xf_free_formula(operand->number);
                ResolveFormula(*operand);
            } else if (operand->kind == OperandKind::Caller) {
                ResolveCaller(*operand);
            }
        }
}

} // namespace kn::select

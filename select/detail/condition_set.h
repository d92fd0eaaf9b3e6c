// One condition set: the files and record types that its conditions may reach, how each record type is
// found from the main record, and the conditions themselves.
//
// A record type is linked when every field of its primary key has a field of the main record with the same
// key format and part (or the whole key): those fields, in key order, are its link. Evaluating a condition
// on a linked record type reads that record through the link, once a call.
#pragma once

#include "select/conditions.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kn::select {

inline constexpr int kMaxLinkFields = 5;

// What evaluation needs of a data field, found once when the condition is put.
struct FieldFacts {
    short type = 0;
    bool keyFormat = false; // a sectioned key
    short keyKind = 0;
    short ownPart = 0; // the part that the field holds
    short width = 0;   // of the section compared, 0 when not a sectioned key
    bool multiSection = false;
    bool digits = false; // a section of digits after the first, which pages keep with leading zeros
    short decimals = 0;  // of a number, whose value counts units of its last decimal place
    int fileSlot = -1;   // of the field's record type in the set's lists
    int typeSlot = -1;
};

struct ConditionEntry {
    short leftGroup = 0; // where the windows found the operands in their picker
    short leftItem = 0;
    short rightGroup = 0;
    short rightItem = 0;
    xc_operand_def left{};
    xc_operand_def right{};
    char value[kConditionValueSize]{};
    char valueText[kConditionTextLength + 1]{};
    short op = 0;
    short connector = 0;
    short group = 0;
    short openBrackets = 0;
    short closeBrackets = 0;
    FieldFacts leftFacts;
    FieldFacts rightFacts;

    static ConditionEntry From(const xc_cond_def& condition);
    xc_cond_def Record() const;
    // The literal as the user saw it; a date written in another date style, which would read as another
    // date, as its field shows it in the current one.
    std::string ValueShown() const;
};

// How a linked record type's key is filled from the main record.
struct LinkFacts {
    short count = 0; // 0: not linked
    short keyFields[kMaxLinkFields]{};
    short mainFields[kMaxLinkFields]{};
    short cutKind[kMaxLinkFields]{}; // a whole key cut down to the key field's part
    short cutPart[kMaxLinkFields]{};
};

// A slot of the file and record-type lists.
struct TypeSlot {
    int file = -1; // index in the file list; -1 when not listed
    int type = -1;
    bool Listed() const { return file >= 0; }
};

class ConditionWindows;

// From the one call to the other (they pair up), each record that the set reads through its link to judge a
// record is put back as it was before, in its place in its keys: for a group scan of the formulas, which
// judges records of its own beside the line that its caller shows, whose linked records stay that line's.
void KeepLinkedRecords(short conditions);
void GiveBackLinkedRecords(short conditions);

// Counts the formulas saved in this program, so that a set takes their new versions.
void NoteFormulaSaved();
// The decimals of a field's or a formula's numbers; -1 for a caller's operand, whose scale is the caller's.
short DecimalsOf(const xc_operand_def& operand, const FieldFacts& facts);

class ConditionSet {
public:
    ConditionSet(short handle, const xc_init_def& init);
    ~ConditionSet();
    ConditionSet(const ConditionSet&) = delete;
    ConditionSet& operator=(const ConditionSet&) = delete;

    short Handle() const { return handle_; }
    short Task() const { return task_; }

    bool Put(xc_cond_def& condition);
    bool Get(xc_cond_def& condition);
    void Reset() { readPosition_ = 0; }
    bool AlphaCondition(char* text, short size, bool detail);
    bool Uses(short file, short recordType);
    bool Changed() const { return changed_; }
    void ChangeCallbacks(const xc_init_def& init);
    const std::vector<ConditionEntry>& Entries() const { return entries_; }
    // A condition of a macro step: one that cannot be put is kept among those not taken.
    bool PutFromStep(xc_cond_def condition);
    // The conditions of the macro step that could not be put, in their text form.
    const std::vector<std::string>& NotTaken() const { return notTaken_; }

    bool Meets(short file, short recordType, bool skipUnlinked, bool readRelated);
    void TakeSavedFormulas();
    // Between the two, a linked record read is given back at the end as it was before its first read.
    void KeepLinked() { ++keeping_; }
    void GiveBackLinked();

    // The Condition Selection windows, while they are open.
    void OpenWindows(short placement, const char* verb, short caller);
    ConditionWindows* Windows() const { return windows_.get(); }
    void CloseWindows();

private:
    friend class ConditionWindows;

    FieldFacts FactsOf(const xc_operand_def& operand) const;
    void CompleteFiles(const xc_init_def& init);
    void ListRecordTypes(const xc_init_def& init);
    bool Link(int fileSlot, int typeSlot);
    void ReadFromStep();
    std::string NotTakenText(const xc_cond_def& condition);
    // An operand that is not known is shown by its name.
    std::string Text(const ConditionEntry& entry, bool detail, bool leftKnown = true,
                     bool rightKnown = true) const;

    bool Resolve(xc_operand_def& operand);
    bool ResolveField(xc_operand_def& operand) const;
    bool ResolveFormula(xc_operand_def& operand);
    bool ResolveCaller(xc_operand_def& operand) const;
    // Each formula loaded again by its name, a caller's too when asked; one that no longer serves keeps the
    // version it had.
    void LoadFormulasAgain(bool callers);
    void ReleaseFormulas(ConditionEntry& entry) const;

    TypeSlot Find(short file, short recordType) const;
    bool Applies(const xc_operand_def& left, short file, short recordType, bool skipUnlinked) const;
    bool LinkedTo(TypeSlot operand, short file, short recordType) const;
    void Evaluate(const ConditionEntry& entry, const xc_operand_def& operand, const xc_operand_def& other,
                  x_value_def& value);
    void EvaluateField(const xc_operand_def& operand, x_value_def& value);
    void EvaluateFormula(const xc_operand_def& operand, x_value_def& value);
    void JustifyToOther(const xc_operand_def& other, x_value_def& value) const;
    void BindFormula(short formula) const;

public:
    // The formula engine's calls back, and the record type slot they reach.
    void ReadRelated(short file, short recordType);
    void SupplyItem(short sub, short number, x_value_def& value) const;

private:
    short handle_;
    short task_;
    short mainFile_;
    short mainType_;
    std::array<short, kMaxConditionFiles> files_{};
    std::array<std::array<short, kMaxConditionRecordTypes>, kMaxConditionFiles> types_{};
    std::array<std::array<LinkFacts, kMaxConditionRecordTypes>, kMaxConditionFiles> links_{};
    std::array<std::array<bool, kMaxConditionRecordTypes>, kMaxConditionFiles> read_{};
    bool mainListed_ = false;
    bool changed_ = false;
    unsigned formulasSeen_ = 0;
    std::vector<ConditionEntry> entries_;
    std::vector<std::string> notTaken_;
    size_t readPosition_ = 0;
    short atHandFile_ = 0;
    short atHandType_ = 0;
    int keeping_ = 0;
    // While keeping: the snapshot of each linked record type's buffer before it was first read, or 0.
    std::array<std::array<short, kMaxConditionRecordTypes>, kMaxConditionFiles> kept_{};

    intptr_t user_;
    xc_groups_fn groups_;
    xc_resolve_fn resolve_;
    xc_define_fn define_;
    xc_value_field_fn valueField_;
    xc_value_fn value_;

    std::unique_ptr<ConditionWindows> windows_;
};

} // namespace kn::select

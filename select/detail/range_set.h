// One range set: its levels, and the tree of ranges in key order. Each list (level 1, or the sub-ranges of
// one range) is doubly linked; a range of level n that has sub-ranges stands for one value of its field.
//
// The walk's cursor is a path: the cursor of each level down to the current one points at the ancestor of
// the range in hand, which is a leaf: the next range that xr_next_range hands out. A null cursor at level 1
// is past the last range.
#pragma once

#include "datafile/definitions.h"
#include "select/detail/key_block.h"
#include "select/ranges.h"

#include <memory>
#include <string>
#include <vector>

namespace kn::select {

class LookupList;

inline constexpr int kMaxRangeKeyFields = 10;
inline constexpr int kLevelTextLength = 50;
inline constexpr int kPromptLength = 15;

struct RangeNode {
    uint8_t from[kKeyBlockSize]{};
    uint8_t to[kKeyBlockSize]{};
    uint8_t firstRecord[kKeyBlockSize]{}; // its primary key, with an alternate key
    std::unique_ptr<RangeNode> next;
    RangeNode* previous = nullptr;
    std::unique_ptr<RangeNode> sub;

    RangeNode() = default;
    RangeNode(const RangeNode&) = delete;
    RangeNode& operator=(const RangeNode&) = delete;
    // A long list is freed in a loop, not by recursion.
    ~RangeNode();

    RangeNode* Last();
    static std::unique_ptr<RangeNode> CopyList(const RangeNode* first);
};

struct RangeLevel {
    std::string text; // the extra columns of its list
    std::string prompt;
    short field = 0;
    short keyPosition = 0; // from 0
    RangeNode* cursor = nullptr;
    short window = 0;
    uint8_t returnPosition[kKeyBlockSize]{}; // the first line when the user went down from it
    uint8_t parentLine[kKeyBlockSize]{};     // the line that the user went down from
};

// What the lookup window tells the Range Selection window of.
enum class RangeEvent { Opening, Enter, Space, Click, Drag, Button, Moved };

class RangeSet {
public:
    RangeSet(short handle, const xr_setup_def& setup);

    short Handle() const { return handle_; }
    short Task() const { return task_; }
    short File() const { return file_; }
    short RecordType() const { return recordType_; }
    short LevelCount() const { return static_cast<short>(levels_.size()); }
    short Columns() const;
    short ColumnField(short column) const;
    bool HasRanges() const { return root_ != nullptr; }
    bool Changed() const { return changed_; }
    bool WindowActive() const { return windowActive_; }
    void SetLevel(short level) { level_ = level; }
    const RangeLevel& Level(int level) const { return levels_[level - 1]; }

    short InRanges();
    void Reset();
    bool GetRange(xr_range_def& range);
    // Every range, as the walk hands them out; the walk stays where it was.
    std::vector<xr_range_def> Ranges();
    bool PutRange(const xr_range_def& range);
    bool NextRange();
    bool PreviousRange();
    void PositionTo(short direction);

    void GetField(const uint8_t* block, short field, x_value_def& value) const;
    void PutField(uint8_t* block, short field, const x_value_def& value) const;
    void AlphaRange(const xr_range_def& range, char* from, char* to);
    // A range of a macro step: one that cannot be put is kept among those not taken.
    bool PutFromStep(const xr_range_def& range);
    // The ranges of the macro step that could not be put, as "from to to".
    const std::vector<std::string>& NotTaken() const { return notTaken_; }

    // Ends the set's walk in the macro step of its task.
    void StoreInStep();

    // The Range Selection window.
    short Select(const xr_select_def& selection);
    std::string WindowTitle() const;
    // Of a line: 0 outside the level's ranges, 1 in one, 2 in one with sub-ranges.
    short LineMembership(const uint8_t* key);
    bool InMarkedRange(const uint8_t* key) const;
    // 1 accepted, 0 refused with a beep, -1 refused silently.
    short WindowEvent(LookupList& list, short window, RangeEvent event, short id = 0);
    void SetLastButton(short button) { lastButton_ = button; }
    bool Modal() const { return modal_; }
    bool Marking() const { return marking_; }
    short Level() const { return static_cast<short>(level_); }
    // Ends a pass at the button: the level changes; a modeless window then commits, cancels, or opens the
    // next pass. Answers whether the list's window is to close.
    void EndPass(LookupList& list, short button);
    void AfterModelessPass();
    void CloseLevelOneWindow();

private:
    void SetUpLevel(RangeLevel& level, int number, bool severalLevels);
    void TakeFromStep();
    // Key fields up to the level's own, and their block length.
    int Span(int level) const;
    int SpanBytes(int level) const;
    RangeNode*& Cursor() { return levels_[level_ - 1].cursor; }
    RangeNode* ListOf(int level) const;
    void Insert(std::unique_ptr<RangeNode> node);
    bool ToIsBelow(const RangeNode& first, const RangeNode& second) const;

    void NextLeaf(bool advance);
    void PreviousLeaf();
    void DescendFirst();
    void DescendLast();

    short Membership();
    bool ReadOnPast(bool forward);
    // Where a language orders the key and more of it follows a text of the ranges: see FindStretch.
    bool Stretched() const { return stretched_ && !windowActive_ && root_; }
    void FindStretch();
    void FindPlaceInRecord();
    void AimAtWholeSet();
    int CompareLevelOne(const uint8_t* a, const uint8_t* b) const;

    void PutKeyFields(const uint8_t* block, int level) const;
    // The buffer before the first record that a block's values of the level stand for.
    void PutStart(const uint8_t* block, int level, bool firstOfItsLetters = false) const;
    bool SameValues(const uint8_t* block, int level) const;
    std::string BlockText(const uint8_t* block);

    short WindowMembership(const uint8_t* key, RangeNode** found);
    bool MarkWouldCover(const uint8_t* end) const;
    int CompareToBlock(const uint8_t* a, const uint8_t* b) const;
    // Two blocks' values of the first `span` fields in the key's order; with `byAccents`, also by the accents
    // that the order leaves alike.
    int CompareInKeyOrder(int span, const uint8_t* a, const uint8_t* b, bool byAccents) const;
    std::unique_ptr<RangeNode> NodeFrom(const uint8_t* from, const uint8_t* to) const;
    RangeNode* MadeOrMerged(std::unique_ptr<RangeNode> node, bool merge, LookupList& list);
    void Remove(RangeNode* range);
    void Exclude(RangeNode* range, LookupList& list);
    void ExcludeByBuffer(RangeNode* range);
    void ToggleCurrent(LookupList& list);
    void DrawButtons(LookupList& list, short window);
    void ChangeLevel(LookupList& list);
    void ConditionsPass();
    short OpenLevelWindow();
    void Leave();
    void Commit();
    void CancelSelection();
    void RestoreSaved();
    std::unique_ptr<RangeNode>& HeadOf(int level);

    short handle_;
    short task_;
    short conditions_;
    short file_;
    short key_;
    short recordType_;
    short otherFiles_[5]{};
    std::string keyFieldText_;
    std::vector<short> keyFieldNumbers_;
    short keyFieldCount_ = 0;
    std::vector<KeyField> keyFields_; // of the whole key, as far as a block holds them
    std::vector<RangeLevel> levels_;
    int level_ = 1; // in hand
    bool startPending_ = false;
    bool windowActive_ = false;
    bool changed_ = false;
    std::vector<std::string> notTaken_;
    std::unique_ptr<RangeNode> root_;
    std::unique_ptr<RangeNode> saved_;
    xio_rec_def recordDefinition_{};
    xr_select_def selection_{};
    bool modal_ = false;
    bool marking_ = false;
    uint8_t markFrom_[kKeyBlockSize]{};
    uint8_t markTo_[kKeyBlockSize]{};
    RangeNode* justMade_ = nullptr; // by a toggle, which a drag may stretch
    short lastButton_ = 0;
    bool bufferMode_ = false; // membership from the record buffer while the window is open
    bool passing_ = false;    // the record tested lies in the cursor range's stretch, not among its values
    bool stretched_ = false;
    // Of level 1, where the set is stretched: the range whose stretch a forward read meets next, and the one
    // whose stretch a backward read meets next.
    const RangeNode* ahead_ = nullptr;
    const RangeNode* behind_ = nullptr;
    // Where the set is stretched, the place of a reading is the record in hand, not the cursor: a caller that
    // puts a place back by xr_reset_ranges and xr_get_range, as a formula's total over the ranges does, puts
    // the record back too, and the reading goes on from it.
    bool placeInRecord_ = false;
};

} // namespace kn::select

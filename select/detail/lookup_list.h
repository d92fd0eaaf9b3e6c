// One record lookup list: which records it shows and in which order, the page of lines that it keeps, how
// it moves, and how typed characters find a record.
//
// The display fields split the key: the key fields before them are a fixed prefix, which every listed
// record shares with the record that was in the buffer when the view was applied; the display fields are
// the listed values; the fields after them are not shown. When they do not reach the end of the key, each
// line stands for all the records with its values, and reading skips past them.
//
// The page holds exactly the visible lines, each with the whole key of its record, so that any move reads
// one record a line from the line it starts at.
#pragma once

#include "datafile/definitions.h"
#include "select/detail/key_block.h"
#include "select/lookup_list.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace kn::select {

inline constexpr int kMaxTyped = 40;
inline constexpr int kMaxMappedFields = 6;

// A view, with its own copies of its texts.
struct LookupView {
    xl_record_def definition{};
    std::string display;
    std::string extra;
    std::string title;
    std::string viewTitle;

    explicit LookupView(const xl_record_def& view);
    LookupView(const LookupView& other);
    LookupView& operator=(const LookupView&) = delete;

private:
    void Point();
};

struct ListColumn {
    short file = 0;
    short recordType = 0;
    short field = 0;
    xio_fld_def definition{};
    short width = 0;
    bool right = false;
    // An extra column of another record type: the fields of this list's record that hold its primary key.
    short mapped[kMaxMappedFields]{};
    short mappedCount = 0;
};

struct PageLine {
    uint8_t key[kKeyBlockSize]{};
    // By an alternate key, the primary key of the line's record: records may share the alternate key.
    uint8_t primary[kKeyBlockSize]{};
    // Of a merged set, the file of the member that holds the line's record: members may share a key.
    short member = 0;
    std::string text;
    short filter = 1;
};

class LookupList {
public:
    explicit LookupList(const xl_record_def& view);

    // Fatal when the display field is not in the key or an extra field is nowhere. False when nothing can be
    // listed.
    bool Apply(bool startingView);
    const LookupView& View() const { return views_[current_ - 1]; }
    short ViewNumber() const { return current_; }
    short AddView(const xl_record_def& view);
    short ViewCount() const { return static_cast<short>(views_.size()); }
    void UseView(short number) { current_ = number; }

    short LineWidth() const { return lineWidth_; }
    std::string Title() const;
    short FirstRow() const { return firstRow_; }
    short LastRow() const { return lastRow_; }
    short Rows() const { return static_cast<short>(lastRow_ - firstRow_ + 1); }
    const std::deque<PageLine>& Page() const { return page_; }
    int Current() const { return current_line_; }
    bool AtLeastAPage() const { return static_cast<int>(page_.size()) >= Rows(); }
    const std::vector<ListColumn>& Columns() const { return columns_; }
    const std::string& Typed() const { return typed_; }
    // Reads since the list was made: no move reads more than a page.
    long Reads() const { return reads_; }
    // The first read that failed other than at an end of the file, told to the user as it came; 0 for none.
    short Failure() const { return failure_; }

    // Moves. Each answers false, and changes nothing, when it cannot move.
    bool Down();
    bool Up();
    // The page by one line, the current line staying where it is on it.
    bool Scroll(bool down);
    bool PageDown();
    bool PageUp();
    bool Home(bool farthest);
    bool End(bool farthest);
    void Select(int line) { current_line_ = std::clamp(line, 0, static_cast<int>(page_.size()) - 1); }
    // Where the current line stands in the key, 0 to 100, for the scroll bar, and a jump there. A merged set
    // cannot say where a record stands among all of its members' records: its list's bar shows no position,
    // and a jump along it leaves the page where it is.
    static constexpr short kNoPosition = -1;
    void JumpTo(short percent);
    short RelativePosition();
    // The data file on the current line's record; false when that is no longer in the file as it was listed.
    bool GotoCurrent();
    // Where the page stands, to go back to after a refused move.
    struct Place {
        std::deque<PageLine> page;
        int current;
    };
    Place SavePlace() const { return {page_, current_line_}; }
    void RestorePlace(Place place)
    {
        page_ = std::move(place.page);
        current_line_ = place.current;
        fileAt_ = At::Elsewhere;
    }

    // For the Range Selection window, by key blocks of the list's key.
    const uint8_t* CurrentKey() const { return page_[current_line_].key; }
    const uint8_t* FirstLineKey() const { return page_.front().key; }
    // The record after or before the current line, read when it is not on the page.
    bool NeighbourKey(bool after, uint8_t* key);
    // Makes the record with that key current, refilling the page from it when it is not there.
    bool ShowKey(const uint8_t* key);
    // The ends of the whole list; the page is left on the first.
    bool ListEnds(uint8_t* first, uint8_t* last);
    short File() const { return file_; }
    short RecordType() const { return recordType_; }

    // Type-ahead. False (with the text unchanged) when nothing matches; the list then beeps.
    bool TypeCharacter(char character);
    bool Backspace();
    void ClearTyped()
    {
        typed_.clear();
        bestScores_.clear();
    }

    // From the first line again, after others may have changed the file.
    bool Refill();
    // Between events, for a caller that keeps its own record in the buffer: back there, and locked.
    void PutBackCallerRecord();
    void SaveCallerRecord();
    void RestoreCallerRecord();
    void ReleaseCallerRecord();

private:
    bool SetUpKey();
    void SetUpExtras();
    void MeasureLine();
    short ColumnWidth(const ListColumn& column) const;

    short Read(short (*read)(short, short, short, short));
    bool InPrefix() const;
    // Where a language orders the key: see SeekValue.
    bool InStretchOf(const uint8_t* block, int end) const;
    bool GroupsStretched() const { return stretched_ && !eachLineOneRecord_; }
    int ShownEnd() const { return display_ + displayCount_; }
    int CompareShown(const uint8_t* block) const;
    short ReadStretchStart(const uint8_t* block);
    bool SeekValue(const uint8_t* block, bool forward, bool orEqual);
    void ToEndOfStretch(bool last);
    short GoToRecord(const uint8_t* block);
    bool AllDisplayEmpty() const;
    bool SameAsLastListed() const;
    // Whether the record in hand has the key fields from `first` to before `end` of a packed key.
    bool RecordMatches(const uint8_t* block, int first, int end) const;
    // The key fields of the record in hand, packed.
    void PackRecordKey(uint8_t* block) const;
    void NoteConditions();
    bool Listable();
    void Remember();
    bool StepForward();
    bool StepBackward();
    // To the next record that is listed, either way; false at the end or outside the prefix.
    bool StepToListable(bool forward);
    bool NextValid();
    bool PreviousValid();
    bool FirstValid(bool fromBuffer, bool currentFirst = false);
    bool ReadCurrentAgain();
    bool LastValid();
    void PutPrefix();
    // The buffer at the first record that a line's key block stands for.
    void PutLineKey(const uint8_t* key);
    void FillPage(bool backFill);
    // A line without its text: the keys of the record in hand.
    PageLine RecordKeys() const;
    PageLine MakeLine();
    std::string LineText();
    std::string ColumnText(const ListColumn& column, int index);
    enum class Landing { OnLine, Past, AtEnd };
    Landing PositionAt(const PageLine& line);
    Landing OntoOwnRecord(const PageLine& line);
    short MemberInHand() const;
    Landing PositionAtEdge(bool back);
    bool PositionAtOwnEntry(const PageLine& line);
    bool Forward();
    bool Backward();

    // Type-ahead.
    bool DirectSearch(const std::string& typed);
    bool FitSearch();
    // The value that the typed text stands for, and the last year that its digits may stand for. A year of
    // one or two digits is read as one shown with two digits, or with wholeYear as the beginning of one shown
    // whole.
    bool ValueFromTyped(const std::string& typed, x_value_def& value, bool wholeYear, short& lastYear) const;
    bool FoundFrom(x_value_def value, short lastYear, const std::string& typed);
    bool ReadOnToTyped(const std::string& typed);
    std::string DisplayedText() const;
    bool Matches(const std::string& typed) const;
    void PutSearchStart(const x_value_def& value);
    void ShowFound();

    std::vector<LookupView> views_;
    short current_ = 1;

    short file_ = 0;
    short recordType_ = 0;
    short key_ = 0;
    short conditions_ = 0;
    bool hasConditions_ = false;
    std::vector<KeyField> keyFields_;
    std::vector<KeyField> primaryFields_; // by an alternate key only
    int display_ = 0;                     // position of the display field in the key
    int displayCount_ = 1;                // of display fields
    bool eachLineOneRecord_ = true;
    // A text of the prefix or of the shown values that more of the key follows, in a key that a language
    // orders: the records of values alike but for an accent lie in turn in one stretch of the key.
    bool stretched_ = false;
    uint8_t prefix_[kKeyBlockSize]{};
    uint8_t lastListed_[kKeyBlockSize]{};
    short lastListedMember_ = 0;
    bool anyListed_ = false;
    std::vector<ListColumn> columns_; // the visible display fields, then the extra columns
    short displayColumns_ = 0;
    short lineWidth_ = 0;
    short firstRow_ = 2;
    short lastRow_ = 2;
    bool outside_ = false; // the last read left the prefix
    short lastFilter_ = 1;

    std::deque<PageLine> page_;
    int current_line_ = 0;
    enum class At { Front, Back, Elsewhere } fileAt_ = At::Elsewhere;

    std::string typed_;
    short fillLength_ = 0;
    bool strict_ = false;
    // The best score found for each character typed, so that one typed after a Backspace is measured against
    // the text that it follows.
    std::vector<int> bestScores_;

    short callerSnapshot_ = 0;
    short callerFile_ = 0;
    short callerRecordType_ = 0;
    long reads_ = 0;
    short failure_ = 0;
};

} // namespace kn::select

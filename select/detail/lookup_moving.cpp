// Moving through a lookup list: a line, a page, to either end, to a share of the way, and back to a
// record after the list has changed.

#include "select/detail/lookup_list.h"

#include "base/dates.h"
#include "base/errors.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/kniom.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "select/conditions.h"
#include "select/detail/lookup_values.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kn::select {

using namespace lookup;

// Adds the next listed record below the last line and leaves the page one line longer: dropping a
// line at the top and moving current_line_ are left to the caller. False means that the page is
// unchanged.
bool LookupList::Forward()
{
    // fileAt_ tells at which edge of the page the file stands. At the back already, reading can go
    // on without finding the last line again.
    const Landing landing = fileAt_ != At::Back ? PositionAtEdge(true) : Landing::OnLine;
    // Past the place of a record deleted since it was listed, the next one is in hand already.
    const bool listed = landing == Landing::Past ? Listable() || (!outside_ && NextValid())
                                                 : landing == Landing::OnLine && NextValid();
    if (listed && landing == Landing::Past)
        Remember();
    if (!listed) {
        // The failed read may have moved the file off the last line, so the next call has to find
        // its place anew.
        fileAt_ = At::Elsewhere;
        return false;
    }
    page_.push_back(MakeLine());
    fileAt_ = At::Back;
    return true;
}

bool LookupList::Backward()
{
    // After a Forward the file stands on the last line; read back from there, it could give a line
    // that the page already holds.
    if (fileAt_ != At::Front)
        PositionAtEdge(false);
    if (!PreviousValid()) {
        fileAt_ = At::Elsewhere;
        return false;
    }
    page_.push_front(MakeLine());
    fileAt_ = At::Front;
    return true;
}

bool LookupList::Down()
{
    if (current_line_ + 1 < static_cast<int>(page_.size())) {
        ++current_line_;
        return true;
    }
    if (!Forward())
        return false;
    // A full page gives up its first line for the new one. The file still stands on the last line,
    // so fileAt_ stays true.
    if (static_cast<int>(page_.size()) > Rows())
        page_.pop_front();
    current_line_ = static_cast<int>(page_.size()) - 1;
    return true;
}

bool LookupList::Up()
{
    if (current_line_ > 0) {
        --current_line_;
        return true;
    }
    if (!Backward())
        return false;
    if (static_cast<int>(page_.size()) > Rows()) {
        page_.pop_back();
        if (fileAt_ == At::Back)
            fileAt_ = At::Elsewhere;
    }
    current_line_ = 0;
    return true;
}

// current_line_ is not touched: on a full page the same row then shows the neighbouring record.
bool LookupList::Scroll(bool down)
{
    if (!(down ? Forward() : Backward()))
        return false;
    if (static_cast<int>(page_.size()) > Rows()) {
        if (down) {
            page_.pop_front();
        } else {
            page_.pop_back();
            fileAt_ = At::Front;
        }
    }
    return true;
}

// A short move counts too: with a full page of 10 rows and 4 records left, 4 lines leave at the
// top and the selected row stays. The next call reads nothing more and selects the last line; once
// that is selected, the answer is false.
bool LookupList::PageDown()
{
    int moved = 0;
    while (moved < Rows() && Forward()) {
        if (static_cast<int>(page_.size()) > Rows())
            page_.pop_front();
        ++moved;
    }
    if (moved > 0)
        return true;
    if (current_line_ + 1 < static_cast<int>(page_.size())) {
        current_line_ = static_cast<int>(page_.size()) - 1;
        return true;
    }
    return false;
}

bool LookupList::PageUp()
{
    int moved = 0;
    while (moved < Rows() && Backward()) {
        if (static_cast<int>(page_.size()) > Rows()) {
            page_.pop_back();
            fileAt_ = At::Front;
        }
        ++moved;
    }
    if (moved > 0)
        return true;
    if (current_line_ > 0) {
        current_line_ = 0;
        return true;
    }
    return false;
}

bool LookupList::Home(bool farthest)
{
    if (!farthest && current_line_ != 0) {
        current_line_ = 0;
        return true;
    }
    if (!FirstValid(false))
        return false;
    FillPage(false);
    return true;
}

bool LookupList::End(bool farthest)
{
    if (!farthest && current_line_ + 1 != static_cast<int>(page_.size())) {
        current_line_ = static_cast<int>(page_.size()) - 1;
        return true;
    }
    if (!LastValid())
        return false;
    // Cleared after a last record is found, so that a failure keeps the old page. The page is then
    // built upwards: its single line is also the front, where the file stands, and Backward can
    // read on from it.
    page_.clear();
    page_.push_back(MakeLine());
    fileAt_ = At::Front;
    while (static_cast<int>(page_.size()) < Rows() && Backward())
        ;
    current_line_ = static_cast<int>(page_.size()) - 1;
    return true;
}

void LookupList::JumpTo(short percent)
{
    if (IsMergedSet(file_))
        return;
    ++reads_;
    // A share out of range is brought to the nearest end: 130 becomes 100.
    if (xio_set_relative_position(file_, recordType_, key_, std::clamp<short>(percent, 0, 100)) ==
        Status::Ok) {
        anyListed_ = false;
        // The share may fall on a record that the list leaves out. The next listed one is taken
        // then, or the end of the list if none follows.
        if (Listable() || (!outside_ && NextValid())) {
            Remember();
            FillPage(true);
            return;
        }
    }
    End(true);
}

short LookupList::RelativePosition()
{
    if (IsMergedSet(file_))
        return kNoPosition;
    // The share is asked for the current line, not for wherever the last read left the file.
    if (!page_.empty())
        PositionAt(page_[current_line_]);
    fileAt_ = At::Elsewhere;
    return xio_get_relative_position(file_, recordType_, key_);
}

bool LookupList::GotoCurrent()
{
    if (page_.empty())
        return false;
    const PageLine& line = page_[current_line_];
    const bool found = PositionAt(line) == Landing::OnLine;
    fileAt_ = At::Elsewhere;
    // Every key of the file stands on the record, so that a read by another key takes it up from there.
    if (primaryFields_.empty())
        if (const short saved = xio_save_record(file_, recordType_))
            xio_restore_record(file_, saved, 1, 0);
    return found;
}

// Leaves the selection and the page as they are. The page must hold the current line, and key
// needs room for kKeyBlockSize bytes; it is not written when the answer is false.
bool LookupList::NeighbourKey(bool after, uint8_t* key)
{
    const int other = current_line_ + (after ? 1 : -1);
    if (other >= 0 && other < static_cast<int>(page_.size())) {
        std::memcpy(key, page_[other].key, kKeyBlockSize);
        return true;
    }
    PositionAt(page_[current_line_]);
    fileAt_ = At::Elsewhere;
    if (!(after ? NextValid() : PreviousValid()))
        return false;
    std::memcpy(key, MakeLine().key, kKeyBlockSize);
    return true;
}

bool LookupList::ShowKey(const uint8_t* key)
{
    for (size_t n = 0; n < page_.size(); ++n)
        if (std::memcmp(page_[n].key, key, kKeyBlockSize) == 0) {
            current_line_ = static_cast<int>(n);
            return true;
        }
    // The list opens at the first listed record from this key on: if the key is gone, a later
    // record is shown and the answer is still true.
    PutLineKey(key);
    if (!FirstValid(true))
        return false;
    FillPage(true);
    return true;
}

bool LookupList::ListEnds(uint8_t* first, uint8_t* last)
{
    if (!End(true))
        return false;
    // Copied before Home, which changes the line that CurrentKey reads.
    std::memcpy(last, CurrentKey(), kKeyBlockSize);
    // Without true, Home would stop at the top of the page that End has just filled whenever it
    // holds several lines.
    Home(true);
    std::memcpy(first, CurrentKey(), kKeyBlockSize);
    return true;
}

bool LookupList::Refill()
{
    NoteConditions();
    // The row is kept, not the record: after lines were added or deleted, the same row may show
    // another one.
    const int line = current_line_;
    // Nothing left from the first line on: the buffer holds only that line's key, not a record to list.
    if (!page_.empty() && PositionAt(page_.front()) != Landing::AtEnd) {
        anyListed_ = false;
        if (Listable() || (!outside_ && NextValid())) {
            Remember();
            FillPage(false);
            Select(line);
            return true;
        }
    }
    if (!FirstValid(false))
        return false;
    FillPage(true);
    return true;
}

} // namespace kn::select

/*
 * Moves a record's notes and linked file paths between memory and the data file through the xio_
 * calls. Finding, fetching, deleting and writing run as callbacks of OnRecord, which first stores
 * the cursor's columns in the file's buffer if there is a cursor, and converts the resulting
 * status. For fetching, deleting and writing, knioAttachments handles notes and links in turn and
 * keeps one combined answer in status_. Appending and dropping change memory only, so nothing
 * reaches the file until Write.
 */
#include "datafile/access.h"

#include "base/errors.h"
#include "base/path.h"
#include "datafile/internal/hooks.h"
#include "datafile/kniom.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/datafile.h"

using namespace kn;

namespace {

// Room for any link the file can hold: a path deeper than the desktop's usual limit is read back whole.
constexpr short kLinkSize = INT16_MAX;

// Lets a delete that finds nothing count as done. Without it, writing empty notes could answer
// NotFound, and knioAttachments::Write would stop before the links.
short UnlessNone(short status)
{
    return status == Status::NotFound ? +Status::Ok : status;
}

// The second part's status counts, unless it has nothing. A failure of the first one ends it.
knioStatus::Status Both(knioStatus::Status first, auto doSecond)
{
    if (first != knioStatus::Ok && first != knioStatus::NotFound)
        return first;
    const knioStatus::Status second = doSecond();
    // Ok then NotFound gives Ok, and so does NotFound then Ok; NotFound comes out only when both
    // parts have nothing. Any other second status, such as InUse, replaces the first.
    return second == knioStatus::NotFound ? first : second;
}

} // namespace

knioStatus::Status knioAttachmentBase::OnRecord(const std::function<short()>& work) const
{
    if (!cursor_)
        return knioStatus::ConvertToKnio(work());
    // Must come before SetBuffer, which overwrites the bound fields in the buffer that cursors on
    // this record type share.
    const short buffer = xio_save_record(file_, recordType_);
    cursor_->SetBuffer();
    const short status = work();
    xio_restore_record(file_, buffer, false, false);
    return knioStatus::ConvertToKnio(status);
}

bool knioNotes::Find()
{
    return OnRecord([&] { return xio_find_notes(file_, recordType_); }) == knioStatus::Ok;
}

knioStatus::Status knioNotes::Fetch(bool lock)
{
    return OnRecord([&] {
        const short status = xio_rd_notes(file_, recordType_, lock);
        const char* text = status == Status::Ok ? xio_notes_buffer(file_) : nullptr;
        // A failed read also empties the text, so notes of a previously fetched record cannot
        // linger.
        text_ = text ? text : "";
        return status;
    });
}

knioStatus::Status knioNotes::Delete()
{
    Clear();
    return OnRecord([&] { return xio_del_notes(file_, recordType_); });
}

knioStatus::Status knioNotes::Write()
{
    return OnRecord([&] {
        if (const short status = xio_rd_notes(file_, recordType_, kLock))
            return status;
        if (text_.IsEmpty())
            return UnlessNone(xio_del_notes(file_, recordType_));
        xio_reset_notes(file_);
        xio_put_notes(file_, text_);
        return xio_wr_notes(file_, recordType_);
    });
}

void knioNotes::Free()
{
    xio_free_notes(file_);
}

bool knioFileLinks::Find()
{
    return !IsMergedSet(file_) &&
           OnRecord([&] { return xio_find_file_links(file_, recordType_); }) == knioStatus::Ok;
}

knioStatus::Status knioFileLinks::Fetch(bool lock)
{
    Clear();
    if (IsMergedSet(file_))
        return knioStatus::NotFound;
    return OnRecord([&] {
        const short status = xio_rd_file_links(file_, recordType_, lock);
        std::string path(kLinkSize, '\0');
        // The call that finds no further link ends the loop, and its status is dropped: the answer
        // is that of the read. After a failed read the loop never starts and the list stays empty.
        while (status == Status::Ok && xio_get_file_links(file_, kLinkSize, path.data()) == Status::Ok)
            Append(path.c_str());
        return status;
    });
}

knioStatus::Status knioFileLinks::Delete()
{
    Clear();
    return OnRecord([&] { return xio_del_file_links(file_, recordType_); });
}

knioStatus::Status knioFileLinks::Write()
{
    return OnRecord([&] {
        if (const short status = xio_rd_file_links(file_, recordType_, kLock))
            return status;
        xio_reset_file_links(file_);
        if (paths_.empty())
            return xio_del_file_links(file_, recordType_);
        for (const CString& path : paths_)
            xio_put_file_links(file_, path);
        return xio_wr_file_links(file_, recordType_);
    });
}

void knioFileLinks::Free()
{
    if (!IsMergedSet(file_))
        xio_free_file_links(file_);
}

CString knioFileLinks::LinkName(short number) const
{
    // Numbers start at 1, so with three links 1 to 3 are valid and 3 yields paths_[2].
    if (number < 1 || number > NumLinks())
        Fatal(datafile::Fault::BadLinkIndex);
    return paths_[number - 1];
}

void knioFileLinks::Append(const CString& path)
{
    const CString universal = knUniversalName(path);
    if (std::ranges::count(paths_, universal) == 0)
        paths_.push_back(universal);
}

void knioFileLinks::Append(const knioFileLinks& other)
{
    for (const CString& path : other.paths_)
        Append(path);
}

knioStatus::Status knioAttachments::Fetch(bool lock)
{
    // Links are read first and without the lock, so if they fail, the notes are neither read nor
    // locked and keep their old text.
    return status_ = Both(links_.Fetch(), [&] { return notes_.Fetch(lock); });
}

knioStatus::Status knioAttachments::Delete()
{
    // If deleting the notes fails, the links stay, both stored and in memory.
    return status_ = Both(notes_.Delete(), [&] { return links_.Delete(); });
}

knioStatus::Status knioAttachments::Write()
{
    status_ = notes_.Write();
    if (status_ == knioStatus::Ok)
        status_ = links_.Write();
    return status_;
}

void knioAttachments::Clear()
{
    notes_.Clear();
    links_.Clear();
}

void knioAttachments::Free()
{
    notes_.Free();
    links_.Free();
}

void knioAttachments::Append(const knioAttachments& other)
{
    notes_.Append(other.notes_);
    links_.Append(other.links_);
}

void knioAttachments::SetAttachments(const knioAttachments& other)
{
    // Only the contents are copied: file, record type and status_ remain this object's own.
    notes_.SetNotes(other.notes_);
    links_.SetLinks(other.links_);
}

void knioAttachments::HandleDrop(const knDropTarget& drop)
{
    const auto [files, text] = datafile::ContentsOf(drop);
    for (const std::string& path : files)
        links_.Append(path.c_str());
    notes_.Append(text.c_str());
}

CString knioAttachments::DefaultFolder()
{
    const std::string folder = datafile::CompanyFolder(CTL_ABBR());
    return (folder.ends_with('\\') ? folder : folder + '\\').c_str();
}

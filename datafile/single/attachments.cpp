// A record's note and its list of file links. Both lie in one index under the record's primary key and differ
// by their numbers, so they share that index's one place and one lock.
#include "datafile/detail/attachments.h"

#include "datafile/detail/file_table.h"
#include "datafile/dictionary.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

struct Kind {
    Attachment knio_file_block::*buffer;
    int numberOffset;
    bool endsPieces; // with a zero each
};

constexpr Kind kNotes{&knio_file_block::notes, 0, false};
constexpr Kind kLinks{&knio_file_block::links, kLinksNumberOffset, true};

// An empty text that only carried the lock goes again, unless another user has filled it since.
short DeletePlaceholder(ixf_control_block* cb, const Attachment& attachment)
{
    return InUpdate(cb, [&]() -> short {
        std::optional<KeptPlace> otherKind;
        if (!StandsOn(cb, kAttachmentIndex, attachment.key, attachment.number))
            otherKind.emplace(cb, kAttachmentIndex);
        const int found =
            ixf_find(cb, kAttachmentIndex, attachment.key.c_str(), attachment.number, nullptr, 0);
        if (found != kOk || cb->length != 0)
            return found < kNotFound ? StatusOf(found) : +Status::Ok;
        return DeleteEntry(cb, kAttachmentIndex, attachment.key, attachment.number);
    });
}

// Whether the record that a text is filed under has been deleted, by another user while this one held the
// text: the record's delete could not take it along then.
bool OwnerGone(ixf_control_block* cb, const std::string& key, int32_t number)
{
    const int index = Definitions::RecordIndex(OwnerRecordType(number));
    const KeptPlace place(cb, index);
    const int found = ixf_find(cb, index, key.c_str(), 0, nullptr, 0);
    return found == kNotFound || found == kGreaterKey;
}

short Release(knio_file_block& block, const Kind& kind)
{
    ixf_control_block* cb = block.engine.get();
    const Attachment attachment = std::exchange(block.*kind.buffer, {});
    if (attachment.created)
        return DeletePlaceholder(cb, attachment);
    if (attachment.locked && StandsOn(cb, kAttachmentIndex, attachment.key, attachment.number)) {
        // Left in the file, it would turn up on the next record that is added with that key.
        if (OwnerGone(cb, attachment.key, attachment.number)) {
            const short deleted = InUpdate(
                cb, [&] { return DeleteEntry(cb, kAttachmentIndex, attachment.key, attachment.number); });
            return deleted == Status::NotFound ? +Status::Ok : deleted;
        }
        ixf_unlock_record(cb, kAttachmentIndex);
    }
    return Status::Ok;
}

// The text of one kind that belongs to one record.
class StoredText {
public:
    StoredText(knio_file_block& block, const Kind& kind, short recordType, std::string key)
        : block_(block), cb_(block.engine.get()), kind_(kind), buffer_(block.*kind.buffer),
          key_(std::move(key)), number_(recordType + kind.numberOffset)
    {}

    // An empty text is none: it is one that another user holds for a record without one, or one that such a
    // holder, killed, left behind.
    short Find()
    {
        const ReadAhead ahead(block_);
        const short status = Fetch(nullptr, 0);
        return status == Status::Ok && cb_->length == 0 ? +Status::NotFound : status;
    }

    short Read(bool lock)
    {
        Release(block_, kind_);
        if (lock)
            return RetryWhileInUse(block_, [&] { return InUpdate(cb_, [&] { return ReadLocked(); }); });
        const ReadAhead ahead(block_);
        const short status = FetchText();
        return status == Status::Ok && buffer_.text.empty() ? +Status::NotFound : status;
    }

    short Write()
    {
        if (buffer_.text.size() > Capacity())
            return Status::IoError;
        if (const short status = InUpdate(cb_, [&] { return Store(); }))
            return status;
        if (buffer_.key == key_ && buffer_.number == number_)
            buffer_.created = false;
        return Release(block_, kind_);
    }

    short Delete()
    {
        const short status = DeleteEntry(cb_, kAttachmentIndex, key_, number_);
        if (status == Status::Ok || status == Status::NotFound)
            Release(block_, kind_);
        return status;
    }

    short DeleteWaiting()
    {
        return RetryWhileInUse(block_, [&] { return Delete(); });
    }

private:
    size_t Capacity() const
    {
        return kMaxSegments * (kSegmentRoom - std::min<size_t>(key_.size() + 1, kMaxKeyLength));
    }

    short Fetch(void* buffer, int length)
    {
        return StatusOf(ixf_find(cb_, kAttachmentIndex, key_.c_str(), number_, buffer, length));
    }

    short FetchText()
    {
        char text[kMaxSegments * kSegmentRoom];
        const short status = Fetch(text, sizeof text);
        buffer_.text.assign(text, status == Status::Ok ? cb_->length : 0);
        return status;
    }

    short ReadLocked()
    {
        short status = FetchText();
        if (status == Status::NotFound) {
            status = StatusOf(ixf_add(cb_, kAttachmentIndex, key_.c_str(), number_, "", 0));
            buffer_.created = status == Status::Ok;
        }
        if (status == Status::Ok)
            status = StatusOf(ixf_lock_record(cb_, kAttachmentIndex));
        if (status != Status::Ok)
            buffer_.text.clear();
        buffer_.key = key_;
        buffer_.number = number_;
        buffer_.locked = status == Status::Ok;
        return status;
    }

    short Store()
    {
        const std::string& text = buffer_.text;
        const int length = static_cast<int>(text.size());
        if (!Holds(cb_, kAttachmentIndex, key_, number_)) {
            // A text written for a record that is not there, as one whose holder deleted it meanwhile,
            // would turn up on the next record added with that key.
            if (OwnerGone(cb_, key_, number_))
                return Status::NotFound;
            const int result = ixf_add(cb_, kAttachmentIndex, key_.c_str(), number_, text.data(), length);
            return result == kDuplicate ? +Status::AttachmentNotHeld : StatusOf(result);
        }
        if (text.empty())
            return DeleteEntry(cb_, kAttachmentIndex, key_, number_);
        if (OwnerGone(cb_, key_, number_)) {
            buffer_.locked = buffer_.created = false;
            const short deleted = DeleteEntry(cb_, kAttachmentIndex, key_, number_);
            return deleted == Status::Ok ? +Status::NotFound : deleted;
        }
        return buffer_.putting ? StatusOf(ixf_rewrite_current(cb_, kAttachmentIndex, text.data(), length))
                               : +Status::Ok;
    }

    knio_file_block& block_;
    ixf_control_block* cb_;
    const Kind& kind_;
    Attachment& buffer_;
    std::string key_;
    int32_t number_;
};

template <class... Arguments>
short OnStoredText(const Kind& kind, short file, short recordType, short (StoredText::*work)(Arguments...),
                   std::type_identity_t<Arguments>... arguments)
{
    return WithRecordType(file, recordType, [&](knio_file_block& block) {
        StoredText text(block, kind, recordType, knio_build_record_key(&block, recordType));
        return (text.*work)(arguments...);
    });
}

short OnBuffer(const Kind& kind, short file, auto work)
{
    return WithDataFile(file, [&](knio_file_block& block) -> short { return work(block.*kind.buffer); });
}

short Free(const Kind& kind, short file)
{
    return WithDataFile(file, [&](knio_file_block& block) { return Release(block, kind); });
}

short Put(const Kind& kind, short file, const char* piece)
{
    return OnBuffer(kind, file, [&](Attachment& buffer) {
        std::string text(TextOrEmpty(piece)); // it may lie in the buffer
        if (!std::exchange(buffer.putting, true)) {
            buffer.text.clear();
            buffer.position = 0;
        }
        buffer.text += kind.endsPieces && !text.empty() ? text + '\0' : text;
        return Status::Ok;
    });
}

short BufferText(const Kind& kind, short file, const char** text)
{
    *text = nullptr;
    return OnBuffer(kind, file, [&](Attachment& buffer) {
        if (!buffer.text.empty())
            *text = buffer.text.c_str();
        return Status::Ok;
    });
}

short Reset(const Kind& kind, short file)
{
    return OnBuffer(kind, file, [](Attachment& buffer) {
        buffer.position = 0;
        buffer.putting = false;
        return Status::Ok;
    });
}

short Move(const Kind& kind, short from, short to, short recordType)
{
    if (const short status = OnStoredText(kind, from, recordType, &StoredText::Read, false))
        return status;
    return OnBuffer(kind, from, [&](const Attachment& source) {
        std::string text = source.text;
        return WithRecordType(to, recordType, [&](knio_file_block& block) {
            StoredText target(block, kind, recordType, knio_build_record_key(&block, recordType));
            short status = target.Read(true);
            if (status == Status::Ok && !text.empty()) {
                (block.*kind.buffer).text = std::move(text);
                (block.*kind.buffer).putting = true;
            }
            if (status == Status::Ok)
                status = target.Write();
            Release(block, kind);
            return status;
        });
    });
}

} // namespace

void kn::datafile::ReleaseAttachments(knio_file_block& block)
{
    for (const Kind& kind : {kNotes, kLinks})
        Release(block, kind);
}

short kn::datafile::DeleteAttachments(knio_file_block& block, short recordType, const std::string& key)
{
    for (const Kind& kind : {kNotes, kLinks})
        // One that another user holds goes when they let it go.
        if (const short status = StoredText(block, kind, recordType, key).Delete();
            status != Status::Ok && status != Status::NotFound && status != Status::InUse)
            return status;
    return Status::Ok;
}

std::string_view knio_note_line(std::string_view note, size_t position, int width)
{
    const std::string_view rest = note.substr(std::min(position, note.size()));
    const std::string_view most = rest.substr(0, std::max(width, 1));
    if (const size_t end = most.find('\r'); end != most.npos)
        return most.substr(0, end + 1);
    if (most.size() == rest.size())
        return rest;

    // A break that follows at once still belongs to this line, and so does one blank after it.
    const size_t end = most.size();
    if (rest[end] == ' ' || rest[end] == '\r')
        return rest.substr(0, rest.substr(end + 1).starts_with(' ') ? end + 2 : end + 1);
    const size_t blank = most.rfind(' ');
    return blank == most.npos ? most : most.substr(0, blank + 1);
}

short knio_get_notes(short file, short width, char* line)
{
    return OnBuffer(kNotes, file, [&](Attachment& buffer) {
        const std::string_view next = knio_note_line(buffer.text, buffer.position, width);
        if (next.empty())
            return Status::AtEnd;
        CopyText({line, next.size() + 1}, next);
        buffer.position += next.size();
        return Status::Ok;
    });
}

short knio_get_file_links(short file, short size, char* link)
{
    return OnBuffer(kLinks, file, [&](Attachment& buffer) {
        if (size < kMinLinkBufferSize)
            return Status::LinkBufferTooShort;
        if (buffer.position + 1 >= buffer.text.size())
            return Status::AtEnd;
        const std::string_view next = buffer.text.c_str() + buffer.position;
        CopyText({link, static_cast<size_t>(size)}, next);
        buffer.position += next.size() + 1;
        return Status::Ok;
    });
}

short knio_rd_notes(short file, short record_type, short lock)
{
    return OnStoredText(kNotes, file, record_type, &StoredText::Read, lock != 0);
}

short knio_wr_notes(short file, short record_type)
{
    return OnStoredText(kNotes, file, record_type, &StoredText::Write);
}

short knio_del_notes(short file, short record_type)
{
    return OnStoredText(kNotes, file, record_type, &StoredText::DeleteWaiting);
}

short knio_find_notes(short file, short record_type)
{
    return OnStoredText(kNotes, file, record_type, &StoredText::Find);
}

short knio_free_notes(short file)
{
    return Free(kNotes, file);
}

short knio_put_notes(short file, const char* text)
{
    return Put(kNotes, file, text);
}

short knio_notes_buffer(short file, const char** text)
{
    return BufferText(kNotes, file, text);
}

short knio_reset_notes(short file)
{
    return Reset(kNotes, file);
}

short knio_move_notes(short from, short to, short record_type)
{
    return Move(kNotes, from, to, record_type);
}

short knio_rd_file_links(short file, short record_type, short lock)
{
    return OnStoredText(kLinks, file, record_type, &StoredText::Read, lock != 0);
}

short knio_wr_file_links(short file, short record_type)
{
    return OnStoredText(kLinks, file, record_type, &StoredText::Write);
}

short knio_del_file_links(short file, short record_type)
{
    return OnStoredText(kLinks, file, record_type, &StoredText::DeleteWaiting);
}

short knio_find_file_links(short file, short record_type)
{
    return OnStoredText(kLinks, file, record_type, &StoredText::Find);
}

short knio_free_file_links(short file)
{
    return Free(kLinks, file);
}

short knio_put_file_links(short file, const char* link)
{
    return Put(kLinks, file, link);
}

short knio_file_links_buffer(short file, const char** text)
{
    return BufferText(kLinks, file, text);
}

short knio_reset_file_links(short file)
{
    return Reset(kLinks, file);
}

short knio_move_file_links(short from, short to, short record_type)
{
    return Move(kLinks, from, to, record_type);
}

// Phase 21 of a fix: the records whose segment chains were broken, which the record-length pass moved out of
// the work copy into the rejects file. A record goes back into the copy when its key is still free, or when
// it is the one whose fields make that key; what cannot go back is listed with its keys and fields, so that
// it can be entered again, and stays in the rejects file, which a fix that succeeds leaves under its name. A
// rejected control record may give back a lost file code. Rejected headers and notes are only listed.

#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "filecheck/check.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// Room for any record of the rejects file.
constexpr int kRecordRoom = 1 << 16;
constexpr size_t kLongestRestorableKey = 99;
constexpr int kNoteWidth = 100;
constexpr double kLargest = 1e17;

constexpr size_t kApplicationAt = 6;
constexpr size_t kFileTypeAt = 20;
constexpr size_t kFileCodeAt = 54;
// A control record of the old format is 78 bytes long.
constexpr int32_t kShortestCurrentControl = 79;

// An entry that the walk stands on, whether or not its record could be read whole.
bool OnEntry(int result)
{
    return result >= kOk || result == kBufferTooShort || result == kSegmentsOutOfSequence;
}

// Whether a walk of the rejects file stopped at a read that failed rather than at its end: the records not
// reached would stay there untold, or out of the copy.
bool WalkFailed(int result)
{
    return ReadFailed(result) && !OnEntry(result);
}

// The stored whole number with its sign, commas in the whole part and the point before the decimals.
std::string NumberText(double stored, short decimals)
{
    if (stored >= kLargest)
        return "99999999999999999";
    if (stored <= -kLargest)
        return "-99999999999999999";
    const bool negative = stored < 0;
    std::string digits = Format("%.0f", std::trunc(std::fabs(stored)));
    const size_t places = static_cast<size_t>(std::max<short>(decimals, 0));
    if (digits.size() < places)
        digits.insert(0, places - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - places);
    for (size_t at = whole.size(); at > 3; at -= 3)
        whole.insert(at - 3, ",");
    std::string text = (negative ? "-" : "") + whole;
    if (places > 0)
        text += "." + digits.substr(digits.size() - places);
    return text;
}

// Closes the rejects file and the copy, whatever ends the phase.
class OpenRejects {
public:
    OpenRejects(std::unique_ptr<ixf_control_block>& rejects, knCkRbldFile*& copy, knCkRbldFile& file)
        : rejects_(rejects), copy_(copy)
    {
        copy_ = &file;
    }
    OpenRejects(const OpenRejects&) = delete;
    OpenRejects& operator=(const OpenRejects&) = delete;
    ~OpenRejects()
    {
        if (rejects_ && rejects_->state == 'O')
            knio_close_engine(rejects_.get());
        rejects_.reset();
        if (copy_) {
            knCkRbldEvent ignored;
            copy_->Close(ignored);
        }
        copy_ = nullptr;
    }

private:
    std::unique_ptr<ixf_control_block>& rejects_;
    knCkRbldFile*& copy_;
};

} // namespace

bool knFileCkRbld::HandleRejects(DescriptionFn describe, bool headFromDictionaryFile)
{
    headFromDictionaryFile_ = headFromDictionaryFile;
    event_.SetPhase(Phase::Rejects);
    // An answer of 1 passes the phase: the rejected records stay in their file, which a fix that succeeds
    // keeps and names.
    const int begun = SendKind(EventKind::PhaseBegins);
    if (begun != Answer::GoOn)
        return begun != Answer::Stop;
    // Past its begin the phase is not left half done: records that could go back would stay out of the copy.
    if (Tell(sink_, event_, EventKind::Progress, "Handle rejects", 0) != Answer::GoOn)
        return false;

    if (!rejectsPath_.empty() && GetFileAttributes(rejectsPath_) == INVALID_FILE_ATTRIBUTES)
        rejectsPath_.clear();
    // Without rejects the phase has nothing to end.
    if (rejectsPath_.empty())
        return true;
    {
        knCkRbldFile copy(sink_, describe, nullptr, false);
        const OpenRejects open(rejectsCb_, copy_, copy);
        const int answer = ExamineRejects();
        if (answer != Answer::GoOn)
            return answer == Answer::LeavePhase;
    }
    return SendKind(EventKind::PhaseEnds) != Answer::Stop;
}

// Answers 0 when the phase goes on to its end, 1 when it passes at once and 2 when it fails.
int knFileCkRbld::ExamineRejects()
{
    rejectsCb_.reset(new (std::nothrow) ixf_control_block{});
    if (!rejectsCb_)
        return ReportStatus(Status::OutOfMemory, event_, sink_) == Answer::LeavePhase ? +Answer::LeavePhase
                                                                                      : +Answer::Stop;
    if (ixf_open(rejectsCb_.get(), rejectsPath_.c_str(), kExclusive, kUpdateAccess, nullptr) != kOk) {
        rejectsCb_.reset();
        // Records that could go back would stay there, missing from the fixed file: the fix fails, whatever
        // the sink answers, and the original stays.
        Tell(sink_, event_, EventKind::RejectsUnopened, rejectsPath_);
        return Answer::Stop;
    }
    const int opened = copy_->Open(copyPath_.c_str(), nullptr, event_);
    if (opened != Answer::GoOn || copy_->LastStatus() != Status::Ok)
        return opened == Answer::LeavePhase ? +Answer::LeavePhase : +Answer::Stop;

    if (!RestoreFileCode() || !ReportRejectedHeaders() || !RestoreRejectedRecords())
        return Answer::Stop;
    // The sink's answer to the notes' listing passes, but not a read that left some of them unlisted.
    if (!ReportRejectedNotes() && engineFailed_)
        return Answer::Stop;

    bool left = false;
    if (!LeftInRejects(left))
        return Answer::Stop;
    const short closed = knio_close_engine(rejectsCb_.get());
    rejectsCb_.reset();
    // The records that stay there must be whole.
    if (closed != Status::Ok) {
        ReportStatus(closed, event_, sink_);
        return Answer::Stop;
    }
    if (!left && ixf_delete_file(rejectsPath_.c_str()))
        rejectsPath_.clear();
    // The records that went back must reach the copy whole, whatever the sink answers.
    const int answer = copy_->Close(event_);
    const bool copyClosed = copy_->LastStatus() == Status::Ok;
    copy_ = nullptr;
    return answer == Answer::GoOn && copyClosed ? +Answer::GoOn : +Answer::Stop;
}

// Whether anything but dictionary records is still in the rejects file; false when a read failed.
bool knFileCkRbld::LeftInRejects(bool& left)
{
    for (int index = kHeaderIndex; index <= kAttachmentIndex; ++index) {
        const int result = ixf_first(rejectsCb_.get(), index, nullptr, 0);
        if (WalkFailed(result))
            return EngineFailed(result);
        if (OnEntry(result)) {
            left = true;
            return true;
        }
    }
    left = false;
    return true;
}

// A control record that went to the rejects left the copy with the dictionary file's head in its place: a
// rejected one of this file's type gives back the file's code, security id and password. It lacks its end
// mark (that is why it is here), but its bytes are whole. Where the dictionary repair says that the head is
// the dictionary file's, whatever code that head holds, the rejected record's settings are taken as stored;
// otherwise only a code of a single bit, while the copy's is 0.
bool knFileCkRbld::RestoreFileCode()
{
    uint8_t rejected[kControlRecordSize] = {};
    ixf_control_block* cb = rejectsCb_.get();
    const int found = ixf_find(cb, kDictionaryIndex, kSectionKey, kControlSection, rejected, sizeof rejected);
    if (WalkFailed(found))
        return EngineFailed(found);
    // A near result is another dictionary record.
    if (!OnEntry(found) || found == kGreaterNumber || found == kGreaterKey ||
        cb->length < kShortestCurrentControl)
        return true;
    const knio_file_block& block = *copy_->FileBlock();
    short code = 0;
    std::memcpy(&code, rejected + kFileCodeAt, sizeof code);
    const ControlRecord& control = block.control;
    const bool sameType = std::strncmp(reinterpret_cast<const char*>(rejected + kApplicationAt),
                                       control.application, sizeof control.application) == 0 &&
                          static_cast<char>(rejected[kFileTypeAt]) == control.file_type;
    const bool codeLost =
        control.file_code == 0 && code > 0 && std::has_single_bit(static_cast<uint16_t>(code));
    if (!sameType || !(headFromDictionaryFile_ || codeLost))
        return true;
    // Only the settings are taken: the rest of the rejected record may describe a dictionary that is gone.
    // The security id and password are taken as stored, scrambled, also when empty.
    ControlRecord settings{};
    const bool whole = cb->length >= int32_t(kControlRecordSize) &&
                       DecodeControlRecord(ByteView(rejected, sizeof rejected), settings) == Status::Ok;
    short status = knio_chg_file_code(copy_->FileNumber(), code);
    if (status == Status::Ok && whole)
        status = knio_chg_security_id(copy_->FileNumber(), std::string(TextOf(settings.security_id)).c_str());
    if (status == Status::Ok && whole)
        status = knio_chg_password(copy_->FileNumber(), std::string(TextOf(settings.password)).c_str());
    if (status == Status::Ok)
        return true;
    Tell(sink_, event_, EventKind::DictionaryRebuilt,
         "Critical error occured while replacing file_code. Please run rebuild again");
    return false;
}

void knFileCkRbld::AddFieldLines(short ownerKind, short owner, size_t length)
{
    const knio_file_block& block = *copy_->FileBlock();
    const short first = ownerKind == OwnerKind::Header ? block.Header(owner).first_field
                                                       : block.RecordType(owner).first_field;
    const short count = ownerKind == OwnerKind::Header ? block.Header(owner).field_count
                                                       : block.RecordType(owner).field_count;
    for (short field = first; field < first + count; ++field) {
        const knio_fld_entry& entry = block.Field(field);
        if (size_t(entry.offset) + size_t(entry.storage) > length)
            continue;
        xio_fld_def definition{};
        x_value_def value{};
        if (knio_get_fld_def(copy_->FileNumber(), field, &definition, 1) != Status::Ok ||
            knio_get_field(copy_->FileNumber(), owner, field, &value) != Status::Ok)
            continue;
        FormatValue(definition, value, field);
        event_.AddLine(copy_->Label(definition.description, definition.name, 25).c_str(), definition.type,
                       value, 0);
    }
}

bool knFileCkRbld::ReportRejectedHeaders()
{
    ixf_control_block* cb = rejectsCb_.get();
    if (const int first = ixf_first(cb, kHeaderIndex, nullptr, 0); !OnEntry(first))
        return !WalkFailed(first) || EngineFailed(first);
    const int answer = Tell(sink_, event_, EventKind::DuplicatesDeleted, "Headers");
    if (answer == Answer::Stop)
        return false;

    knio_file_block& block = *copy_->FileBlock();
    std::vector<uint8_t> record(kRecordRoom);
    int result = ixf_first(cb, kHeaderIndex, record.data(), kRecordRoom);
    for (; OnEntry(result); result = ixf_next(cb, kHeaderIndex, record.data(), kRecordRoom)) {
        const int32_t header = cb->number;
        if (std::strcmp(cb->cursors[kHeaderIndex].KeyText(), kHeaderKey) != 0 || !block.HasHeader(header))
            continue;
        const knio_head_entry& entry = block.Header(header);
        Bytes buffer;
        if (!Room(buffer, entry.length))
            return false;
        // A record that lacks its later segments still gives the bytes that it has.
        const bool read = cb->length > 0;
        const size_t length = std::min(buffer.size(), size_t(std::max(cb->length, 0)));
        std::memcpy(buffer.data(), record.data(), length);
        if (!read) {
            event_.SetText2("unknown header number");
        } else {
            const std::string described = copy_->Describe(entry.name, 25);
            event_.SetText2(described.empty() ? Format("header %d", int(header)) : described);
            // The fields are read from the rejected record, through the header's own buffer.
            std::swap(block.headerBuffers[header], buffer);
            AddFieldLines(OwnerKind::Header, short(header), length);
            std::swap(block.headerBuffers[header], buffer);
        }
        const int listed = SendKind(EventKind::RejectedHeaderType);
        event_.ClearLines();
        event_.SetText2({});
        if (listed == Answer::Stop)
            return false;
    }
    return !WalkFailed(result) || EngineFailed(result);
}

bool knFileCkRbld::RestoreRejectedRecords()
{
    ixf_control_block* cb = rejectsCb_.get();
    knio_file_block& block = *copy_->FileBlock();
    Bytes stored(kRecordRoom);
    for (short type = 1; type <= block.control.record_types; ++type) {
        const int index = Definitions::RecordIndex(type);
        if (const int first = ixf_first(cb, index, nullptr, 0); !OnEntry(first)) {
            if (WalkFailed(first))
                return EngineFailed(first);
            continue;
        }
        const short percent =
            ixf_get_position(cb, index) == kOk ? short(std::clamp(cb->rel_position, 0, 100)) : short{0};
        const int progress = Tell(sink_, event_, EventKind::Progress, "handle rejects", percent);
        if (progress == Answer::Stop)
            return false;

        // What went back, and what took the place of a rejected record that went back.
        std::vector<std::pair<std::string, int32_t>> restored;
        std::vector<std::tuple<std::string, int32_t, Bytes>> displaced;
        bool headingSent = false;
        int result = ixf_first(cb, index, stored.data(), kRecordRoom);
        for (; OnEntry(result); result = ixf_next(cb, index, stored.data(), kRecordRoom)) {
            const std::string key = cb->cursors[index].KeyText();
            const int32_t number = cb->number;
            const bool whole = result >= kOk;
            Bytes record(stored.begin(),
                         stored.begin() + (whole ? std::clamp(cb->length, 0, kRecordRoom) : 0));
            // A record that lacks its last segment is listed, never put back in part.
            if (whole && key.size() <= kLongestRestorableKey) {
                Bytes other;
                const int added = PutBack(type, key, number, record, other);
                if (added < kOk && added != kDuplicate)
                    return EngineFailed(added);
                if (added == kOk && other.empty()) {
                    restored.emplace_back(key, number);
                    continue;
                }
                if (added == kOk) {
                    // The one that it pushed out of the copy stays here, and is listed in its place.
                    record = other;
                    displaced.emplace_back(key, number, std::move(other));
                }
            }
            if (!headingSent) {
                headingSent = true;
                const int answer = Tell(sink_, event_, EventKind::DuplicatesDeleted, "Records");
                if (answer == Answer::Stop)
                    return false;
            }
            if (!ListRejectedRecord(type, index, whole ? &record : nullptr))
                return false;
        }
        event_.SetText2({});
        if (WalkFailed(result))
            return EngineFailed(result);
        // What went back is no longer a reject.
        for (const auto& [key, number] : restored)
            if (const int result = ixf_delete(cb, index, key.c_str(), number); result != kOk)
                return EngineFailed(result);
        for (const auto& [key, number, record] : displaced)
            if (const int result =
                    ixf_write(cb, index, key.c_str(), number, record.data(), int(record.size()));
                result != kOk)
                return EngineFailed(result);
    }
    return true;
}

// A rejected record goes back under its key and number while no record of the copy has that key: one that
// has it under another number is a version of the same record. A key that is taken belongs to the record
// whose fields make it: a rejected record whose fields make another key goes back under that one, while it
// is free; one whose fields make the key takes it from a record in the copy whose fields do not, or, where
// both make it, from one whose value of a unique key the copy's key entries give another record while its
// own is nobody else's. The record pushed out goes under the key that its own fields make, or else, into
// `other`, back to the rejects. kOk when the record is back, kDuplicate when it is not, or the failure of a
// read or write.
int knFileCkRbld::PutBack(short type, const std::string& key, int32_t number, const Bytes& record,
                          Bytes& other)
{
    ixf_control_block* copy = copy_->FileBlock()->engine.get();
    const int index = Definitions::RecordIndex(type);
    int32_t held = number;
    if (const int found = HeldUnder(index, key, held); found != kOk)
        return found == kNotFound
                   ? ixf_add_unique(copy, index, key.c_str(), number, record.data(), int(record.size()))
                   : found;
    const std::string made = MadeKey(type, record);
    if (made != key)
        return made.empty() || made.size() > kLongestRestorableKey
                   ? kDuplicate
                   : ixf_add_unique(copy, index, made.c_str(), number, record.data(), int(record.size()));

    Bytes there(kRecordRoom);
    if (ixf_find(copy, index, key.c_str(), held, there.data(), kRecordRoom) != kOk)
        return kDuplicate;
    there.resize(size_t(std::clamp(copy->length, 0, kRecordRoom)));
    const std::string theirs = MadeKey(type, there);
    if (theirs.empty() || theirs.size() > kLongestRestorableKey)
        return kDuplicate;
    if (theirs == key) {
        const int ours = ValueOfAnother(type, key, record);
        const int others = ours == 0 ? ValueOfAnother(type, key, there) : std::min(ours, 0);
        if (others != 1)
            return others < kOk ? others : kDuplicate;
    }
    if (const int replaced = ixf_replace(copy, index, key.c_str(), held, record.data(), int(record.size()));
        replaced != kOk)
        return replaced;
    const int readded =
        theirs == key ? kDuplicate
                      : ixf_add_unique(copy, index, theirs.c_str(), held, there.data(), int(there.size()));
    if (readded == kDuplicate)
        other = std::move(there);
    return readded == kDuplicate ? kOk : readded;
}

// Whether a record of the copy is stored under that key, and under which number (the lowest): kOk,
// kNotFound, or the failure of the search.
int knFileCkRbld::HeldUnder(int index, const std::string& key, int32_t& number)
{
    ixf_control_block* copy = copy_->FileBlock()->engine.get();
    const int found = ixf_find(copy, index, key.c_str(), std::numeric_limits<int32_t>::min(), nullptr, 0);
    if (found < kOk && found != kNotFound && found != kBufferTooShort)
        return found;
    const ixf_cursor& place = copy->cursors[index];
    if (found == kNotFound || place.found_index != index || place.KeyText() != key)
        return kNotFound;
    number = place.number;
    return kOk;
}

// 1 when the copy's entries of a unique key give a value of the stored record another record; 0 when they
// do not, or it cannot be expanded; or the failure of a read.
int knFileCkRbld::ValueOfAnother(short type, const std::string& key, const Bytes& record)
{
    knio_file_block& block = *copy_->FileBlock();
    Bytes expanded;
    if (!Room(expanded, block.RecordType(type).length) ||
        knio_expand_record(ByteView(record), expanded) != Status::Ok)
        return 0;
    std::swap(block.recordBuffers[type], expanded);
    const std::string made = knio_build_record_key(&block, type);
    const int another = kn::check::ValueOfAnother(block, block.engine.get(), type, key, made);
    std::swap(block.recordBuffers[type], expanded);
    return another;
}

// The key that a stored record's fields make; empty when it cannot be expanded.
std::string knFileCkRbld::MadeKey(short type, const Bytes& record)
{
    knio_file_block& block = *copy_->FileBlock();
    Bytes expanded;
    try {
        expanded.assign(size_t(std::max<short>(block.RecordType(type).length, 0)), 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (knio_expand_record(ByteView(record), expanded) != Status::Ok)
        return {};
    std::swap(block.recordBuffers[type], expanded);
    std::string key = knio_build_record_key(&block, type);
    std::swap(block.recordBuffers[type], expanded);
    return key;
}

// The rejects file's current entry of the record type: its keys and, when it can be read, its fields.
bool knFileCkRbld::ListRejectedRecord(short type, int index, const Bytes* stored)
{
    knio_file_block& block = *copy_->FileBlock();
    const knio_rec_entry& entry = block.RecordType(type);
    const std::string described = copy_->Describe(entry.name, 25);
    event_.SetText2(described.empty() ? Format("record type %d", int(type)) : described);
    if (!ReportRejectedKey(type, index))
        return false;
    if (!stored)
        return true;
    Bytes record;
    if (!Room(record, entry.length))
        return false;
    if (knio_expand_record(ByteView(*stored), record) != Status::Ok)
        return true;
    std::swap(block.recordBuffers[type], record);
    AddFieldLines(OwnerKind::Record, type, size_t(entry.length));
    std::swap(block.recordBuffers[type], record);
    const int answer = SendKind(EventKind::RejectedFields);
    event_.ClearLines();
    return answer != Answer::Stop;
}

// Zeroed room for a record or header of that length; false, with the lack of memory told, when there is none.
bool knFileCkRbld::Room(Bytes& buffer, short length)
{
    try {
        buffer.assign(size_t(std::max<short>(length, 0)), 0);
        return true;
    } catch (const std::bad_alloc&) {
        Tell(sink_, event_, EventKind::LowLevel, "3802");
        return false;
    }
}

bool knFileCkRbld::EngineFailed(int result)
{
    engineFailed_ = true;
    ReportStatus(knio_map_engine_status(result), event_, sink_);
    return false;
}

bool knFileCkRbld::ReportRejectedKey(short recordType, int index)
{
    const knio_file_block& block = *copy_->FileBlock();
    const knio_rec_entry& entry = block.RecordType(recordType);
    const std::string key(std::string_view(rejectsCb_->cursors[index].KeyText()).substr(0, 100));
    std::string_view rest = key;
    for (short place = 0; place < entry.key_field_count; ++place) {
        const short field = short(entry.first_field + place);
        xio_fld_def definition{};
        if (knio_get_fld_def(copy_->FileNumber(), field, &definition, 1) != Status::Ok)
            continue;
        if (definition.type > FieldType::Combo) {
            event_.ClearLines();
            return false;
        }
        const std::string label = copy_->Label(definition.description, definition.name, 25);
        x_value_def value{};
        // A key's trailing blanks are not stored: a text field at its end may be shorter than its width.
        const bool text = definition.type == FieldType::Alpha || definition.type == FieldType::Phone;
        if (text ? rest.empty() : rest.size() < size_t(knio_key_text_width(definition))) {
            CopyText(value.alpha, "UNKNOWN");
            event_.AddLine(label.c_str(), 0, value, 0);
            rest = {};
            continue;
        }
        knio_key_text_to_value(&block, rest, field, &value);
        FormatValue(definition, value, field);
        event_.AddLine(label.c_str(), definition.type, value, 0);
    }
    const int answer = SendKind(EventKind::RejectedRecordType);
    event_.ClearLines();
    return answer != Answer::Stop;
}

bool knFileCkRbld::ReportRejectedNotes()
{
    ixf_control_block* cb = rejectsCb_.get();
    if (const int first = ixf_first(cb, kAttachmentIndex, nullptr, 0); !OnEntry(first))
        return !WalkFailed(first) || EngineFailed(first);
    const int answer = Tell(sink_, event_, EventKind::DuplicatesDeleted, "Notes");
    if (answer == Answer::Stop)
        return false;

    const knio_file_block& block = *copy_->FileBlock();
    knNoteCkRbld unknown(sink_, copy_->Describer(), *copy_);
    unknown.SetPhase(Phase::Rejects);
    std::vector<char> stored(kRecordRoom + 1);
    int result = ixf_first(cb, kAttachmentIndex, stored.data(), kRecordRoom);
    for (; OnEntry(result); result = ixf_next(cb, kAttachmentIndex, stored.data(), kRecordRoom)) {
        // What a broken chain holds is listed as far as it could be read.
        const std::string text(stored.data(), size_t(std::clamp(cb->length, 0, kRecordRoom)));
        // A list of links goes with its record too, and is listed link by link.
        const bool links = block.HasRecordType(cb->number - kLinksNumberOffset);
        const int32_t type = links ? cb->number - kLinksNumberOffset : cb->number;
        if (!block.HasRecordType(type)) {
            // Its number names no record type, so its key cannot be read as one's keys: it is told as the
            // note check tells such a one.
            if (unknown.ReportUnattached(cb->number, cb->cursors[kAttachmentIndex].KeyText(), text) ==
                Answer::Stop)
                return false;
            continue;
        }
        const std::string described = copy_->Describe(block.RecordType(type).name, 25);
        const char* kind = links ? "attachment" : "notes";
        event_.SetText2(described.empty() ? Format("%s for record %d", kind, int(type))
                                          : Format("%s for %s", kind, described.c_str()));
        if (!ReportRejectedKey(short(type), kAttachmentIndex))
            return false;
        if (links)
            AddLinkLines(text);
        else
            AddNoteLines(std::string(text.c_str()));
        const int listed = SendKind(links ? EventKind::RejectedAttachment : EventKind::RejectedNote);
        event_.ClearLines();
        event_.SetText2({});
        if (listed == Answer::Stop)
            return false;
    }
    return true;
}

void knFileCkRbld::AddNoteLines(const std::string& note)
{
    for (size_t position = 0;;) {
        const std::string_view line = knio_note_line(note, position, kNoteWidth);
        if (line.empty())
            break;
        position += line.size();
        const std::string shown(line.substr(0, line.find('\r')));
        event_.AddLine(shown.c_str(), 0, x_value_def{}, 0);
    }
}

void knFileCkRbld::AddLinkLines(std::string_view links)
{
    for (size_t position = 0; position < links.size();) {
        const std::string link(links.substr(position, links.find('\0', position) - position));
        position += link.size() + 1;
        if (!link.empty())
            event_.AddLine(link.c_str(), 0, x_value_def{}, 0);
    }
}

void knFileCkRbld::FormatValue(const xio_fld_def& definition, x_value_def& value, short field) const
{
    std::string text;
    if (definition.type == FieldType::Alpha) {
        text = definition.long_text ? std::string(TextOrEmpty(value.text)) : std::string(TextOf(value.alpha));
        value.text = nullptr; // it points into a buffer that is given back
    } else if (definition.type == FieldType::Numeric) {
        text = NumberText(value.num, definition.decimals);
    } else if (IsChoice(definition.type)) {
        // Items are numbered from 1 to their count: the last one is an item like the others.
        const double item = value.num;
        if (!copy_ || !(item > 0 && item <= definition.items))
            return;
        char description[kItemTextSize + 1] = {};
        if (knio_get_item_alpha(copy_->FileNumber(), field, static_cast<short>(item), nullptr, description) ==
            Status::Ok)
            text = copy_->Describe(description, kAlphaLength);
        if (text.empty())
            text = Format("Item %d", static_cast<int>(item));
    } else {
        return;
    }
    CopyText(std::span(value.alpha, kAlphaLength + 1), std::string_view(text).substr(0, kAlphaLength));
}

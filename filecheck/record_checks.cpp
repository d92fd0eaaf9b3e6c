// The record walk: each record of each type read as stored, its key held against its fields, its fields
// validated, and its alternate keys looked up. Problems go out under the record type's heading and the
// record's keys.
#include "filecheck/check.h"

#include "datafile/internal/file_block.h"
#include "datafile/marks.h"
#include "filecheck/detail/alt_key.h"
#include "filecheck/detail/walk.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

using namespace kn;
using namespace kn::check;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

constexpr short kBadKey = Status::ControlRecordUnreadable; // the layer's status of a key it cannot build

ixf_control_block* EngineOf(knCkRbldFile& file)
{
    return file.FileBlock()->engine.get();
}

std::string CursorKey(const ixf_control_block* cb, int index)
{
    const char* key = cb->cursors[index].KeyText();
    return std::string(key, strnlen(key, kn::recmgr::kSegmentRoom));
}

short RelativePosition(ixf_control_block* cb, int index)
{
    ixf_get_position(cb, index);
    return static_cast<short>(std::clamp(cb->rel_position, 0, 100));
}

} // namespace

knRecordCkRbld::knRecordCkRbld(const knCkRbldSink& sink, xio_request_fn request, DescriptionFn describe,
                               knCkRbldFile& file)
    : file_(file), request_(request), describe_(describe), sink_(sink)
{}

bool knRecordCkRbld::Check()
{
    return RunPhase(sink_, event_, nullptr, [this] { return CheckAll(); });
}

int knRecordCkRbld::ReportStatusHere(short status)
{
    status_ = status;
    const int answer = ReportStatus(status, event_, sink_);
    // A walk that cannot go on has not passed, whatever the sink made of the status.
    return answer == Answer::GoOn ? +Answer::Stop : answer;
}

int knRecordCkRbld::CheckAll()
{
    const knio_file_block& block = *file_.FileBlock();
    file_.ClearOwnEntries();
    for (short type = 1; type <= block.control.record_types; ++type)
        if (const int answer = CheckType(type))
            return answer;
    return Answer::GoOn;
}

int knRecordCkRbld::CheckType(short type)
{
    problemRecords_ = 0;
    const knio_rec_entry* entry = nullptr;
    if (const short status = knio_get_rec_entry(file_.FileBlock(), type, &entry))
        return ReportStatusHere(status);
    status_ = KeyLength(*entry);
    if (status_ == Status::Ok)
        status_ = LoadFieldChecks(*entry);
    if (status_ != Status::Ok)
        return ReportStatusHere(status_);

    xio_rec_def definition{};
    knio_get_rec_def(file_.FileNumber(), type, &definition, kFull);
    const std::string description = file_.Describe(definition.name, 25);
    const std::string title =
        description.empty() ? Format("record type %d", type) : Format("%s record", description.c_str());
    short parent = 0;
    if (const int answer = FindParentType(type, *entry, parent))
        return answer;

    ixf_control_block* cb = EngineOf(file_);
    const int index = Definitions::RecordIndex(type);
    int counter = kProgressEvery;
    bool someRead = false;
    for (int result = FirstRecord(type, *entry); result == kOk; result = NextRecord(type, *entry)) {
        someRead = true;
        if (counter == kProgressEvery) {
            const int answer = Tell(sink_, event_, EventKind::Progress, title, RelativePosition(cb, index));
            if (answer != Answer::GoOn)
                return answer;
            counter = 0;
        } else {
            ++counter;
        }
        bool sound = true;
        int answer = ReadRecord(type, *entry, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckKeyText(type, *entry, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckParent(type, parent, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckIdentifier(type, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckKeyCompose(type, *entry, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckDataFields(type, *entry, sound, true);
        if (sound && answer == Answer::GoOn)
            answer = CheckAltKeys(type, sound, true);
        if (answer != Answer::GoOn)
            return answer;
        if (!sound)
            ++problemRecords_;
    }
    if (cb->result != kNotFound && cb->result < kOk)
        return ReportStatusHere(knio_map_engine_status(cb->result));
    return CheckLastRecord(type, someRead);
}

short knRecordCkRbld::KeyLength(const knio_rec_entry& entry)
{
    const knio_file_block& block = *file_.FileBlock();
    int total = 0;
    for (int place = 0; place < entry.key_field_count; ++place) {
        const knio_fld_entry& field = block.Field(entry.first_field + place);
        if (field.type > FieldType::Combo)
            return kBadKey;
        total += knio_key_text_width(field);
    }
    if ((total == 0 && entry.key_field_count > 0) || total > kMaxKeyText)
        return kBadKey;
    keyLength_ = static_cast<short>(total);
    return Status::Ok;
}

short knRecordCkRbld::LoadFieldChecks(const knio_rec_entry& entry)
{
    fieldOptions_.clear();
    try {
        fieldOptions_.resize(entry.field_count);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    for (int place = 0; place < entry.field_count; ++place) {
        xio_fld_def definition{};
        if (const short status = knio_get_fld_def(
                file_.FileNumber(), static_cast<short>(entry.first_field + place), &definition, kFull))
            return status;
        fieldOptions_[place].FillFrom(definition);
    }
    return Status::Ok;
}

bool kn::check::ReadFailed(int result)
{
    return result < kOk && result != kNotFound;
}

short kn::check::UserDefinedParent(const knio_file_block& block, short type, const knio_rec_entry& entry)
{
    if (!mark::CustomFields(entry))
        return 0;
    const auto qualifies = [&](short candidate) {
        const knio_rec_entry& other = block.RecordType(candidate);
        if (mark::CustomFields(other) || other.key_field_count != entry.key_field_count)
            return false;
        for (int place = 0; place < entry.key_field_count; ++place) {
            const knio_fld_entry& mine = block.Field(entry.first_field + place);
            const knio_fld_entry& theirs = block.Field(other.first_field + place);
            if (mine.key_format != theirs.key_format || mine.uses_key_format != theirs.uses_key_format ||
                mine.key_part != theirs.key_part)
                return false;
        }
        return true;
    };
    for (short candidate = type - 1; candidate >= 1; --candidate)
        if (qualifies(candidate))
            return candidate;
    for (short candidate = block.control.record_types; candidate > type; --candidate)
        if (qualifies(candidate))
            return candidate;
    return 0;
}

int knRecordCkRbld::FindParentType(short type, const knio_rec_entry& entry, short& parent)
{
    parent = UserDefinedParent(*file_.FileBlock(), type, entry);
    return Answer::GoOn;
}

int knRecordCkRbld::FirstRecord(short type, const knio_rec_entry& entry)
{
    return ReadEntry(type, Move::First, entry.length);
}

int knRecordCkRbld::NextRecord(short type, const knio_rec_entry& entry)
{
    return ReadEntry(type, Move::Next, entry.length);
}

int knRecordCkRbld::CurrentRecord(short type, const knio_rec_entry& entry)
{
    return ReadEntry(type, Move::Current, entry.length);
}

// A key copy cut short leaves its entry more bytes than a record of the type holds, which the read stopped
// short of: the record's bytes lie at their end.
int knRecordCkRbld::ReadWhole(short type)
{
    if (storedLength_ <= readLength_ || storedLength_ > std::ssize(file_.FileBlock()->stored))
        return kOk;
    return ReadEntry(type, Move::Current, storedLength_);
}

// Reads the first, next or current record of the type, up to `room` bytes, and keeps what the entry says of
// it.
int knRecordCkRbld::ReadEntry(short type, Move move, int32_t room)
{
    knio_file_block& block = *file_.FileBlock();
    ixf_control_block* cb = block.engine.get();
    const int index = Definitions::RecordIndex(type);
    const auto read = move == Move::First ? ixf_first : move == Move::Next ? ixf_next : ixf_read_current;
    const int result = read(cb, index, block.stored.data(), room);
    if (result == kOk) {
        recordProblems_ = 0;
        keyText_ = CursorKey(cb, index);
        storedLength_ = cb->record_size;
        readLength_ = cb->length;
        identifier_ = cb->number;
    }
    return result;
}

// The walk and the index must agree about where the records end; a file where they do not needs a fix
// before anything else can be trusted, so the run stops whatever the sink says.
int knRecordCkRbld::CheckLastRecord(short type, bool someRead)
{
    ixf_control_block* cb = EngineOf(file_);
    const int index = Definitions::RecordIndex(type);
    const std::string lastRead = keyText_;
    const int result = ixf_last(cb, index, nullptr, 0);
    if (ReadFailed(result))
        return ReportStatusHere(knio_map_engine_status(result));
    const bool agree = someRead ? result == kOk && CursorKey(cb, index) == lastRead : result != kOk;
    if (agree)
        return Answer::GoOn;
    event_.SetKind(EventKind::LastRecordWrong);
    Report(type, 0, nullptr, nullptr);
    return Answer::Stop;
}

int knRecordCkRbld::ReadRecord(short type, const knio_rec_entry& entry, bool& sound, bool report)
{
    knio_file_block& block = *file_.FileBlock();
    bool problem = false;
    if (storedLength_ > entry.length) {
        problem = true;
    } else {
        // Every stored record is expanded whole: a packed one begins with a count, which is no sign of
        // damage.
        const size_t length = static_cast<size_t>(std::min<int32_t>(readLength_, entry.length));
        const short status =
            knio_expand_record(ByteView(block.stored).first(length), block.recordBuffers[type]);
        if (status == Status::Corrupt)
            problem = true;
        else if (status != Status::Ok)
            return ReportStatusHere(status);
    }
    if (!problem)
        return Answer::GoOn;
    sound = false;
    event_.SetKind(EventKind::CannotExpand);
    event_.SetFlag(0);
    return report ? Report(type, 0, nullptr, nullptr) : +Answer::GoOn;
}

// A changed byte can move where a key copy seems to end, and with it where the record's stored bytes seem to
// begin. The bytes as stored are the key text, a zero and the bytes read. An end mark changed into another
// byte runs the key on into the stored bytes up to their first zero: the mark stood at one place inside the
// key text, and the record's bytes begin after it. A byte of the key changed into the end mark cuts the key
// short: the rest of the key is the bytes read up to their first zero, the record's bytes begin after that
// zero, and the changed byte is whatever the fields make there. A place is taken when the bytes after it
// expand to a record whose fields make the key before it, and no other place does. The key text stays as
// read, so that the fix makes the key again from the fields and says so.
knRecordCkRbld::KeyEnd knRecordCkRbld::ReadPastKeyEnd(short type, const knio_rec_entry& entry)
{
    knio_file_block& block = *file_.FileBlock();
    Bytes& record = block.recordBuffers[type];
    if (readLength_ != storedLength_ || readLength_ > std::ssize(block.stored))
        return KeyEnd::NotFound;
    const size_t mark = keyText_.size();
    Bytes stored(keyText_.begin(), keyText_.end());
    stored.push_back(0);
    stored.insert(stored.end(), block.stored.begin(), block.stored.begin() + readLength_);
    const Bytes failed = record;
    const auto expandFrom = [&](size_t end) {
        const ByteView bytes = ByteView(stored).subspan(end + 1);
        if (std::ssize(bytes) > entry.length || knio_expand_record(bytes, record) != Status::Ok)
            return false;
        std::string made = MadeKey(type);
        if (made.size() != end)
            return false;
        // The byte that was changed into the end mark: the fields tell what it was.
        if (end > mark)
            made[mark] = '\0';
        return std::equal(made.begin(), made.end(), stored.begin());
    };
    const size_t rest =
        static_cast<size_t>(std::find(stored.begin() + mark + 1, stored.end(), 0) - stored.begin());
    std::optional<size_t> found;
    const size_t last = std::min(stored.size() - 1, static_cast<size_t>(keyLength_));
    for (size_t end = 1; end <= last; ++end) {
        if ((end >= mark && end != rest) || !expandFrom(end))
            continue;
        if (found) {
            record = failed;
            return KeyEnd::TwoPlaces;
        }
        found = end;
    }
    if (found && expandFrom(*found))
        return KeyEnd::Found;
    record = failed;
    return KeyEnd::NotFound;
}

int knRecordCkRbld::CheckKeyText(short type, const knio_rec_entry& entry, bool& sound, bool report)
{
    bool problem = false;
    for (size_t i = 0; i < keyText_.size() && !problem; ++i)
        problem = static_cast<int>(i) >= keyLength_ || (!IsPrintable(keyText_[i]) && keyText_[i] != '\r');
    if (!problem)
        return Answer::GoOn;
    sound = false;
    event_.SetKind(EventKind::CorruptKey);
    if (!report)
        return Answer::GoOn;
    bool keyFieldsSound = true;
    CheckKeyFields(type, entry, keyFieldsSound, false);
    event_.SetKind(EventKind::CorruptKey);
    event_.SetFlag(keyFieldsSound ? 1 : 0);
    if (keyFieldsSound)
        AddKeyLines(event_, type, true);
    return Report(type, 0, nullptr, nullptr);
}

int knRecordCkRbld::CheckParent(short type, short parent, bool& sound, bool report)
{
    if (parent == 0)
        return Answer::GoOn;
    ixf_control_block* cb = EngineOf(file_);
    // A read that fails tells nothing of the parent.
    const int found = ixf_find(cb, Definitions::RecordIndex(parent), keyText_.c_str(), 0, nullptr, 0);
    if (ReadFailed(found))
        return ReportStatusHere(knio_map_engine_status(found));
    if (found != kOk) {
        sound = false;
        event_.SetKind(EventKind::UserRecordWithoutData);
    }
    if (const int back = ixf_find(cb, Definitions::RecordIndex(type), keyText_.c_str(), 0, nullptr, 0))
        return ReportStatusHere(ReadFailed(back) ? knio_map_engine_status(back) : kBadKey);
    return !sound && report ? Report(type, 0, nullptr, nullptr) : +Answer::GoOn;
}

int knRecordCkRbld::CheckIdentifier(short type, bool& sound, bool report)
{
    if (identifier_ == 0)
        return Answer::GoOn;
    sound = false;
    event_.SetKind(EventKind::BadIdentifier);
    event_.SetText(std::to_string(identifier_));
    event_.SetFlag(0);
    const int answer = report ? Report(type, 0, nullptr, nullptr) : +Answer::GoOn;
    event_.SetText({});
    return answer;
}

int knRecordCkRbld::CheckKeyCompose(short type, const knio_rec_entry& entry, bool& sound, bool report)
{
    const knio_file_block& block = *file_.FileBlock();
    if (MadeKey(type) == keyText_) {
        if (report && keyText_.empty() && entry.key_field_count > 0 &&
            block.Field(entry.first_field).type != FieldType::Numeric) {
            event_.SetKind(EventKind::BlankPrimaryKey);
            return Report(type, 0, nullptr, nullptr);
        }
        return Answer::GoOn;
    }
    sound = false;
    event_.SetKind(EventKind::KeyNotComposed);
    if (!report)
        return Answer::GoOn;
    event_.SetFlag(0);
    AddKeyLines(event_, type, true);
    return Report(type, 0, nullptr, nullptr);
}

std::string knRecordCkRbld::MadeKey(short type) const
{
    return knio_build_record_key(file_.FileBlock(), type).substr(0, static_cast<size_t>(keyLength_));
}

int knRecordCkRbld::CheckFields(short type, const knio_rec_entry& entry, int first, int count, bool& sound,
                                bool report)
{
    for (int place = first; place < first + count; ++place) {
        const short number = static_cast<short>(entry.first_field + place);
        x_value_def value{};
        if (const short status = knio_get_field(file_.FileNumber(), type, number, &value))
            return ReportStatusHere(status);
        const int32_t kind = event_.Kind();
        if (file_.ValidateField(number, value, fieldOptions_[place], event_, nullptr, nullptr))
            continue;
        sound = false;
        if (!report) {
            event_.SetKind(kind);
            continue;
        }
        xio_fld_def definition{};
        if (const short status = knio_get_fld_def(file_.FileNumber(), number, &definition, kFull))
            return ReportStatusHere(status);
        // The report names the field as the run describes it, as it does the key fields.
        CopyText(definition.description, file_.Label(definition.description, definition.name, 25));
        if (const int answer = Report(type, number, &definition, &value))
            return answer;
    }
    return Answer::GoOn;
}

int knRecordCkRbld::CheckKeyFields(short type, const knio_rec_entry& entry, bool& sound, bool report)
{
    return CheckFields(type, entry, 0, entry.key_field_count, sound, report);
}

int knRecordCkRbld::CheckDataFields(short type, const knio_rec_entry& entry, bool& sound, bool report)
{
    return CheckFields(type, entry, 0, entry.field_count, sound, report);
}

int knRecordCkRbld::CheckAltKeys(short type, bool& sound, bool report)
{
    knio_file_block& block = *file_.FileBlock();
    ixf_control_block* cb = block.engine.get();
    std::string text;
    for (short key = 1; key <= block.control.keys; ++key) {
        if (!BuildsAltKey(block, key, type, text))
            continue;
        const knio_key_entry& entry = block.Key(key);
        int32_t number = 0;
        const Bytes& record = block.recordBuffers[type];
        if (entry.duplicates) {
            if (entry.serial_offset < 0 || entry.serial_offset + kSerialSize > std::ssize(record))
                number = 0;
            else
                std::memcpy(&number, record.data() + entry.serial_offset, kSerialSize);
        }
        if (!entry.duplicates || number != 0) {
            // The entry must lead back to this record: one that leads to another gives that record to a find.
            char owner[kMaxKeyText + 1] = {};
            const int found = ixf_find(cb, block.KeyIndex(key), text.c_str(), number, owner, kMaxKeyText);
            if (found == kOk &&
                std::string_view(owner, strnlen(owner, std::clamp(cb->length, 0, kMaxKeyText))) == keyText_) {
                if (!entry.duplicates)
                    file_.CountOwnEntry(key);
                continue;
            }
            if (ReadFailed(found))
                return ReportStatusHere(knio_map_engine_status(found));
        }
        xio_key_def definition{};
        knio_get_key_def(file_.FileNumber(), key, &definition, kFull);
        const std::string description = file_.Describe(definition.name, 50);
        event_.SetText(description.empty() ? Format("Alt key %d", key) : description);
        event_.SetKind(EventKind::AltKeyMissing);
        sound = false;
        const int answer = report ? Report(type, 0, nullptr, nullptr) : +Answer::GoOn;
        event_.SetText({});
        return answer;
    }
    return Answer::GoOn;
}

bool knRecordCkRbld::KeyFieldAt(short field, size_t position) const
{
    const knio_fld_entry& entry = file_.FileBlock()->Field(field);
    if (position >= static_cast<size_t>(keyLength_))
        return false;
    const size_t rest = std::min<size_t>(keyText_.size(), kMaxKeyText) - std::min(position, keyText_.size());
    if (entry.type == FieldType::Alpha || entry.type == FieldType::Phone)
        return position < keyText_.size() || rest > 0;
    return rest >= static_cast<size_t>(knio_key_text_width(entry));
}

// One line per key field: from the record's buffer, or decoded from the stored key text.
void knRecordCkRbld::AddKeyLines(knCkRbldEvent& event, short type, bool fromRecord)
{
    const knio_file_block& block = *file_.FileBlock();
    const knio_rec_entry& entry = block.RecordType(type);
    std::string_view rest = keyText_;
    for (int place = 0; place < entry.key_field_count; ++place) {
        const short number = static_cast<short>(entry.first_field + place);
        xio_fld_def definition{};
        knio_get_fld_def(file_.FileNumber(), number, &definition, kFull);
        const std::string label = file_.Label(definition.description, definition.name, 25);
        x_value_def value{};
        const size_t position = keyText_.size() - rest.size();
        if (fromRecord) {
            knio_get_field(file_.FileNumber(), type, number, &value);
        } else if (KeyFieldAt(number, position)) {
            knio_key_text_to_value(&block, rest, number, &value);
        } else {
            CopyText(value.alpha, "UNKNOWN");
            event.AddLine(label.c_str(), 0, value, 0);
            continue;
        }
        file_.ValueText(definition, value, number);
        event.AddLine(label.c_str(), definition.type, value, static_cast<uint8_t>(definition.hidden));
    }
}

int knRecordCkRbld::Report(short type, short field, const xio_fld_def* definition, x_value_def* value)
{
    ++recordProblems_;
    if (problemRecords_ == 0 && recordProblems_ == 1) {
        const int32_t kind = event_.Kind();
        xio_rec_def typeDefinition{};
        knio_get_rec_def(file_.FileNumber(), type, &typeDefinition, kFull);
        const std::string description = file_.Describe(typeDefinition.name, 25);
        event_.SetText2(description.empty() ? Format("record type %d", type) : description);
        event_.SetKind(EventKind::RecordTypeProblems);
        Sent();
        event_.SetKind(kind);
    }
    if (recordProblems_ == 1) {
        knCkRbldEvent keys(Phase::None, EventKind::RecordKeys, {}, {}, 0, 0, 0, 1);
        AddKeyLines(keys, type, false);
        if (const int answer = Send(sink_, keys))
            return answer;
    }
    if (definition && value) {
        file_.ValueText(*definition, *value, field);
        event_.SetNumber1(reinterpret_cast<intptr_t>(definition));
        event_.SetNumber2(reinterpret_cast<intptr_t>(value));
    }
    const int answer = Sent();
    event_.SetNumber1(0);
    event_.SetNumber2(0);
    event_.ClearLines();
    return answer;
}

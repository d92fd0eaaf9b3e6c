// The records of the dictionary index, as docs/data-file-format.md lays them out, are decoded by the data
// layer's own codecs; what a codec would silently cut or clamp is tested on the bytes first.
#include "filecheck/check.h"

#include "datafile/internal/file_block.h"
#include "datafile/marks.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace kn;
using namespace kn::check;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// Tests the dictionary stored in a data file's first index, stopping at the first problem. The
// control record comes first because its counts set the exact sizes of the header, record type and
// key tables. The decoded entries are then kept in members, against which the walk over the fields
// is measured. That walk reads the short and long field records side by side, re-encodes each long
// entry to compare it with the short one, and follows owners, offsets and item lists from field to
// field. A problem leaves its kind and text in the event and sometimes a damaged part, by which
// the repair picks its first attempt.
constexpr int kItemSectionBase = 1000;

// A text of that width that ends inside it, is not empty and is printable throughout.
bool SoundText(ByteView bytes, size_t at, size_t width)
{
    // The width must lie wholly inside the bytes, since strnlen below reads up to that many
    // characters.
    if (bytes.size() < at + width)
        return false;
    const char* text = reinterpret_cast<const char*>(bytes.data() + at);
    const size_t length = strnlen(text, width);
    // A length equal to the width means no zero was found inside it. A text of width 4 therefore
    // holds one to three characters.
    if (length == 0 || length == width)
        return false;
    return std::all_of(text, text + length, IsPrintable);
}

short WordAt(ByteView bytes, size_t at)
{
    return ByteReader(bytes).Seek(at).Read<short>();
}

bool Within(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool IsFlag(int value)
{
    return value == 0 || value == 1;
}

} // namespace

// Where the walk over the fields stands.
struct knDictCkRbld::Walk {
    // 0 means that no field has been taken yet; it matches neither owner kind, so the first field
    // always counts as a change of owner.
    int ownerKind = 0;
    int owner = 0;
    // Where the last field taken ends inside its owner's record, which is where the next field of
    // that owner must begin.
    int offset = 0;
    // This and fullIndex start one step short of the first section, so the first field's increment
    // reaches the limit and loads kFirstFullSection at index 0.
    int32_t fullSequence = kFirstFullSection - 1;
    int fullIndex = kFullFieldsPerSection;
    Bytes full;
};

// Both paths are kept as bare pointers, so the caller's strings must outlive the object. Without a
// data path, the checked path stands in for it.
knDictCkRbld::knDictCkRbld(const knCkRbldSink& sink, const char* path, const char* dataPath,
                           bool fileNameFlag, xio_request_fn request)
    : path_(path), dataPath_(dataPath ? dataPath : path), fileNameFlag_(fileNameFlag), request_(request),
      sink_(sink)
{}

// Check leaves the index open when the sink's answer ends it early, so the close happens here in
// that case.
knDictCkRbld::~knDictCkRbld()
{
    if (cb_)
        Close();
}

bool knDictCkRbld::Check()
{
    event_.SetPhase(Phase::Dictionary);
    event_.SetKind(EventKind::PhaseBegins);
    int answer = Send(sink_, event_);
    if (answer == Answer::GoOn)
        answer = Tell(sink_, event_, EventKind::Progress, "dictionary check", 0);
    // Open answers with the sink's word on a failure, so GoOn can come back with no index open.
    // The steps below therefore test cb_ as well as the answer.
    if (answer == Answer::GoOn)
        answer = Open();
    if (answer == Answer::GoOn && cb_ && !CheckRecords(cb_))
        answer = Send(sink_, event_);
    if (answer == Answer::GoOn && cb_)
        answer = Close();
    if (answer == Answer::GoOn) {
        event_.SetKind(EventKind::PhaseEnds);
        event_.SetText({});
        answer = Send(sink_, event_);
    }
    // An answer other than GoOn ends this phase, but only Stop makes the result false and so ends
    // the run.
    if (answer != Answer::GoOn)
        return answer != Answer::Stop;
    return Tell(sink_, event_, EventKind::Progress, "dictionary check", 100) != Answer::Stop;
}

int knDictCkRbld::Open()
{
    if (!ownBlock_) {
        // Allocated without throwing, so that lack of memory reaches the sink as a status like
        // other failures.
        ownBlock_.reset(new (std::nothrow) ixf_control_block{});
        if (!ownBlock_)
            return ReportStatus(Status::OutOfMemory, event_, sink_);
    }
    *ownBlock_ = {};
    result_ = ixf_open(ownBlock_.get(), path_, kExclusive, kUpdateAccess, nullptr);
    if (result_ == kOk) {
        cb_ = ownBlock_.get();
        return Answer::GoOn;
    }
    int32_t kind = OpenFailureKind(result_);
    // This result overrides the general mapping: the file is reported as having index damage, with
    // a text of its own.
    if (result_ == kBadKeyType) {
        kind = EventKind::IndexDamage;
        event_.SetText("invalid index type information");
    }
    ownBlock_.reset();
    event_.SetKind(kind);
    return Send(sink_, event_);
}

int knDictCkRbld::Close()
{
    if (!cb_) {
        event_.SetKind(EventKind::InternalError);
        return Send(sink_, event_);
    }
    // Cleared before the close, so that a failing close is not tried again by the destructor.
    cb_ = nullptr;
    // CheckRecords may have been handed a block that belongs to someone else. There is no own
    // block then, and closing only forgets the pointer, leaving the owner to close the engine.
    const short status = ownBlock_ && ownBlock_->state == 'O' ? knio_close_engine(ownBlock_.get()) : short{0};
    ownBlock_.reset();
    // What a repair wrote must have reached the file.
    closeFailed_ = status != Status::Ok;
    return closeFailed_ ? ReportStatus(status, event_, sink_) : +Answer::GoOn;
}

bool knDictCkRbld::Fail(int32_t kind, const char* text, int32_t part)
{
    // The part is set only when a caller names one; otherwise the value that CheckRecords reset
    // stays, and the repair goes on to the dictionary file. False is returned so that a test can
    // fail and report in one statement.
    if (part != NoneOrEntries)
        damaged_ = part;
    event_.SetKind(kind);
    event_.SetText(text);
    return false;
}

bool knDictCkRbld::Read(int32_t sequence, Bytes& bytes, size_t length, bool& exact)
{
    // Buffers are reused from one section to the next, so old contents are cleared before the
    // read.
    bytes.assign(length, 0);
    const int result =
        ixf_find(cb_, kDictionaryIndex, kSectionKey, sequence, bytes.data(), static_cast<int>(length));
    // Found and exact are told apart so that callers can report a missing record and one of the
    // wrong size as different kinds. Exact needs both the length delivered and the size stored to
    // equal the length asked for.
    exact = result == kOk && cb_->length == static_cast<int32_t>(length) &&
            cb_->record_size == static_cast<int32_t>(length);
    return result == kOk;
}

bool knDictCkRbld::CheckRecords(ixf_control_block* cb)
{
    // The block stays in cb_ after the return, for the repairs and the reads that follow.
    cb_ = cb;
    // A repair runs this again on the same object after changing the index, so everything from the
    // earlier pass is dropped first. Entries left over would shift the numbering of headers and
    // record types.
    headers_.clear();
    records_.clear();
    keys_.clear();
    names_.clear();
    damaged_ = NoneOrEntries;
    control_ = {};

    Bytes bytes;
    bool exact = false;
    if (!Read(kControlSection, bytes, kControlRecordSize, exact))
        return Fail(EventKind::DictionaryMissing, "File Record", ControlPart);
    if (!exact || !CheckControl(bytes))
        return Fail(EventKind::DictionaryCorrupt, "File Record", ControlPart);

    // The order matters: record types continue the field numbering where the headers end, and keys
    // are measured against the record types already decoded. The chain stops at the first table
    // that fails, so no later table is judged by unsound entries.
    if (!CheckEntries(kHeaderSection, control_.headers, kHeaderEntrySize, "Header Record",
                      &knDictCkRbld::CheckHeaders) ||
        !CheckEntries(kRecordSection, control_.record_types, kRecordEntrySize, "Record Def Record",
                      &knDictCkRbld::CheckRecordTypes) ||
        !CheckEntries(kKeySection, control_.keys, kKeyEntrySize, "Key Record", &knDictCkRbld::CheckKeys))
        return false;
    return CheckFields();
}

bool knDictCkRbld::CheckControl(ByteView bytes)
{
    if (!SoundText(bytes, 6, 4) || !SoundText(bytes, 10, 10) || !SoundText(bytes, 21, 21) ||
        !IsPrintable(static_cast<char>(bytes[20])))
        return false;
    // These counts are tested on the raw words, before decoding. Record types and keys also share
    // one limit, so two counts that each fit can still fail together. At least one field is
    // required, which the section arithmetic in CheckFields relies on.
    const int h = WordAt(bytes, 42), r = WordAt(bytes, 44), k = WordAt(bytes, 46), f = WordAt(bytes, 48);
    if (!Within(h, 0, kMaxHeaders) || !Within(r, 0, kMaxRecordTypesAndKeys) ||
        !Within(k, 0, kMaxRecordTypesAndKeys) || r + k > kMaxRecordTypesAndKeys || !Within(f, 1, kMaxFields))
        return false;
    return DecodeControlRecord(bytes, control_) == Status::Ok;
}

// A table of `count` entries, or no record at all when there are none.
bool knDictCkRbld::CheckEntries(int32_t sequence, int count, size_t size, const char* name,
                                bool (knDictCkRbld::*rules)(ByteView))
{
    Bytes bytes;
    bool exact = false;
    if (count == 0) {
        if (Read(sequence, bytes, 1, exact))
            return Fail(EventKind::DictionaryCorrupt, name);
        return true;
    }
    // The size follows from the control record's count, so a table with an entry too many or too
    // few is not exact.
    if (!Read(sequence, bytes, size * count, exact))
        return Fail(EventKind::DictionaryMissing, name);
    // The rules run only on a table of exact size, which lets them step through it entry by entry
    // without testing for a partial one.
    if (!exact || !(this->*rules)(bytes))
        return Fail(EventKind::DictionaryCorrupt, name);
    return true;
}

bool knDictCkRbld::CheckHeaders(ByteView bytes)
{
    // The number that the next header's first field must have. If the first header has 5 fields
    // from field 1, the second must begin at field 6; a gap or an overlap fails.
    int running = 1;
    for (size_t at = 0; at < bytes.size(); at += kHeaderEntrySize) {
        const ByteView entry = bytes.subspan(at, kHeaderEntrySize);
        const knio_head_entry header = DecodeHeaderEntry(entry);
        if (!SoundText(entry, 0, 26) || header.first_field != running ||
            !Within(header.field_count, 1, control_.fields) || !Within(header.length, 1, kMaxRecordLength) ||
            !IsFlag(mark::Audited(header)) || !IsFlag(header.hidden) || !Within(header.display_mode, 0, 3) ||
            !Within(header.word_38, 0, 2) || !IsFlag(mark::CustomFields(header)) || !IsFlag(header.word_44))
            return false;
        running += header.field_count;
        headers_.push_back(header);
    }
    return true;
}

bool knDictCkRbld::CheckRecordTypes(ByteView bytes)
{
    // Record types follow the headers in the field numbering. With headers of 5 and 3 fields, the
    // first record type must begin at field 9.
    int running = 1;
    for (const knio_head_entry& header : headers_)
        running += header.field_count;
    for (size_t at = 0; at < bytes.size(); at += kRecordEntrySize) {
        const ByteView entry = bytes.subspan(at, kRecordEntrySize);
        const knio_rec_entry type = DecodeRecordEntry(entry);
        // Key and data parts must add up in both fields and bytes. A type of 10 fields with 3 key
        // fields must count 7 data fields, and one of length 200 with a key of 20 must have a data
        // length of 180. Only a type with the custom-fields mark may have no data part.
        const int keyFields = type.key_field_count;
        const bool userDefined = mark::CustomFields(type) == 1;
        if (!SoundText(entry, 0, 26) || !SoundText(entry, 26, 26) ||
            !Within(type.words_56[0], 0, keyFields) || !Within(type.words_56[1], 0, keyFields) ||
            !IsFlag(mark::KeepsNotes(type)) || !IsFlag(mark::Audited(type)) ||
            !IsFlag(mark::HasAttachments(type)) || !IsFlag(type.hidden) ||
            !Within(type.display_mode, 0, 15) || !Within(type.word_70, 0, 3) ||
            !IsFlag(mark::CustomFields(type)) || type.first_field != running ||
            !Within(type.field_count, 1, control_.fields) || !Within(keyFields, 1, control_.fields) ||
            keyFields < type.words_56[0] || keyFields < type.words_56[1] ||
            mark::DataFieldCount(type) != type.field_count - keyFields ||
            (mark::DataFieldCount(type) < 1 && !userDefined) || !Within(type.length, 1, kMaxRecordLength) ||
            !Within(type.key_length, 1, type.length) || type.data_length != type.length - type.key_length ||
            (type.data_length <= 0 && !userDefined))
            return false;
        running += type.field_count;
        records_.push_back(type);
    }
    return true;
}

bool knDictCkRbld::CheckKeys(ByteView bytes)
{
    // All keys are decoded before any is tested, because the rule on serial numbers below looks at
    // the other keys, later ones included.
    for (size_t at = 0; at < bytes.size(); at += kKeyEntrySize)
        keys_.push_back(DecodeKeyEntry(bytes.subspan(at, kKeyEntrySize)));
    for (size_t at = 0; at < bytes.size(); at += kKeyEntrySize) {
        const knio_key_entry& key = keys_[at / kKeyEntrySize];
        // The record type is tested before its fields are measured against it.
        if (!SoundText(bytes.subspan(at, kKeyEntrySize), 0, 51) ||
            !Within(key.record_type, 1, control_.record_types))
            return false;
        const knio_rec_entry& type = records_[key.record_type - 1];
        if (mark::CustomFields(type) != 0 || !Within(key.key_field_count, 1, kMaxKeyFields) ||
            key.key_field_count < key.word_83 || key.word_83 < 0 ||
            !Within(key.word_85, 0, key.key_field_count))
            return false;
        // Used places must name fields of the key's own record type, and unused places must be 0.
        // For a type whose 5 fields begin at field 11, the numbers 11 to 15 pass.
        for (int place = 0; place < kMaxKeyFields; ++place) {
            const int field = key.key_fields[place];
            if (place < key.key_field_count
                    ? !Within(field, type.first_field, type.first_field + type.field_count - 1)
                    : field != 0)
                return false;
        }
        for (const short word :
             {key.skip_blank, key.duplicates, key.word_91, key.inactive, key.word_95, key.word_103})
            if (!IsFlag(word))
                return false;
        if (key.duplicates == 0 && key.serial_offset != 0)
            return false;
        // A duplicate key's serial number must end at the end of the record or where another key's
        // serial begins. With two such keys on a record of length L, serials at L - 2 *
        // kSerialSize and L - kSerialSize both pass: the first ends where the second begins, the
        // second ends the record.
        if (key.duplicates == 1 && type.length != key.serial_offset + kSerialSize &&
            std::none_of(keys_.begin(), keys_.end(), [&](const knio_key_entry& other) {
                return other.serial_offset == key.serial_offset + kSerialSize;
            }))
            return false;
    }
    return true;
}

bool knDictCkRbld::CheckFields()
{
    const int fields = control_.fields;
    try {
        names_.assign(fields, {});
    } catch (const std::bad_alloc&) {
        return Fail(EventKind::LowLevel, "3802");
    }
    Walk walk;

    // The item lists lie after the other records of the index; the first of them is expected first.
    expectedItems_ = 0;
    int result = ixf_find(cb_, kDictionaryIndex, kSectionKey, 0, nullptr, 0);
    // Steps past the records numbered below 1000. With no item list in the index, expectedItems_
    // ends below 1000, which the last test of this method accepts.
    while (result >= kOk && cb_->number < kItemSectionBase) {
        result = ixf_next(cb_, kDictionaryIndex, nullptr, 0);
        if (result == kOk)
            expectedItems_ = cb_->number;
    }

    // Rounds up: one full section's worth of fields gives one section, and one field more gives
    // two. The last section is read at the size of the fields left, so surplus bytes there are
    // noticed.
    const int sections = (fields - 1) / kPackedFieldsPerSection + 1;
    for (int section = 0; section < sections; ++section) {
        const int first = section * kPackedFieldsPerSection + 1;
        const int last = std::min(first + kPackedFieldsPerSection - 1, fields);
        Bytes packed;
        bool exact = false;
        if (!Read(section + kFirstPackedSection, packed, size_t(last - first + 1) * kPackedFieldSize, exact))
            return Fail(EventKind::DictionaryMissing, "Short Field Record(s)", ShortFields);
        if (!exact)
            return Fail(EventKind::DictionaryCorrupt, "Short Field Record(s)");
        for (int number = first; number <= last; ++number)
            if (!CheckField(
                    walk, number,
                    ByteView(packed).subspan(size_t(number - first) * kPackedFieldSize, kPackedFieldSize)))
                return false;
    }
    // FieldRulesHold tests that an owner is filled only when the next owner begins, so the last
    // owner has to be tested here.
    if (!OwnerFilled(walk))
        return Fail(EventKind::DictionaryCorrupt, "Long Field Record(s)");
    // Each list read moves the expected number on to the next record, or to 0 at the end of the
    // index. A number still in the list range here belongs to a list that no choice field claimed.
    if (expectedItems_ >= kItemSectionBase)
        return Fail(EventKind::DictionaryCorrupt, "Alpha Field Record(s)", ItemLists);
    return true;
}

// The owner's record is filled exactly; a record type's may end before the serial numbers of its keys.
bool knDictCkRbld::OwnerFilled(const Walk& walk) const
{
    // Headers have no keys and so no serial numbers after their fields, which leaves the exact
    // length as the only sound end.
    if (walk.ownerKind == OwnerKind::Header)
        return walk.offset == headers_[walk.owner - 1].length;
    if (walk.ownerKind != OwnerKind::Record)
        return true;
    const int recordType = walk.owner;
    return walk.offset == records_[recordType - 1].length ||
           std::any_of(keys_.begin(), keys_.end(), [&](const knio_key_entry& key) {
               return key.record_type == recordType && key.serial_offset == walk.offset;
           });
}

bool knDictCkRbld::IsKeyField(int recordType, int number) const
{
    // Covers the keys of the key table only; the leading key fields of the record type itself are
    // tested apart by the caller. CheckKeys has already bounded key_field_count, so the search
    // stays inside the array.
    return std::any_of(keys_.begin(), keys_.end(), [&](const knio_key_entry& key) {
        return key.record_type == recordType &&
               std::find(key.key_fields, key.key_fields + key.key_field_count, number) !=
                   key.key_fields + key.key_field_count;
    });
}

bool knDictCkRbld::CheckField(Walk& walk, int number, ByteView packed)
{
    // Long sections hold a different number of fields from short ones, so they advance at their
    // own pace here. With N to a section and N + 3 fields in all, field N + 1 loads the second
    // section, and 3 entries are expected in it.
    if (++walk.fullIndex >= kFullFieldsPerSection) {
        walk.fullIndex = 0;
        ++walk.fullSequence;
        const int left = control_.fields - number + 1;
        const size_t length = left > kFullFieldsPerSection ? kFullFieldsPerSection * kFullFieldSize
                                                           : size_t(left) * kFullFieldSize;
        bool exact = false;
        if (!Read(walk.fullSequence, walk.full, length, exact))
            return Fail(EventKind::DictionaryMissing, "Long Field Record(s)");
        if (!exact)
            return Fail(EventKind::DictionaryCorrupt, "Long Field Record(s)");
    }
    const ByteView full =
        ByteView(walk.full).subspan(size_t(walk.fullIndex) * kFullFieldSize, kFullFieldSize);
    const knio_fld_entry field = DecodeFullField(full);
    // The short entry must be byte for byte what the codec makes of the long one. The same
    // derivation lets RebuildShortFieldRecords restore lost short records from the long ones.
    const Bytes expected = EncodePackedField(field);
    if (!std::equal(expected.begin(), expected.end(), packed.begin(), packed.end()) ||
        !FieldRulesHold(walk, number, field, full))
        return Fail(EventKind::DictionaryCorrupt, "Long Field Record(s)");
    // Comes last because the list is judged by the field's item count and list size, which should
    // first have passed the rules.
    return CheckItemList(walk, number, field);
}

bool knDictCkRbld::FieldRulesHold(Walk& walk, int number, const knio_fld_entry& field, ByteView full)
{
    // Names and their first seven characters.
    if (!SoundText(full, 0, 8) || !SoundText(full, 8, 26))
        return false;
    std::array<char, 8>& name = names_[number - 1];
    // Zeroed first, so the seven characters copied next are followed by a zero and shorter names
    // compare correctly.
    name = {};
    std::memcpy(name.data(), field.name, strnlen(field.name, 7));
    // Names must differ across the whole file, not just within one owner.
    for (int earlier = 0; earlier < number - 1; ++earlier)
        if (std::strncmp(names_[earlier].data(), name.data(), 7) == 0)
            return false;

    // The local names differ from the entry's: `width` is the entry's length, while `length` is
    // its storage, the bytes that the field takes up in the record and by which the offset
    // advances.
    const int type = field.type, width = field.length, length = field.storage;
    const bool longText = type == FieldType::Alpha && field.long_text;
    if (!Within(type, 0, 9))
        return false;
    if (type == FieldType::Alpha) {
        // A long text of the most characters is stored with its NUL.
        if (longText ? !Within(length, 1, kMaxLongText + 1)
                     : (!Within(length, 1, kAlphaLength) || !Within(width, 1, length)))
            return false;
    } else if (type == FieldType::Numeric || type == FieldType::SocialSecurity || IsChoice(type)) {
        if (length != 1 && length != 2 && length != 4 && length != 8)
            return false;
    } else if (type == FieldType::YesNo && length != 1) {
        return false;
    } else if ((type == FieldType::Date || type == FieldType::Time) && length != 4) {
        return false;
    }
    // Numeric fields need a digit count. The other types apart from alpha must leave the width at
    // 0, and alpha widths were dealt with above.
    if (type == FieldType::Numeric ? !Within(width, 1, kMaxDigits) : (type != FieldType::Alpha && width != 0))
        return false;
    if (field.display_length == 0)
        return false;
    // Owner kinds may only move forward, headers before record types, so a header field after a
    // record type's field fails.
    if (!Within(field.owner_kind, OwnerKind::Header, OwnerKind::Record) || field.owner_kind < walk.ownerKind)
        return false;
    if (IsChoice(type) && field.items > MaxItems(static_cast<short>(type)))
        return false;

    // Owners follow each other, from their first field on.
    const bool kindChanged = field.owner_kind != walk.ownerKind;
    const bool ownerChanged = kindChanged || field.owner != walk.owner;
    if (kindChanged) {
        // The first field of all must be number 1. When the walk passes from headers to record
        // types, the number must be the one after the last header's last field, so the headers
        // cannot break off early.
        const int expected =
            walk.ownerKind == 0 ? 1 : headers_.back().first_field + headers_.back().field_count;
        if (number != expected)
            return false;
    }
    // Owners are numbered from 1 within each kind and none is skipped: after header 2 comes header
    // 3, or record type 1.
    if (ownerChanged && field.owner != (kindChanged ? 1 : walk.owner + 1))
        return false;
    const int owners = field.owner_kind == OwnerKind::Header ? std::ssize(headers_) : std::ssize(records_);
    // Must precede the lookups below, which index the tables by owner number.
    if (!Within(field.owner, 1, owners))
        return false;
    if (ownerChanged) {
        const int first = field.owner_kind == OwnerKind::Header ? headers_[field.owner - 1].first_field
                                                                : records_[field.owner - 1].first_field;
        // A new owner starts at the field its entry names, at offset 0, and only once the previous
        // owner is filled. The walk still describes that previous owner here.
        if (number != first || field.offset != 0 || (walk.ownerKind != 0 && !OwnerFilled(walk)))
            return false;
        walk.offset = 0;
    } else if (field.offset != walk.offset) {
        return false;
    }

    if (field.owner_kind == OwnerKind::Record) {
        const knio_rec_entry& owner = records_[field.owner - 1];
        // The key fields lead a record type, and exactly those carry the key mark. With 3 key
        // fields from field 11 on, 11 to 13 must be marked and 14 must not.
        const bool keyPlace = number - owner.first_field < owner.key_field_count;
        if ((mark::KeyField(field) != 0) != keyPlace)
            return false;
        // A long text may serve neither in the record's own key nor in an alternate key.
        if (longText && (keyPlace || IsKeyField(field.owner, number)))
            return false;
    }
    // The walk moves on only after every rule has held, since the tests above compare with the
    // field before. A field at offset 0 that takes 4 bytes makes the owner's next field start at
    // 4.
    walk.offset = field.offset + length;
    walk.ownerKind = field.owner_kind;
    walk.owner = field.owner;
    return true;
}

bool knDictCkRbld::CheckItemList(Walk&, int number, const knio_fld_entry& field)
{
    // No list is expected here. Should the index hold one anyway, it shows up as a wrong number at
    // the next choice field or as the list left over at the end.
    if (!IsChoice(field.type) || field.items < 1)
        return true;
    Bytes items;
    bool exact = false;
    if (!Read(ItemSection(number), items, static_cast<size_t>(field.list_size), exact))
        return Fail(EventKind::DictionaryMissing, "Alpha Field Record(s)", ItemLists);
    // Lists must come in field order with no stray one between them. Each item is a code and a
    // description, both ended by a zero, so 3 items need exactly 6 zeros.
    if (!exact || cb_->number != expectedItems_ ||
        std::count(items.begin(), items.end(), 0) != 2 * field.items)
        return Fail(EventKind::DictionaryCorrupt, "Alpha Field Record(s)", ItemLists);
    // Relies on the index still standing at the list just read, so no other read may come between.
    // The next record's number is what the next choice field must find.
    const int result = ixf_next(cb_, kDictionaryIndex, nullptr, 0);
    expectedItems_ = result == kOk ? cb_->number : 0;
    return true;
}

// The record rebuild of a fix: every record of the repaired copy moved, field by field, into the new file
// with its notes and links. Each record is checked twice: a silent pass repairs what it can and writes, and
// only when it found something does a reporting pass repeat the checks so that the report tells each finding
// and each replacement. A record that cannot be made sound is listed with all its fields and kept, as
// stored, in the rejects file.

#include "base/errors.h"
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/work_files.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "filecheck/check.h"
#include "filecheck/detail/alt_key.h"
#include "filecheck/detail/carried_values.h"
#include "filecheck/rebuild.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

constexpr int kProgressEvery = 10;
constexpr int32_t kLinksNumberOffset = 49;

ixf_control_block* EngineOf(const knCkRbldFile& file)
{
    return file.FileBlock()->engine.get();
}

// Whether the write that just failed found the disk full.
bool DiskFull()
{
    return GetLastError() == ERROR_DISK_FULL || x_io_status() == IoStatus::DiskFull;
}

// Whether two values of a field of that type are the same.
bool SameValue(short type, const x_value_def& one, const x_value_def& other)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Phone: return std::strcmp(one.alpha, other.alpha) == 0;
    case FieldType::YesNo: return one.yes_no == other.yes_no;
    case FieldType::Date: return one.date == other.date;
    case FieldType::Time: return one.time == other.time;
    // Bytes that hold no number equal nothing, themselves included, yet they are the same value.
    default: return one.num == other.num || (std::isnan(one.num) && std::isnan(other.num));
    }
}

// A line for every field of the record in the type's buffer, as the report lists a record.
void AddFieldLines(knCkRbldFile& file, short type, knCkRbldEvent& event)
{
    const knio_rec_entry& entry = file.FileBlock()->RecordType(type);
    for (short field = entry.first_field; field < entry.first_field + entry.field_count; ++field) {
        xio_fld_def definition{};
        x_value_def value{};
        if (knio_get_fld_def(file.FileNumber(), field, &definition, kFull) != Status::Ok ||
            knio_get_field(file.FileNumber(), type, field, &value) != Status::Ok)
            continue;
        file.ValueText(definition, value, field);
        event.AddLine(file.Label(definition.description, definition.name, 25).c_str(), definition.type, value,
                      static_cast<uint8_t>(definition.hidden));
    }
}

// Notes end before their first character that is neither printable nor a line break. Lists of links keep
// their separators, and go whole for any other such character.
bool BadNoteCharacter(char c)
{
    return !IsPrintable(c) && c != '\r';
}

bool BadLinkCharacter(char c)
{
    return BadNoteCharacter(c) && c != '\0';
}

// 1 when one record alone of the index is stored under `key`, 0 when none or more are, or the failure of a
// read, which tells neither; the index's place is kept.
int OneRecordUnder(ixf_control_block* cb, int index, const std::string& key)
{
    const ixf_cursor walk = cb->cursors[index];
    const auto read = [](int result) { return result == kOk || result == kBufferTooShort; };
    const auto failed = [](int result) {
        return result < kOk && result != kNotFound && result != kBufferTooShort;
    };
    int one = ixf_find(cb, index, key.c_str(), 0, nullptr, 0);
    if (read(one)) {
        const int next = ixf_next(cb, index, nullptr, 0);
        one = failed(next) ? next : next == kNotFound || (read(next) && key != cb->cursors[index].KeyText());
    } else if (!failed(one)) {
        one = 0;
    }
    cb->cursors[index] = walk;
    return one;
}

// The number that a dropped record is filed under in the rejects file: its own, while every entry of its key
// there has a lower one. A record that the rejects phase could not put back, or what is left of one, may hold
// its key and number already: the dropped one then goes after every entry of the key, under the number after
// the highest of theirs, so that both are kept and neither is read with a segment of the other. kOk, or the
// failure of a read; an entry under the highest number of all leaves none after it.
int FreeNumber(ixf_control_block* rejects, int index, const std::string& key, int32_t& number)
{
    constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();
    const auto failed = [](int result) {
        return result < kOk && result != kNotFound && result != kBufferTooShort;
    };
    int result = ixf_find(rejects, index, key.c_str(), kHighest, nullptr, 0);
    if (result == kOk)
        return kDamagedTree;
    if (failed(result))
        return result;
    // The last entry before the place of that number, as the walk back tells its record.
    result =
        result == kNotFound ? ixf_last(rejects, index, nullptr, 0) : ixf_prev(rejects, index, nullptr, 0);
    if (failed(result))
        return result;
    const ixf_cursor& place = rejects->cursors[index];
    if (result == kNotFound || place.found_index != index || key != place.KeyText() || place.number < number)
        return kOk;
    if (place.number == kHighest)
        return kDamagedTree;
    number = place.number + 1;
    return kOk;
}

} // namespace

knRecordRbld::knRecordRbld(const knCkRbldSink& sink, DescriptionFn describe, knCkRbldFile& oldFile,
                           knCkRbldFile& newFile, std::string& rejectsPath)
    : old_(oldFile), new_(newFile), rejectsPath_(rejectsPath), describe_(describe), sink_(sink)
{}

knRecordRbld::~knRecordRbld()
{
    if (rejects_ && rejects_->state == 'O')
        knio_close_engine(rejects_.get());
}

bool knRecordRbld::Rebuild()
{
    event_.SetKind(EventKind::PhaseBegins);
    bool result = false;
    if (CopyEnded(Send(sink_, event_), result) || CopyEnded(RebuildAll(), result))
        return result;
    event_.SetKind(EventKind::PhaseEnds);
    return !FilledPhaseStops(Send(sink_, event_), [] { return +Answer::GoOn; });
}

int knRecordRbld::RebuildAll()
{
    xio_file_def oldDef{};
    xio_file_def newDef{};
    if ((status_ = knio_get_def(old_.FileNumber(), &oldDef)) != Status::Ok ||
        (status_ = knio_get_def(new_.FileNumber(), &newDef)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    for (short type = newDef.record_types + 1; type <= oldDef.record_types; ++type) {
        const int first = ixf_first(EngineOf(old_), datafile::Definitions::RecordIndex(type), nullptr, 0);
        if (first >= kOk) {
            Tell(sink_, event_, EventKind::DictionaryRebuilt,
                 "Critical error occured. File has more record types than defined in '.dct' file.");
            return Answer::Stop;
        }
        // A failed read tells nothing: the type may hold records that the new file has no place for.
        if (first != kNotFound)
            return StopAfter(knio_map_engine_status(first), event_, sink_);
    }

    knRecordCkRbld oldChecker(sink_, nullptr, describe_, old_);
    knRecordCkRbld newChecker(sink_, nullptr, describe_, new_);
    oldChecker.Event().SetPhase(Phase::RecordRebuild);
    newChecker.Event().SetPhase(Phase::RecordRebuild);
    oldChecker_ = &oldChecker;
    newChecker_ = &newChecker;
    carried_.clear();
    rekeyed_.clear();

    // The old file is read at the lowest version, so that its records are taken as they are stored.
    knio_file_block& block = *old_.FileBlock();
    char version[sizeof block.control.version];
    std::memcpy(version, block.control.version, sizeof version);
    CopyText(block.control.version, "0.0.1");
    int answer = Answer::GoOn;
    for (short type = 1; type <= std::min(oldDef.record_types, newDef.record_types) && answer == Answer::GoOn;
         ++type)
        answer = RebuildType(type);
    std::memcpy(block.control.version, version, sizeof version);
    oldChecker_ = nullptr;
    newChecker_ = nullptr;
    // What went with no record is kept in the rejects file and told with its text, so that it can be typed in
    // again.
    if (answer == Answer::GoOn) {
        knNoteCkRbld notes(sink_, describe_, old_);
        notes.SetPhase(Phase::RecordRebuild);
        answer = notes.ReportNotCarried(
            [this](int32_t number, const std::string& ownerKey) {
                return carried_.contains({ownerKey, number});
            },
            [this](int32_t number) { return KeepAttachment(number); });
    }
    if (answer == Answer::GoOn)
        answer = ReportNamedButLost();

    if (rejects_ && knio_close_engine(rejects_.get()) != Status::Ok && answer == Answer::GoOn)
        answer = StopAfter(Status::IoError, event_, sink_);
    rejects_.reset();
    return answer;
}

int knRecordRbld::RebuildType(short type)
{
    typeHeadingSent_ = false;
    const knio_rec_entry* oldEntry = nullptr;
    const knio_rec_entry* newEntry = nullptr;
    if ((status_ = knio_get_rec_entry(old_.FileBlock(), type, &oldEntry)) != Status::Ok ||
        (status_ = knio_get_rec_entry(new_.FileBlock(), type, &newEntry)) != Status::Ok ||
        (status_ = oldChecker_->KeyLength(*oldEntry)) != Status::Ok ||
        (status_ = newChecker_->LoadFieldChecks(*newEntry)) != Status::Ok)
        return StopAfter(status_, event_, sink_);

    xio_rec_def definition{};
    knio_get_rec_def(old_.FileNumber(), type, &definition, kFull);
    const std::string described = old_.Describe(definition.name, 25);
    const std::string name = described.empty() ? Format("record type %d", type) : described;
    const std::string title = described.empty() ? name : Format("%s record", described.c_str());
    short parent = 0;
    if (const int answer = newChecker_->FindParentType(type, *newEntry, parent))
        return answer;
    MapFields(*oldEntry, *newEntry);

    ixf_control_block* cb = EngineOf(old_);
    const int index = datafile::Definitions::RecordIndex(type);
    long saved = 0;
    long counter = 0;
    int result = oldChecker_->FirstRecord(type, *oldEntry);
    if (result == kOk)
        if (const int answer = CheckKeysCarried(type, *oldEntry, name))
            return answer;
    const auto rebuild = [&] {
        bool drop = false;
        const int answer = RebuildRecord(type, *oldEntry, *newEntry, parent, drop);
        if (answer != Answer::GoOn || drop || putOff_)
            return answer;
        ++saved;
        for (const size_t lost : lost_)
            ++(carries_[lost].newField == 0 ? carries_[lost].dropped : carries_[lost].cut);
        return answer;
    };
    later_.clear();
    walking_ = true;
    for (; result == kOk; result = oldChecker_->NextRecord(type, *oldEntry)) {
        if (counter++ % kProgressEvery == 0) {
            ixf_get_position(cb, index);
            const int answer = Tell(sink_, event_, EventKind::Progress, title,
                                    static_cast<short>(std::clamp(cb->rel_position, 0, 100)));
            if (answer != Answer::GoOn)
                return answer;
        }
        const ixf_cursor at = cb->cursors[index];
        if (const int answer = rebuild())
            return answer;
        if (putOff_)
            later_.push_back(at);
    }
    walking_ = false;
    // A read error is no end: the rest of the records would be lost unseen. Nor is an end before the last
    // record of the index.
    if (result != kNotFound)
        return StopAfter(knio_map_engine_status(result), event_, sink_);
    if (const int answer = oldChecker_->CheckLastRecord(type, counter > 0))
        return answer;
    for (const ixf_cursor& at : later_) {
        cb->cursors[index] = at;
        if ((result = oldChecker_->CurrentRecord(type, *oldEntry)) != kOk)
            return StopAfter(knio_map_engine_status(result), event_, sink_);
        if (const int answer = rebuild())
            return answer;
    }
    if (saved > 0) {
        knCkRbldEvent line(
            Phase::None, EventKind::FreeText,
            Format("%6ld %s %s examined/saved", saved, name.c_str(), saved == 1 ? "record" : "records"), {},
            0, 0, 0, 1);
        if (const int answer = Send(sink_, line))
            return answer;
    }
    return ReportLosses(name);
}

void knRecordRbld::MapFields(const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry)
{
    const knio_file_block& oldBlock = *old_.FileBlock();
    const knio_file_block& newBlock = *new_.FileBlock();
    carries_.clear();
    for (short field = oldEntry.first_field; field < oldEntry.first_field + oldEntry.field_count; ++field)
        carries_.push_back({.oldField = field});
    for (short number = newEntry.first_field; number < newEntry.first_field + newEntry.field_count;
         ++number) {
        const knio_fld_entry& field = newBlock.Field(number);
        auto match = std::ranges::find_if(carries_, [&](const Carry& carry) {
            return TextOf(oldBlock.Field(carry.oldField).name) == TextOf(field.name);
        });
        // A key field that was renamed is taken by its place.
        const int place = number - newEntry.first_field;
        if (match == carries_.end() && mark::KeyField(field) &&
            oldEntry.key_field_count == newEntry.key_field_count && place < oldEntry.field_count)
            match = carries_.begin() + place;
        if (match != carries_.end() && match->newField == 0)
            match->newField = number;
    }
    sameLayout_ = std::ranges::all_of(carries_, [&](const Carry& carry) {
        if (carry.newField == 0)
            return false;
        const knio_fld_entry& from = oldBlock.Field(carry.oldField);
        const knio_fld_entry& to = newBlock.Field(carry.newField);
        return from.type == to.type && from.length == to.length && from.decimals == to.decimals &&
               from.long_text == to.long_text && from.storage == to.storage;
    });
}

int knRecordRbld::CheckKeysCarried(short type, const knio_rec_entry& oldEntry, const std::string& name)
{
    const knio_file_block& oldBlock = *old_.FileBlock();
    for (const Carry& carry : carries_) {
        const auto isKeyOf = [&](const knio_key_entry& key) {
            const short* end = key.key_fields + std::clamp<int>(key.key_field_count, 0, kMaxKeyFields);
            return !key.inactive && key.record_type == type &&
                   std::find(key.key_fields, end, carry.oldField) != end;
        };
        if (carry.newField != 0 || (carry.oldField - oldEntry.first_field >= oldEntry.key_field_count &&
                                    std::ranges::none_of(oldBlock.keys, isKeyOf)))
            continue;
        const std::string field(TextOf(oldBlock.Field(carry.oldField).name));
        Tell(sink_, event_, EventKind::DictionaryRebuilt,
             Format("Key field %s of %s records is not in '.dct' file", field.c_str(), name.c_str()));
        Tell(sink_, event_, EventKind::DictionaryRebuilt, "Attempt failed");
        return Answer::Stop;
    }
    return Answer::GoOn;
}

void knRecordRbld::NoteLosses(short type)
{
    lost_.clear();
    if (sameLayout_)
        return;
    const knio_file_block& oldBlock = *old_.FileBlock();
    const knio_file_block& newBlock = *new_.FileBlock();
    for (size_t at = 0; at < carries_.size(); ++at) {
        const Carry& carry = carries_[at];
        x_value_def old{};
        x_value_def carried{};
        const knio_fld_entry& from = oldBlock.Field(carry.oldField);
        if (knio_get_field(old_.FileNumber(), type, carry.oldField, &old) != Status::Ok ||
            IsEmptyValue(from, old))
            continue;
        if (carry.newField == 0 ||
            (knio_get_field(new_.FileNumber(), type, carry.newField, &carried) == Status::Ok &&
             !CarriedWhole(from, old, newBlock.Field(carry.newField), carried)))
            lost_.push_back(at);
    }
}

// A line for each field whose values the new file could not hold whole.
int knRecordRbld::ReportLosses(const std::string& name)
{
    const knio_file_block& oldBlock = *old_.FileBlock();
    for (const Carry& carry : carries_) {
        const std::string field(TextOf(oldBlock.Field(carry.oldField).name));
        for (const auto& [count, text] :
             {std::pair{carry.dropped, "%6ld %s %s: %s not in '.dct' file, value dropped"},
              std::pair{carry.cut, "%6ld %s %s: %s value cut to fit '.dct' file"}}) {
            if (count == 0)
                continue;
            knCkRbldEvent line(
                Phase::None, EventKind::FreeText,
                Format(text, count, name.c_str(), count == 1 ? "record" : "records", field.c_str()), {}, 0, 0,
                0, 1);
            if (const int answer = Send(sink_, line))
                return answer;
        }
    }
    return Answer::GoOn;
}

int knRecordRbld::RebuildRecord(short type, const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry,
                                short parent, bool& drop)
{
    recordSound_ = decompressed_ = keySound_ = true;
    notesCut_ = linksDropped_ = putOff_ = false;
    recordHeadingSent_ = false;
    dropReason_.clear();
    const short oldFile = old_.FileNumber();
    const short newFile = new_.FileNumber();

    // A record that cannot be expanded leaves empty fields, not those of the record before it.
    knio_clr_record(oldFile, type);
    int answer = oldChecker_->ReadRecord(type, oldEntry, decompressed_, false);
    // Bytes read from the wrong place may expand all the same, to fields that do not make the key.
    auto keyEnd = knRecordCkRbld::KeyEnd::NotFound;
    if (answer == Answer::GoOn && (!decompressed_ || oldChecker_->MadeKey(type) != oldChecker_->KeyText())) {
        if (const int result = oldChecker_->ReadWhole(type); result < kOk)
            return StopAfter(knio_map_engine_status(result), event_, sink_);
        keyEnd = oldChecker_->ReadPastKeyEnd(type, oldEntry);
    }
    if (keyEnd == knRecordCkRbld::KeyEnd::Found)
        decompressed_ = true;
    if (answer == Answer::GoOn)
        answer = oldChecker_->CheckKeyText(type, oldEntry, keySound_, false);
    if (answer == Answer::GoOn)
        answer = oldChecker_->CheckIdentifier(type, recordSound_, false);
    if (answer == Answer::GoOn && recordSound_ && keySound_)
        answer = oldChecker_->CheckKeyCompose(type, oldEntry, recordSound_, false);
    event_.SetText({});
    if (answer != Answer::GoOn)
        return answer;
    const std::string made = oldChecker_->MadeKey(type);
    if (walking_) {
        const int another = ValueOfAnother(type, made);
        if (another < 0)
            return StopAfter(knio_map_engine_status(another), event_, sink_);
        putOff_ = another == 1;
    }
    if (putOff_)
        return Answer::GoOn;

    if ((status_ = knio_clr_record(newFile, type)) != Status::Ok ||
        (status_ = knio_move_record(oldFile, type, newFile, type)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    NoteLosses(type);
    keyTaken_ = false;
    // Stored bytes that read as two records, each of them making the key before it, tell neither: the record
    // goes as it was stored, rather than under a key of a guess.
    if (keyEnd == knRecordCkRbld::KeyEnd::TwoPlaces)
        Drop(drop, "Key and key field are both bad");
    if ((answer = CheckKeyFields(type, newEntry, oldEntry, drop, recordSound_, false)))
        return answer;
    // A record goes under the key that its fields make, unless the key text had to vouch for them, and its
    // notes and links are those filed under that key.
    ownerKey_ = keyTaken_ || !decompressed_ ? oldChecker_->KeyText() : made;
    if (!drop && ownerKey_ != oldChecker_->KeyText() && (answer = CheckKeyFree(type, drop)))
        return answer;
    if (!drop && (answer = CheckDataFields(type, newEntry, recordSound_, false)))
        return answer;
    if (!drop && (answer = CheckParentRecord(type, newEntry, parent, drop)))
        return answer;
    if (!drop && (answer = WriteRecord(type, drop)))
        return answer;
    if (drop) {
        event_.SetKind(EventKind::RecordDeleted);
        event_.SetText(dropReason_);
        if ((answer = ReportProblem(type, 0, nullptr, nullptr, nullptr)) || (answer = ReportDropped(type)))
            return answer;
        return KeepDropped(type);
    }
    if (ownerKey_ != oldChecker_->KeyText())
        rekeyed_.emplace(std::pair(type, knio_build_record_key(new_.FileBlock(), type)),
                         oldChecker_->KeyText());
    if ((!recordSound_ || !decompressed_ || !keySound_) && (answer = RepairKey(type, oldEntry, newEntry)))
        return answer;
    if (notesCut_ && (answer = CopyNotes(type, true)))
        return answer;
    if (linksDropped_ && (answer = CopyFileLinks(type, true)))
        return answer;
    return Answer::GoOn;
}

// A record that its key copy files under another key than its fields make is the damaged one: a record that
// is stored under the key its fields make keeps that key, whichever of the two comes first.
int knRecordRbld::CheckKeyFree(short type, bool& drop)
{
    ixf_control_block* cb = EngineOf(old_);
    const int index = datafile::Definitions::RecordIndex(type);
    const ixf_cursor walk = cb->cursors[index];
    const int found = ixf_find(cb, index, ownerKey_.c_str(), 0, nullptr, 0);
    cb->cursors[index] = walk;
    if (found == kOk || found == kGreaterNumber || found == kBufferTooShort)
        Drop(drop, "Duplicate primary key");
    else if (found != kNotFound && found != kGreaterKey)
        return StopAfter(knio_map_engine_status(found), event_, sink_);
    return Answer::GoOn;
}

// The old file's entries of a unique key lead to the primary key of the record that they belong to. One that
// leads the current record's value to another record tells that this record's value was changed, unless
// the record goes under that key itself. No entry for the value tells nothing; a read that fails tells
// nothing either, and its failure is the answer: the record could push the other one out.
int knRecordRbld::ValueOfAnother(short type, const std::string& made) const
{
    return kn::check::ValueOfAnother(*old_.FileBlock(), EngineOf(old_), type, oldChecker_->KeyText(), made);
}

int kn::check::ValueOfAnother(const knio_file_block& block, ixf_control_block* cb, short type,
                              std::string_view own, std::string_view made)
{
    std::string value;
    char owner[recmgr::kSegmentRoom + 1];
    for (short key = 1; key <= block.control.keys; ++key) {
        const knio_key_entry& entry = block.Key(key);
        // A key that the file does not keep has no entries, and tells nothing either.
        if (entry.record_type != type || entry.inactive || entry.duplicates ||
            !knio_build_alt_key(&block, key, value))
            continue;
        const int found = ixf_find(cb, block.KeyIndex(key), value.c_str(), 0, owner, sizeof owner - 1);
        if (found < kOk && found != kNotFound && found != kBufferTooShort)
            return found;
        if (found != kOk)
            continue;
        owner[std::clamp(cb->length, 0, int(sizeof owner - 1))] = '\0';
        const std::string_view named(owner);
        if (named != own && named != made)
            return 1;
    }
    return 0;
}

void knRecordRbld::Drop(bool& drop, const char* reason)
{
    drop = true;
    if (dropReason_.empty())
        dropReason_ = reason;
}

int knRecordRbld::CheckKeyFields(short type, const knio_rec_entry& newEntry, const knio_rec_entry& oldEntry,
                                 bool& drop, bool& sound, bool report)
{
    const short newFile = new_.FileNumber();
    for (int place = 0; place < newEntry.key_field_count; ++place) {
        const short field = static_cast<short>(newEntry.first_field + place);
        const knFieldCheckOptions& options = newChecker_->FieldOptions(place);
        x_value_def value{};
        x_value_def corrected{};
        short replace = 0;
        if ((status_ = knio_get_field(newFile, type, field, &value)) != Status::Ok)
            return StopAfter(status_, event_, sink_);
        if (new_.ValidateField(field, value, options, event_, &corrected, &replace)) {
            if (!decompressed_)
                if (const int answer = RestoreKeyField(type, newEntry, oldEntry, place, value, report))
                    return answer;
            continue;
        }
        sound = false;
        xio_fld_def definition{};
        knio_get_fld_def(newFile, field, &definition, kFull);
        x_value_def shown = value;
        if (report) {
            if (const int answer = ReportProblem(type, field, &definition, &shown, nullptr))
                return answer;
        }
        // The record goes for the reason, which the reporting pass tells.
        const auto deleted = [&](const char* reason) -> int {
            Drop(drop, reason);
            if (!report)
                return Answer::GoOn;
            event_.SetKind(EventKind::RecordDeleted);
            event_.SetText(reason);
            return ReportProblem(type, field, &definition, &shown, nullptr);
        };
        // The reporting pass only tells a warning about a key whose text is bad; the silent pass tries the
        // key text all the same, and keeps the value unless the key gives a valid one.
        if (!keySound_ && !replace && report) {
            event_.SetKind(EventKind::WarningKept);
            if (const int answer = ReportProblem(type, field, &definition, &shown, nullptr))
                return answer;
            continue;
        }
        if (!keySound_ && replace) {
            if (const int answer = deleted("Key and key field are both bad"))
                return answer;
            continue;
        }
        const bool taken = TakeFieldFromKey(type, newEntry, oldEntry, place, value);
        if (!taken && replace) {
            if (const int answer = deleted("Unable to replace field from key"))
                return answer;
            continue;
        }
        knCkRbldEvent scratch;
        if (new_.ValidateField(field, value, options, scratch, nullptr, nullptr)) {
            if ((status_ = knio_put_field(newFile, type, field, &value)) != Status::Ok)
                return StopAfter(status_, event_, sink_);
            keyTaken_ = keyTaken_ || taken;
            if (report) {
                event_.SetKind(EventKind::ValueReplaced);
                if (const int answer = ReportProblem(type, field, &definition, &shown, &value))
                    return answer;
            }
        } else if (replace) {
            if (const int answer = deleted("Unable to get valid value from key"))
                return answer;
        } else if (report) {
            event_.SetKind(EventKind::WarningKept);
            if (const int answer = ReportProblem(type, field, &definition, &shown, nullptr))
                return answer;
        }
    }
    return Answer::GoOn;
}

// A record that could not be expanded has empty key fields, which may well pass: its key text gives them
// back, as it does broken ones, rather than let the record go under an empty key.
int knRecordRbld::RestoreKeyField(short type, const knio_rec_entry& newEntry, const knio_rec_entry& oldEntry,
                                  int place, x_value_def value, bool report)
{
    const short newFile = new_.FileNumber();
    const short field = static_cast<short>(newEntry.first_field + place);
    const x_value_def shown = value;
    knCkRbldEvent scratch;
    if (!TakeFieldFromKey(type, newEntry, oldEntry, place, value) ||
        SameValue(new_.FileBlock()->Field(field).type, value, shown) ||
        !new_.ValidateField(field, value, newChecker_->FieldOptions(place), scratch, nullptr, nullptr))
        return Answer::GoOn;
    if ((status_ = knio_put_field(newFile, type, field, &value)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    keyTaken_ = true;
    if (!report)
        return Answer::GoOn;
    xio_fld_def definition{};
    knio_get_fld_def(newFile, field, &definition, kFull);
    event_.SetKind(EventKind::ValueReplaced);
    return ReportProblem(type, field, &definition, &shown, &value);
}

// The n-th key field of the new record, from the old record's key text: only when the old record's own
// field holds the same value, so that the key text vouches for the damaged one.
bool knRecordRbld::TakeFieldFromKey(short type, const knio_rec_entry& newEntry,
                                    const knio_rec_entry& oldEntry, int place, x_value_def& value)
{
    if (place >= oldEntry.key_field_count)
        return false;
    const knio_file_block& oldBlock = *old_.FileBlock();
    const short oldField = static_cast<short>(oldEntry.first_field + place);
    x_value_def stored{};
    if (knio_get_field(old_.FileNumber(), type, oldField, &stored) != Status::Ok)
        return false;
    const short newType = new_.FileBlock()->Field(newEntry.first_field + place).type;
    if (!SameValue(newType, stored, value))
        return false;
    std::string_view rest = oldChecker_->KeyText();
    for (int before = 0; before <= place; ++before) {
        const short field = static_cast<short>(oldEntry.first_field + before);
        if (!oldChecker_->KeyFieldAt(field, oldChecker_->KeyText().size() - rest.size()))
            return false;
        x_value_def decoded{};
        knio_key_text_to_value(&oldBlock, rest, field, &decoded);
        if (before < place)
            continue;
        if (IsTextField(newType)) {
            // A key text pads its fields with blanks, which were never part of the value.
            std::string_view text = TextOf(decoded.alpha);
            text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
            text = text.substr(0, text.find_last_not_of(' ') + 1);
            CopyText(value.alpha, text.substr(0, kAlphaLength));
        } else {
            value.yes_no = decoded.yes_no;
            value.date = decoded.date;
            value.time = decoded.time;
            value.num = decoded.num;
        }
    }
    return true;
}

int knRecordRbld::CheckDataFields(short type, const knio_rec_entry& newEntry, bool& sound, bool report)
{
    const short newFile = new_.FileNumber();
    for (int place = newEntry.key_field_count; place < newEntry.field_count; ++place) {
        const short field = static_cast<short>(newEntry.first_field + place);
        x_value_def value{};
        x_value_def corrected{};
        if ((status_ = knio_get_field(newFile, type, field, &value)) != Status::Ok)
            return StopAfter(status_, event_, sink_);
        if (new_.ValidateField(field, value, newChecker_->FieldOptions(place), event_, &corrected, nullptr))
            continue;
        sound = false;
        xio_fld_def definition{};
        knio_get_fld_def(newFile, field, &definition, kFull);
        const bool replaces = event_.Flag() == 1;
        if (report) {
            if (const int answer = ReportProblem(type, field, &definition, &value, nullptr))
                return answer;
        }
        if (replaces) {
            x_value_def stored = corrected;
            if ((status_ = knio_put_field(newFile, type, field, &stored)) != Status::Ok)
                return StopAfter(status_, event_, sink_);
        }
        if (report) {
            event_.SetKind(replaces ? EventKind::ValueReplaced : EventKind::ValueKept);
            if (const int answer =
                    ReportProblem(type, field, &definition, &value, replaces ? &corrected : nullptr))
                return answer;
        }
    }
    return Answer::GoOn;
}

// A user-defined record needs its parent, whose records were copied before it.
int knRecordRbld::CheckParentRecord(short type, const knio_rec_entry& newEntry, short parent, bool& drop)
{
    if (parent <= 0 || parent >= type)
        return Answer::GoOn;
    const std::string key = knio_build_record_key(new_.FileBlock(), type);
    const int found =
        ixf_find(EngineOf(new_), datafile::Definitions::RecordIndex(parent), key.c_str(), 0, nullptr, 0);
    if (found == kNotFound || found == kGreaterKey || found == kGreaterNumber)
        Drop(drop, "Unable to find parent record of this user defined record");
    else if (found < kOk)
        return StopAfter(knio_map_engine_status(found), event_, sink_);
    else if (newEntry.field_count <= newEntry.key_field_count)
        Drop(drop, "User defined record has key fields but no data fields");
    return Answer::GoOn;
}

int knRecordRbld::WriteRecord(short type, bool& drop)
{
    const short newFile = new_.FileNumber();
    short failedKey = 0;
    status_ = knio_wr_record(newFile, type, &failedKey);
    if (status_ == Status::DuplicateKey) {
        status_ = Status::Ok;
        if (failedKey == 0) {
            Drop(drop, "Duplicate primary key");
            return Answer::GoOn;
        }
        xio_key_def key{};
        knio_get_key_def(newFile, failedKey, &key, kFull);
        const std::string described = new_.Describe(key.name, 50);
        Drop(drop, (described.empty() ? Format("Duplicate alternate key , key number %d", failedKey)
                                      : Format("Duplicate alternate key %s", described.c_str()))
                       .c_str());
        return Answer::GoOn;
    }
    if (status_ != Status::Ok)
        return StopAfter(status_, event_, sink_);
    if (const int answer = CopyNotes(type, false))
        return answer;
    return CopyFileLinks(type, false);
}

// The reporting pass: what the silent pass found and did, told field by field.
int knRecordRbld::RepairKey(short type, const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry)
{
    if (!decompressed_) {
        event_.SetKind(EventKind::CannotExpand);
        event_.SetFlag(1);
        if (const int answer = ReportProblem(type, 0, nullptr, nullptr, nullptr))
            return answer;
    }
    if (!keySound_) {
        event_.SetKind(EventKind::KeyRecreated);
        AddFieldLines(new_, type, event_);
        const int answer = ReportProblem(type, 0, nullptr, nullptr, nullptr);
        event_.ClearLines();
        if (answer)
            return answer;
    }
    if (recordSound_)
        return Answer::GoOn;
    bool identifier = true;
    oldChecker_->CheckIdentifier(type, identifier, false);
    if (!identifier) {
        event_.SetKind(EventKind::BadIdentifier);
        event_.SetFlag(1);
        if (const int answer = ReportProblem(type, 0, nullptr, nullptr, nullptr))
            return answer;
    }
    if (keySound_) {
        bool composed = true;
        if (const int answer = oldChecker_->CheckKeyCompose(type, oldEntry, composed, false))
            return answer;
        if (!composed) {
            event_.SetKind(EventKind::KeyNotComposed);
            event_.SetFlag(1);
            AddFieldLines(old_, type, event_);
            const int answer = ReportProblem(type, 0, nullptr, nullptr, nullptr);
            event_.ClearLines();
            if (answer)
                return answer;
        }
    }
    // The record again as it came, for the checks to find and tell what the silent pass mended.
    if ((status_ = knio_clr_record(new_.FileNumber(), type)) != Status::Ok ||
        (status_ = knio_move_record(old_.FileNumber(), type, new_.FileNumber(), type)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    bool drop = false;
    bool sound = true;
    const std::string reason = dropReason_;
    if (const int answer = CheckKeyFields(type, newEntry, oldEntry, drop, sound, true))
        return answer;
    if (const int answer = CheckDataFields(type, newEntry, sound, true))
        return answer;
    dropReason_ = reason;
    return Answer::GoOn;
}

// The record's notes, filed under its owner key (the key its fields make, or the one it is stored under where
// the key text had to vouch for its fields), go under the new record's key; with `report`, only the cut is
// told.
int knRecordRbld::CopyNotes(short type, bool report)
{
    return CopyAttachment(type, type, report);
}

int knRecordRbld::CopyFileLinks(short type, bool report)
{
    return CopyAttachment(type, type + kLinksNumberOffset, report);
}

int knRecordRbld::CopyAttachment(short type, int32_t number, bool report)
{
    const bool links = number > kLinksNumberOffset;
    ixf_control_block* cb = EngineOf(old_);
    std::string ownerKey = ownerKey_;
    std::string text;
    char probe = 0;
    const auto nothing = [&](int found) {
        return found == kNotFound || found == kGreaterKey || found == kGreaterNumber ||
               (found >= kOk && cb->record_size == 0);
    };
    int result = ixf_find(cb, datafile::kAttachmentIndex, ownerKey.c_str(), number, &probe, 1);
    // A record that goes under the key its fields make, with nothing filed there, had its own key fields
    // changed rather than its key copy: what is filed under the key it is stored under is its own, when no
    // other record is stored there as well.
    if (nothing(result) && ownerKey != oldChecker_->KeyText()) {
        const int one = OneRecordUnder(cb, datafile::Definitions::RecordIndex(type), oldChecker_->KeyText());
        if (one < 0)
            return StopAfter(knio_map_engine_status(one), event_, sink_);
        if (one == 1) {
            ownerKey = oldChecker_->KeyText();
            result = ixf_find(cb, datafile::kAttachmentIndex, ownerKey.c_str(), number, &probe, 1);
        }
    }
    if (nothing(result))
        return Answer::GoOn;
    if (result >= kOk) {
        try {
            text.assign(static_cast<size_t>(cb->record_size) + 1, '\0');
        } catch (const std::bad_alloc&) {
            return StopAfter(Status::OutOfMemory, event_, sink_);
        }
        result = ixf_read_current(cb, datafile::kAttachmentIndex, text.data(), cb->record_size);
        text.resize(static_cast<size_t>(std::clamp(cb->length, 0, cb->record_size)));
    }
    if (result < kOk)
        return StopAfter(knio_map_engine_status(result), event_, sink_);
    carried_.emplace(ownerKey, number);

    if (report) {
        knNoteCkRbld notes(sink_, describe_, old_);
        notes.SetPhase(Phase::RecordRebuild);
        return notes.ReportUnprintable(number, ownerKey, text);
    }
    if (links) {
        if (std::ranges::any_of(text, BadLinkCharacter)) {
            linksDropped_ = true;
            return Answer::GoOn;
        }
    } else if (const auto cut = std::ranges::find_if(text, BadNoteCharacter); cut != text.end()) {
        notesCut_ = true;
        text.erase(cut, text.end());
    }
    if (text.empty())
        return Answer::GoOn;
    const std::string key = knio_build_record_key(new_.FileBlock(), type);
    result = ixf_add(EngineOf(new_), datafile::kAttachmentIndex, key.c_str(), number, text.data(),
                     static_cast<int>(text.size()));
    if (result < kOk)
        return StopAfter(knio_map_engine_status(result), event_, sink_);
    return Answer::GoOn;
}

int knRecordRbld::ReportDropped(short type)
{
    knCkRbldEvent listing(Phase::RecordRebuild, EventKind::RejectedFields, {}, {}, 0, 0, 0, 1);
    AddFieldLines(old_, type, listing);
    return Send(sink_, listing);
}

// A finding of the current record, under the record type's heading and the record's keys as its key text
// tells them; with a field, its value and the replacement, when there is one.
int knRecordRbld::ReportProblem(short type, short field, const xio_fld_def* definition,
                                const x_value_def* value, const x_value_def* replacement)
{
    if (!typeHeadingSent_) {
        typeHeadingSent_ = true;
        xio_rec_def typeDef{};
        knio_get_rec_def(old_.FileNumber(), type, &typeDef, kFull);
        const std::string described = old_.Describe(typeDef.name, 25);
        const int32_t kind = event_.Kind();
        const std::string text = event_.Text();
        event_.SetKind(EventKind::RecordTypeProblems);
        event_.SetText({});
        event_.SetText2(described.empty() ? Format("record %d", type) : described);
        const int answer = Send(sink_, event_);
        event_.SetText2({});
        event_.SetKind(kind);
        event_.SetText(text);
        if (answer != Answer::GoOn)
            return answer;
    }
    if (!recordHeadingSent_) {
        recordHeadingSent_ = true;
        knCkRbldEvent keys(Phase::RecordRebuild, EventKind::RecordKeys, {}, {}, 0, 0, 0, 1);
        oldChecker_->AddKeyLines(keys, type, false);
        if (const int answer = Send(sink_, keys))
            return answer;
    }
    x_value_def shown{};
    x_value_def replaced{};
    if (field != 0 && definition && value) {
        shown = *value;
        new_.ValueText(*definition, shown, field);
        event_.SetNumber1(reinterpret_cast<intptr_t>(definition));
        event_.SetNumber2(reinterpret_cast<intptr_t>(&shown));
        if (replacement) {
            replaced = *replacement;
            new_.ValueText(*definition, replaced, field);
            event_.SetNumber3(reinterpret_cast<intptr_t>(&replaced));
        }
    }
    const int answer = Send(sink_, event_);
    event_.SetNumber1(0);
    event_.SetNumber2(0);
    event_.SetNumber3(0);
    event_.SetText({});
    return answer;
}

int knRecordRbld::OpenRejects()
{
    if (rejects_)
        return Answer::GoOn;
    rejects_ = std::make_unique<ixf_control_block>();
    int result = kFileExists;
    if (rejectsPath_.empty()) {
        for (long number = 1; result == kFileExists; ++number) {
            rejectsPath_ = datafile::FreeWorkName(old_.Path(), number);
            if (rejectsPath_.empty())
                break;
            *rejects_ = {};
            datafile::NoteWorkFileName(rejectsPath_);
            result = ixf_create(rejects_.get(), rejectsPath_.c_str(), kExclusive, kMachineOrder, nullptr,
                                old_.Path());
        }
        if (result == kOk)
            result = ixf_set_commit_mode(rejects_.get(), kCommitDeferred);
        for (int index = 1; index <= datafile::kAttachmentIndex && result == kOk; ++index)
            result = ixf_add_index(rejects_.get(), index, index);
    } else {
        result = ixf_open_unchecked(rejects_.get(), rejectsPath_.c_str(), kExclusive, kUpdateAccess);
    }
    if (result == kOk)
        return Answer::GoOn;
    // A file made part way is closed, for the fix's end to remove it.
    const bool full = DiskFull();
    CloseAndFree(rejects_);
    if (full)
        return StopAfter(IoStatus::DiskFull, event_, sink_);
    Tell(sink_, event_, EventKind::RejectsUnopened, rejectsPath_);
    return Answer::Stop;
}

int knRecordRbld::KeepDropped(short type)
{
    if (const int answer = OpenRejects(); answer != Answer::GoOn)
        return answer;
    ixf_control_block* cb = EngineOf(old_);
    const int index = datafile::Definitions::RecordIndex(type);
    const std::string key = oldChecker_->KeyText();
    std::vector<char> data(1 << 16);
    // Under its own number too: records of one key text that collide with each other are told apart by it.
    int result = ixf_read_current(cb, index, data.data(), int(data.size()));
    int32_t filedUnder = cb->number;
    if (result >= kOk)
        result = FreeNumber(rejects_.get(), index, key, filedUnder);
    if (result >= kOk)
        result = ixf_add(rejects_.get(), index, key.c_str(), filedUnder, data.data(), cb->length);
    // Its notes and links, under the same key.
    for (const int32_t number : {int32_t(type), int32_t(type + kLinksNumberOffset)}) {
        if (result < kOk)
            break;
        if (ixf_find(cb, datafile::kAttachmentIndex, key.c_str(), number, data.data(), int(data.size())) ==
            kOk) {
            result = KeepAttachmentInRejects(rejects_.get(), key, number,
                                             std::string_view(data.data(), size_t(cb->length)));
            carried_.emplace(key, number);
        }
    }
    if (result >= kOk)
        return Answer::GoOn;
    return StopAfter(DiskFull() ? short(IoStatus::DiskFull) : short(IoStatus::Other), event_, sink_);
}

int knRecordRbld::KeepAttachment(int32_t number)
{
    if (const int answer = OpenRejects(); answer != Answer::GoOn)
        return answer;
    ixf_control_block* cb = EngineOf(old_);
    const std::string key = cb->cursors[datafile::kAttachmentIndex].KeyText();
    std::vector<char> data(size_t(std::max(cb->record_size, 1)));
    int result = cb->record_size == 0
                     ? kOk
                     : ixf_read_current(cb, datafile::kAttachmentIndex, data.data(), cb->record_size);
    if (result >= kOk)
        result = KeepAttachmentInRejects(
            rejects_.get(), key, number,
            std::string_view(data.data(), cb->record_size == 0 ? 0 : size_t(cb->length)));
    if (result >= kOk)
        return Answer::GoOn;
    return StopAfter(DiskFull() ? short(IoStatus::DiskFull) : short(IoStatus::Other), event_, sink_);
}

// A block that the salvage found lost takes its records without a trace in the records' own index, but their
// alternate keys may lie elsewhere and still name them: those are told by key, after a warning, so that they
// can be typed in again. Notes and links that name no record are told with their owner's key already.
int knRecordRbld::ReportNamedButLost()
{
    const knio_file_block& block = *old_.FileBlock();
    ixf_control_block* cb = EngineOf(old_);
    const auto read = [](int result) { return result == kOk || result == kBufferTooShort; };
    const auto failed = [](int result) {
        return result < kOk && result != kNotFound && result != kBufferTooShort;
    };
    constexpr int kRoom = 256; // more than any primary key
    char owner[kRoom + 1];
    // Calls `each` with every entry of the old file's alternate keys, the record that it names and its key;
    // answers a failed read.
    const auto eachEntry = [&](const auto& each) -> int {
        for (short key = 1; key <= block.control.keys; ++key) {
            const short type = block.Key(key).record_type;
            const int index = block.KeyIndex(key);
            int result = ixf_first(cb, index, owner, kRoom);
            for (; read(result); result = ixf_next(cb, index, owner, kRoom))
                each(std::pair(type,
                               std::string(owner, strnlen(owner, size_t(std::clamp(cb->length, 0, kRoom))))),
                     key, cb->cursors[index]);
            if (failed(result))
                return result;
        }
        return kOk;
    };
    std::set<std::pair<short, std::string>> named;
    if (const int result =
            eachEntry([&](auto record, short, const ixf_cursor&) { named.insert(std::move(record)); });
        result != kOk)
        return StopAfter(knio_map_engine_status(result), event_, sink_);
    // The rejects file holds what phase 19 and this phase kept aside, named in the report already.
    ixf_control_block rejects{};
    ixf_control_block* kept = rejects_ ? rejects_.get() : nullptr;
    if (!kept && !rejectsPath_.empty() &&
        ixf_open_unchecked(&rejects, rejectsPath_.c_str(), kExclusive, kReadAccess) == kOk)
        kept = &rejects;
    // A record whose own key copy was damaged is in the new file under the key its fields make, which is the
    // one its alternate keys name.
    ixf_control_block* rebuilt = EngineOf(new_);
    const short rebuiltTypes = new_.FileBlock()->control.record_types;
    std::vector<std::pair<short, std::string>> lost;
    for (const auto& [type, key] : named) {
        const int index = datafile::Definitions::RecordIndex(type);
        int found = ixf_find(cb, index, key.c_str(), 0, nullptr, 0);
        if (!read(found) && !failed(found) && type <= rebuiltTypes)
            found = ixf_find(rebuilt, index, key.c_str(), 0, nullptr, 0);
        // The rejects file may keep it under a number of its own: a version of it, or what is left of one.
        if (!read(found) && !failed(found) && kept) {
            found = ixf_find(kept, index, key.c_str(), 0, nullptr, 0);
            if (found == kGreaterNumber)
                found = kOk;
        }
        if (failed(found)) {
            if (kept == &rejects)
                knio_close_engine(&rejects);
            return StopAfter(knio_map_engine_status(found), event_, sink_);
        }
        if (!read(found))
            lost.emplace_back(type, key);
    }
    if (kept == &rejects)
        knio_close_engine(&rejects);
    // Entries whose copy of the primary key was damaged name records that no file holds, and lead by their
    // values to the saved ones. Kept only for the records not found, which are few.
    if (!lost.empty()) {
        KeyValues values;
        if (const int result = eachEntry([&](auto record, short key, const ixf_cursor& entry) {
                if (std::ranges::binary_search(lost, record))
                    values.emplace(std::move(record), KeyValue{key, entry.KeyText(), entry.number});
            });
            result != kOk)
            return StopAfter(knio_map_engine_status(result), event_, sink_);
        std::erase_if(lost, [&](const auto& record) { return NamedOnlyByOthers(values, record); });
    }
    if (lost.empty())
        return Answer::GoOn;

    const auto say = [this](const std::string& text) {
        knCkRbldEvent line(Phase::None, EventKind::FreeText, text, {}, 0, 0, 0, 1);
        return Send(sink_, line);
    };
    if (const int answer = say("...Records may have been lost. Their alternate keys name these records:"))
        return answer;
    for (const auto& [type, key] : lost) {
        xio_rec_def definition{};
        knio_get_rec_def(old_.FileNumber(), type, &definition, kFull);
        const std::string described = old_.Describe(definition.name, 25);
        const std::string name = described.empty() ? Format("record type %d", type) : described;
        if (const int answer =
                say(Format("   %s record: %s", name.c_str(), KeyFieldsText(type, key).c_str())))
            return answer;
    }
    return Answer::GoOn;
}

// Whether every entry that names this record, which no file holds, is that of a saved record whose primary
// key the entry's copy lost: the entry's value leads in the new file to a record whose old record, under the
// key the old file files it by, makes that very entry, as the alternate key check owns an entry to its
// record. A lost record whose value a saved one came to hold, by a fix's correction or by chance, is still
// told, and so is one that another entry still names.
bool knRecordRbld::NamedOnlyByOthers(const KeyValues& values,
                                     const std::pair<short, std::string>& record) const
{
    const knio_file_block& rebuilt = *new_.FileBlock();
    ixf_control_block* cb = EngineOf(new_);
    constexpr int kRoom = 256;
    char owner[kRoom + 1];
    const auto madeForASaved = [&](const KeyValue& value) {
        if (!rebuilt.HasKey(value.key) || rebuilt.Key(value.key).record_type != record.first)
            return false;
        const int index = rebuilt.KeyIndex(value.key);
        // From the value's first entry on: those of a key with duplicates follow it by their numbers.
        for (int found = ixf_find(cb, index, value.text.c_str(), 0, owner, kRoom);
             (found == kOk || found == kGreaterNumber) && value.text == cb->cursors[index].KeyText();
             found = ixf_next(cb, index, owner, kRoom)) {
            const std::string saved(owner, strnlen(owner, size_t(std::clamp(cb->length, 0, kRoom))));
            const auto rekeyed = rekeyed_.find({record.first, saved});
            if (MadeBy({record.first, rekeyed == rekeyed_.end() ? saved : rekeyed->second}, value))
                return true;
        }
        return false;
    };
    const auto [first, last] = values.equal_range(record);
    return first != last &&
           std::all_of(first, last, [&](const auto& named) { return madeForASaved(named.second); });
}

bool knRecordRbld::MadeBy(const std::pair<short, std::string>& record, const KeyValue& value) const
{
    knio_file_block& block = *old_.FileBlock();
    ixf_control_block* cb = EngineOf(old_);
    const auto& [type, key] = record;
    const int length = block.RecordType(type).length;
    Bytes stored(size_t(std::max(length, 1))), expanded(stored.size());
    if (ixf_find(cb, datafile::Definitions::RecordIndex(type), key.c_str(), 0, stored.data(), length) !=
            kOk ||
        knio_expand_record(ByteView(stored).first(size_t(std::clamp(cb->length, 0, length))), expanded) !=
            Status::Ok)
        return false;
    // The entry of a key that the old file did not keep was made by no record's fields.
    std::swap(block.recordBuffers[type], expanded);
    const bool makes = kn::check::KeyApplies(block, value.key, type) &&
                       kn::check::OwnsEntry(block, value.key, type, value.text, value.number);
    std::swap(block.recordBuffers[type], expanded);
    return makes;
}

std::string knRecordRbld::KeyFieldsText(short type, const std::string& key) const
{
    const knio_file_block& block = *old_.FileBlock();
    const knio_rec_entry& entry = block.RecordType(type);
    std::string_view rest = key;
    std::string text;
    for (int place = 0; place < entry.key_field_count && !rest.empty(); ++place) {
        const short number = static_cast<short>(entry.first_field + place);
        xio_fld_def definition{};
        if (knio_get_fld_def(old_.FileNumber(), number, &definition, kFull) != Status::Ok)
            break;
        // A key's trailing blanks are not stored: a text field at its end may be shorter than its width.
        const bool shortens = definition.type == FieldType::Alpha || definition.type == FieldType::Phone;
        if (!shortens && size_t(knio_key_text_width(definition)) > rest.size())
            break;
        x_value_def value{};
        knio_key_text_to_value(&block, rest, number, &value);
        old_.ValueText(definition, value, number);
        if (!text.empty())
            text += ", ";
        text += old_.Label(definition.description, definition.name, 25) + ": " + value.alpha;
    }
    // A key too short for its fields is told as it is stored.
    return text.empty() || !rest.empty() ? Format("\"%s\"", key.c_str()) : text;
}

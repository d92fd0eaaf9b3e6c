// The record rebuild of a fix: every record of the repaired copy moved, field by field, into the new file
// with its notes and links. A record that cannot be written is listed with all its fields and kept, as
// stored, in the rejects file.

#include "datafile/dictionary.h"
#include "datafile/file_block.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/work_files.h"
#include "filecheck/rebuild.h"
#include "platform/sys/text.h"
#include "recmgr/ixf.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace {

// Only 0 goes on: an answer of 1 stops as 2 does, since a partial copy must never replace the original.
bool Ended(int answer, bool& result)
{
    if (answer == Answer::GoOn)
        return false;
    result = false;
    return true;
}

// A failure stops the fix whatever the sink answers: the new file must be whole.
int StopAfter(short status, knCkRbldEvent& event, const knCkRbldSink& sink)
{
    ReportStatus(status, event, sink);
    return Answer::Stop;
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

int knRecordRbld::KeepDropped(short type)
{
    if (!rejects_) {
        rejects_ = std::make_unique<ixf_control_block>();
        int result = kFileExists;
        if (rejectsPath_.empty()) {
            for (long number = 1; result == kFileExists; ++number) {
                rejectsPath_ = datafile::FreeWorkName(old_.Path(), number);
                if (rejectsPath_.empty())
                    break;
                *rejects_ = {};
                result = ixf_create(rejects_.get(), rejectsPath_.c_str(), kExclusive, kMachineOrder, nullptr);
            }
            if (result == kOk)
                result = ixf_set_commit_mode(rejects_.get(), kCommitDeferred);
            for (int index = 1; index <= datafile::kAttachmentIndex && result == kOk; ++index)
                result = ixf_add_index(rejects_.get(), index, index);
        } else {
            result = ixf_open_unchecked(rejects_.get(), rejectsPath_.c_str(), kExclusive, kUpdateAccess);
        }
        if (result != kOk) {
            rejects_.reset();
            event_.SetKind(EventKind::RejectsUnopened);
            Send(sink_, event_);
            return Answer::Stop;
        }
    }
    ixf_control_block* cb = old_.FileBlock()->engine.get();
    const int index = datafile::Definitions::RecordIndex(type);
    std::vector<char> data(1 << 16);
    int result = ixf_read_current(cb, index, data.data(), int(data.size()));
    const std::string key(cb->cursors[index].KeyText());
    if (result >= kOk)
        result = ixf_add(rejects_.get(), index, key.c_str(), 0, data.data(), cb->length);
    // Its notes and links, under the same key.
    for (const int32_t number : {int32_t(type), int32_t(type + 49)}) {
        if (result < kOk)
            break;
        if (ixf_find(cb, datafile::kAttachmentIndex, key.c_str(), number, data.data(), int(data.size())) ==
            kOk)
            result = ixf_add(rejects_.get(), datafile::kAttachmentIndex, key.c_str(), number, data.data(),
                             cb->length);
    }
    if (result >= kOk)
        return Answer::GoOn;
    event_.SetKind(EventKind::IoError);
    Send(sink_, event_);
    return Answer::Stop;
}

bool knRecordRbld::Rebuild()
{
    event_.SetKind(EventKind::PhaseBegins);
    bool result = false;
    if (Ended(Send(sink_, event_), result) || Ended(RebuildAll(), result))
        return result;
    event_.SetKind(EventKind::PhaseEnds);
    return Send(sink_, event_) == Answer::GoOn;
}

int knRecordRbld::RebuildAll()
{
    xio_file_def oldDef{};
    xio_file_def newDef{};
    if ((status_ = knio_get_def(old_.FileNumber(), &oldDef)) != Status::Ok ||
        (status_ = knio_get_def(new_.FileNumber(), &newDef)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    for (short type = newDef.record_types + 1; type <= oldDef.record_types; ++type)
        if (knio_rd_first(old_.FileNumber(), type, kPrimaryKey, kNoLock) == Status::Ok) {
            event_.SetKind(EventKind::DictionaryRebuilt);
            event_.SetText("Critical error occured. File has more record types than defined in '.dct' file.");
            Send(sink_, event_);
            event_.SetText({});
            return Answer::Stop;
        }
    // The old file is read at the lowest version, so that its records are taken as they are stored.
    knio_file_block& block = *old_.FileBlock();
    char version[sizeof block.control.version];
    std::memcpy(version, block.control.version, sizeof version);
    CopyText(block.control.version, "0.0.1");
    int answer = Answer::GoOn;
    for (short type = 1; type <= std::min(oldDef.record_types, newDef.record_types) && answer == Answer::GoOn;
         ++type) {
        xio_rec_def definition{};
        if ((status_ = knio_get_rec_def(old_.FileNumber(), type, &definition, 1)) != Status::Ok) {
            answer = StopAfter(status_, event_, sink_);
            break;
        }
        answer = RebuildType(type, definition);
    }
    std::memcpy(block.control.version, version, sizeof version);
    if (rejects_ && knio_close_engine(rejects_.get()) != Status::Ok && answer == Answer::GoOn)
        answer = StopAfter(Status::IoError, event_, sink_);
    rejects_.reset();
    return answer;
}

int knRecordRbld::RebuildType(short type, const xio_rec_def& oldType)
{
    typeHeadingSent_ = false;
    const std::string described = old_.Describe(oldType.name, 25);
    const std::string name = described.empty() ? Format("record type %d", type) : described;
    const std::string title = described.empty() ? name : Format("%s record", described.c_str());
    const short oldFile = old_.FileNumber();
    long saved = 0;
    long counter = 0;
    ixf_control_block* engine = old_.FileBlock()->engine.get();
    std::string lastKey;
    short status = knio_rd_first(oldFile, type, kPrimaryKey, kNoLock);
    for (; status == Status::Ok; status = knio_rd_next(oldFile, type, kPrimaryKey, kNoLock)) {
        lastKey = engine->cursors[datafile::Definitions::RecordIndex(type)].KeyText();
        if (counter++ % 10 == 0) {
            short position = 0;
            knio_get_relative_position(oldFile, type, kPrimaryKey, &position);
            event_.SetKind(EventKind::Progress);
            event_.SetText(title);
            event_.SetPercent(position);
            const int answer = Send(sink_, event_);
            event_.SetText({});
            if (answer != Answer::GoOn)
                return answer;
        }
        if ((status_ = knio_clr_record(new_.FileNumber(), type)) != Status::Ok ||
            (status_ = knio_move_record(oldFile, type, new_.FileNumber(), type)) != Status::Ok)
            return StopAfter(status_, event_, sink_);
        bool drop = false;
        if (const int answer = WriteRecord(type, drop))
            return answer;
        if (!drop)
            ++saved;
    }
    // A read error is no end: the rest of the records would be lost unseen. Nor is an end before the last
    // record of the index.
    const bool empty = counter == 0 && status == Status::AtStart;
    if (status != Status::AtEnd && status != Status::NotFound && !empty)
        return StopAfter(status, event_, sink_);
    if (counter > 0) {
        ixf_control_block* cb = old_.FileBlock()->engine.get();
        const int index = datafile::Definitions::RecordIndex(type);
        if ((status = knio_rd_last(oldFile, type, kPrimaryKey, kNoLock)) != Status::Ok)
            return StopAfter(status, event_, sink_);
        if (lastKey != cb->cursors[index].KeyText()) {
            event_.SetKind(EventKind::LastRecordWrong);
            Send(sink_, event_);
            return Answer::Stop;
        }
    }
    if (saved > 0) {
        knCkRbldEvent line(
            Phase::None, EventKind::FreeText,
            Format("%6ld %s %s examined/saved", saved, name.c_str(), saved == 1 ? "record" : "records"), {},
            0, 0, 0, 1);
        return Send(sink_, line);
    }
    return Answer::GoOn;
}

short knRecordRbld::ParentType(short type) const
{
    const knio_file_block& block = *new_.FileBlock();
    const knio_rec_entry& entry = block.RecordType(type);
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
    return 0;
}

int knRecordRbld::WriteRecord(short type, bool& drop)
{
    const short newFile = new_.FileNumber();
    // A user-defined record needs its parent, which was copied before it.
    if (const short parent = ParentType(type)) {
        const knio_file_block& block = *new_.FileBlock();
        const knio_rec_entry& child = block.RecordType(type);
        const knio_rec_entry& owner = block.RecordType(parent);
        knio_clr_record(newFile, parent);
        for (short place = 0; place < child.key_field_count; ++place) {
            x_value_def value{};
            if (knio_get_field(newFile, type, child.first_field + place, &value) == Status::Ok)
                knio_put_field(newFile, parent, owner.first_field + place, &value);
        }
        const short found = knio_find_record(newFile, parent, kPrimaryKey);
        if (found != Status::Ok || child.field_count <= child.key_field_count) {
            drop = true;
            return ReportProblem(type, found != Status::Ok
                                           ? "Unable to find parent record of this user defined record"
                                           : "User defined record has key fields but no data fields");
        }
    }
    short failedKey = 0;
    status_ = knio_wr_record(newFile, type, &failedKey);
    if (status_ == Status::DuplicateKey) {
        status_ = Status::Ok;
        drop = true;
        std::string reason = "Duplicate primary key";
        if (failedKey != 0) {
            xio_key_def key{};
            knio_get_key_def(newFile, failedKey, &key, 1);
            const std::string described = new_.Describe(key.name, 50);
            reason = described.empty() ? Format("Duplicate alternate key , key number %d", failedKey)
                                       : Format("Duplicate alternate key %s", described.c_str());
        }
        return ReportProblem(type, reason.c_str());
    }
    if (status_ != Status::Ok)
        return StopAfter(status_, event_, sink_);
    if (const int answer = CopyNotes(type))
        return answer;
    return CopyFileLinks(type);
}

namespace {

bool Printable(unsigned char c)
{
    return c >= 0x20 && c != 0x7f;
}

} // namespace

// Notes end before their first character that is neither printable nor a line break.
int knRecordRbld::CopyNotes(short type)
{
    const short oldFile = old_.FileNumber();
    const short newFile = new_.FileNumber();
    status_ = knio_rd_notes(oldFile, type, kNoLock);
    if (status_ == Status::NotFound) {
        status_ = Status::Ok;
        return Answer::GoOn;
    }
    const char* text = nullptr;
    if (status_ == Status::Ok)
        status_ = knio_notes_buffer(oldFile, &text);
    if (status_ != Status::Ok)
        return StopAfter(status_, event_, sink_);
    std::string kept(TextOrEmpty(text));
    const auto cut = std::ranges::find_if(kept, [](unsigned char c) { return !Printable(c) && c != '\r'; });
    const bool wasCut = cut != kept.end();
    kept.erase(cut, kept.end());
    if (!kept.empty()) {
        status_ = knio_rd_notes(newFile, type, kLock);
        if (status_ == Status::NotFound)
            status_ = Status::Ok;
        if (status_ == Status::Ok)
            status_ = knio_put_notes(newFile, kept.c_str());
        if (status_ == Status::Ok)
            status_ = knio_wr_notes(newFile, type);
        if (status_ != Status::Ok)
            return StopAfter(status_, event_, sink_);
    }
    knio_free_notes(oldFile);
    if (!wasCut)
        return Answer::GoOn;
    event_.SetKind(EventKind::NoteCut);
    return ReportProblem(type, nullptr);
}

// A list of links with any character that is neither printable, a line break nor a separator goes whole.
int knRecordRbld::CopyFileLinks(short type)
{
    const short oldFile = old_.FileNumber();
    const short newFile = new_.FileNumber();
    status_ = knio_rd_file_links(oldFile, type, kNoLock);
    if (status_ == Status::NotFound) {
        status_ = Status::Ok;
        return Answer::GoOn;
    }
    const char* text = nullptr;
    if (status_ == Status::Ok)
        status_ = knio_file_links_buffer(oldFile, &text);
    if (status_ != Status::Ok)
        return StopAfter(status_, event_, sink_);
    const std::string links(TextOrEmpty(text));
    const bool bad = std::ranges::any_of(links, [](unsigned char c) { return !Printable(c) && c != '\r'; });
    if (!bad && !links.empty()) {
        status_ = knio_rd_file_links(newFile, type, kLock);
        if (status_ == Status::NotFound)
            status_ = Status::Ok;
        if (status_ == Status::Ok)
            status_ = knio_put_file_links(newFile, links.c_str());
        if (status_ == Status::Ok)
            status_ = knio_wr_file_links(newFile, type);
        if (status_ != Status::Ok)
            return StopAfter(status_, event_, sink_);
    }
    knio_free_file_links(oldFile);
    if (!bad)
        return Answer::GoOn;
    event_.SetKind(EventKind::AttachmentDeleted);
    return ReportProblem(type, nullptr);
}

// Every field of the old record, as the report lists a record that was not saved.
int knRecordRbld::ReportDropped(short type)
{
    const short oldFile = old_.FileNumber();
    xio_rec_def definition{};
    knio_get_rec_def(oldFile, type, &definition, 1);
    knCkRbldEvent listing(Phase::RecordRebuild, EventKind::RejectedFields, {}, {}, 0, 0, 0, 1);
    for (short field = definition.first_field; field < definition.first_field + definition.field_count;
         ++field) {
        xio_fld_def fieldDef{};
        x_value_def value{};
        if (knio_get_fld_def(oldFile, field, &fieldDef, 1) != Status::Ok ||
            knio_get_field(oldFile, type, field, &value) != Status::Ok)
            continue;
        old_.ValueText(fieldDef, value, field);
        listing.AddLine(old_.Label(fieldDef.description, fieldDef.name, 25).c_str(), fieldDef.type, value, 0);
    }
    return Send(sink_, listing);
}

// The drop (kind 54, with its reason) or another finding of one record, under the record type's heading.
int knRecordRbld::ReportProblem(short type, const char* reason)
{
    const int32_t kind = reason ? int32_t(EventKind::RecordDeleted) : event_.Kind();
    if (!typeHeadingSent_) {
        typeHeadingSent_ = true;
        xio_rec_def definition{};
        knio_get_rec_def(old_.FileNumber(), type, &definition, 1);
        const std::string described = old_.Describe(definition.name, 25);
        event_.SetKind(EventKind::RecordTypeProblems);
        event_.SetText2(described.empty() ? Format("record %d", type) : described);
        const int answer = Send(sink_, event_);
        event_.SetText2({});
        if (answer != Answer::GoOn)
            return answer;
    }
    event_.SetKind(kind);
    event_.SetText(std::string(TextOrEmpty(reason)));
    const int answer = Send(sink_, event_);
    event_.SetText({});
    if (answer != Answer::GoOn || !reason)
        return answer;
    if (const int listed = ReportDropped(type))
        return listed;
    return KeepDropped(type);
}

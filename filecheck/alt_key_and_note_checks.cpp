// Every entry of every alternate key must lead to its record, and every note and list of links to its
// owner; a note's text must be printable.
#include "datafile/internal/file_block.h"
#include "filecheck/check.h"
#include "filecheck/detail/alt_key.h"
#include "filecheck/detail/walk.h"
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

// Walks the alternate key indexes and the attachment index of a data file, looks up the owner of
// the entries and sends what does not fit to the sink. A key is judged as a whole: its first
// astray entry ends its walk and gives one event. Notes and links are judged one by one, through a
// function that Walk calls with number, owner key and text. The walks share the engine's control
// block, whose length and cursors describe the latest call, so values are taken before the next
// lookup. An answer other than GoOn, which is 0, ends a walk and is handed up. The reports of a
// class reuse one event, so texts and lines are cleared after sending.
constexpr int kMaxOwnerKey = 101;
constexpr int kNoteLineWidth = 100;
constexpr int kMaxTextErrors = 5;

bool IsAttachment(int32_t number)
{
    // One number holds both the record type and the sort of entry: links have the offset added to
    // their type. The offset itself is no attachment, so the type that is left after subtracting
    // is at least 1.
    return number > kLinksNumberOffset;
}

// A walk that ends on a read error has not passed, whatever the sink made of the status.
int Failed(short status, knCkRbldEvent& event, const knCkRbldSink& sink)
{
    const int answer = ReportStatus(status, event, sink);
    return answer == Answer::GoOn ? +Answer::Stop : answer;
}

// Sends the progress of a walk every eleventh entry; answers the sink's answer or 0.
struct Progress {
    // Starting at the limit makes the first Tick report at once. After that the counter restarts
    // at 0 and kProgressEvery ticks pass in silence before the next report.
    int counter = kProgressEvery;

    int Tick(knCkRbldEvent& event, const knCkRbldSink& sink, const std::string& title, ixf_control_block* cb,
             int index)
    {
        if (counter != kProgressEvery) {
            ++counter;
            return Answer::GoOn;
        }
        counter = 0;
        // Sets rel_position, which is asked for only when a report is due. The clamp keeps the
        // percentage in range: 103 is sent as 100.
        ixf_get_position(cb, index);
        return Tell(sink, event, EventKind::Progress, title,
                    static_cast<short>(std::clamp(cb->rel_position, 0, 100)));
    }
};

} // namespace

knAltKeyCk::knAltKeyCk(const knCkRbldSink& sink, DescriptionFn describe, knCkRbldFile& file)
    : file_(file), describe_(describe), sink_(sink)
{}

bool knAltKeyCk::Check()
{
    return RunPhase(sink_, event_, "alt key check", [this] { return CheckAll(); });
}

int knAltKeyCk::CheckAll()
{
    // Alternate keys count from 1, and a file without them passes at once. A corrupt key does not
    // end the loop when the sink answers GoOn to its event.
    for (short key = 1; key <= file_.FileBlock()->control.keys; ++key)
        if (const int answer = CheckKey(key))
            return answer;
    return Answer::GoOn;
}

int knAltKeyCk::CheckKey(short key)
{
    knio_file_block& block = *file_.FileBlock();
    const knio_key_entry* entry = nullptr;
    const knio_rec_entry* type = nullptr;
    xio_key_def definition{};
    // Each lookup runs only if the one before succeeded, because the record type is read through
    // the entry that the first one finds.
    short status = knio_get_key_entry(&block, key, &entry);
    if (status == Status::Ok)
        status = knio_get_rec_entry(&block, entry->record_type, &type);
    if (status == Status::Ok)
        status = knio_get_key_def(file_.FileNumber(), key, &definition, kFull);
    if (status != Status::Ok)
        return Failed(status, event_, sink_);
    const std::string description = file_.Describe(definition.name, 50);
    const std::string title =
        description.empty() ? Format("Alt key %d", key) : Format("%s key", description.c_str());

    // The entries of a unique key whose records the record check found making them need no reading: only
    // when the index holds more than those does one of them lead to a record of another value.
    int32_t entries = 0;
    // A unique key is first walked for owners and count only; a key with duplicates gets the full
    // comparison right away. With 40 entries accounted for by records and 41 in the index, the
    // second walk reads the records to find the odd one.
    int answer = WalkKey(key, *entry, *type, title, !entry->duplicates, entries);
    if (answer == Answer::GoOn && !entry->duplicates && entries > file_.OwnEntries(key))
        answer = WalkKey(key, *entry, *type, title, false, entries);
    // kAstray is a code between WalkKey and this method. It is turned into an event here and must
    // not reach the sink's callers as an answer.
    if (answer != kAstray)
        return answer;
    event_.SetKind(EventKind::AltKeyCorrupt);
    event_.SetText2(description.empty() ? Format("alternate key %d", key) : description);
    answer = Send(sink_, event_);
    event_.SetText2({});
    return answer; // the rest of this key's index is not looked at
}

// Walks the key's index; answers 0, the sink's answer, or kAstray at the first entry that leads to no record
// or, unless `ownersOnly`, to a record whose fields do not make it.
int knAltKeyCk::WalkKey(short key, const knio_key_entry& entry, const knio_rec_entry& type,
                        const std::string& title, bool ownersOnly, int32_t& entries)
{
    knio_file_block& block = *file_.FileBlock();
    ixf_control_block* cb = block.engine.get();
    const int index = block.KeyIndex(key);
    const int recordIndex = Definitions::RecordIndex(entry.record_type);
    char owner[kMaxKeyText + 1] = {};
    Progress progress;
    entries = 0;
    int result = ixf_first(cb, index, owner, kMaxKeyText);
    for (; result == kOk; result = ixf_next(cb, index, owner, kMaxKeyText)) {
        // The length is clamped before it serves as an index; at kMaxKeyText the end mark falls on
        // the extra byte of the buffer. It has to be taken now, since later engine calls set the
        // length anew.
        owner[std::clamp(cb->length, 0, kMaxKeyText)] = '\0';
        if (const int answer = progress.Tick(event_, sink_, title, cb, index))
            return answer;
        ++entries;
        const int32_t number = cb->cursors[index].number;
        // In a unique index the number of an entry must be 0; another one makes it astray before
        // its record is looked for.
        if (number != 0 && !entry.duplicates)
            return kAstray;
        // Asks for no data: it tells whether the record is there and places the record index's
        // cursor for the read below. The key index has its own cursor, so the walk keeps its
        // place.
        const int found = ixf_find(cb, recordIndex, owner, 0, nullptr, 0);
        // A read error ends the check as a failure, while a record that is merely not found makes
        // the key corrupt.
        if (ReadFailed(found))
            return Failed(knio_map_engine_status(found), event_, sink_);
        if (found != kOk)
            return kAstray;
        if (ownersOnly)
            continue;
        Bytes& record = block.recordBuffers[entry.record_type];
        const int read = ixf_read_current(cb, recordIndex, block.stored.data(), type.length);
        if (ReadFailed(read))
            return Failed(knio_map_engine_status(read), event_, sink_);
        // The order of the terms matters: the length counts only after a good read, and the entry
        // is compared only once the record is expanded into its buffer. The view is held to
        // type.length, the most that was asked for: a length of 300 with a type of 256 gives 256
        // bytes.
        if (read != kOk ||
            knio_expand_record(ByteView(block.stored).first(std::min<size_t>(cb->length, type.length)),
                               record) != Status::Ok ||
            !OwnsEntry(block, key, entry.record_type, cb->cursors[index].KeyText(), number))
            return kAstray;
    }
    // Running out of entries is the normal end of the loop; any other result is reported as a
    // failed read.
    return result == kNotFound ? +Answer::GoOn : Failed(knio_map_engine_status(result), event_, sink_);
}

knNoteCkRbld::knNoteCkRbld(const knCkRbldSink& sink, DescriptionFn describe, knCkRbldFile& file)
    : file_(file), describe_(describe), sink_(sink)
{}

bool knNoteCkRbld::Check()
{
    return RunPhase(sink_, event_, "note check", [this] { return CheckAll(); });
}

int knNoteCkRbld::CheckAll()
{
    ixf_control_block* cb = file_.FileBlock()->engine.get();
    return Walk(
        [&](int32_t number, const std::string& ownerKey, const std::string& text) {
            const bool attachment = IsAttachment(number);
            const int32_t type = attachment ? number - kLinksNumberOffset : number;
            int32_t kind = OwnerProblem(number, ownerKey);
            // An entry with a corrupt key or type is not looked up, as its type may name no index.
            // Standing in kOk also keeps the kind already found from being replaced by the
            // unattached one below.
            const int owner =
                kind != 0 ? kOk
                          : ixf_find(cb, Definitions::RecordIndex(type), ownerKey.c_str(), 0, nullptr, 0);
            if (ReadFailed(owner))
                return Failed(knio_map_engine_status(owner), event_, sink_);
            if (owner != kOk)
                kind = attachment ? EventKind::AttachmentUnattached : EventKind::NoteUnattached;
            else if (kind == 0 && std::any_of(text.begin(), text.end(), [](char c) {
                         return c != '\0' && c != '\r' && !IsPrintable(c);
                     }))
                kind = attachment ? EventKind::AttachmentUnprintable : EventKind::NoteUnprintable;
            if (kind != 0) {
                event_.SetKind(kind);
                Report(number, ownerKey, text); // the walk goes on whatever the answer
            }
            // The lambda's return type is deduced, so its returns must agree: the plus yields an
            // int, as Failed does.
            return +Answer::GoOn;
        },
        "note check");
}

int knNoteCkRbld::ReportNotCarried(const std::function<bool(int32_t, const std::string&)>& carried,
                                   const std::function<int(int32_t)>& keep)
{
    return Walk(
        [&](int32_t number, const std::string& ownerKey, const std::string& text) {
            if (carried(number, ownerKey))
                return +Answer::GoOn;
            const int32_t kind = OwnerProblem(number, ownerKey);
            // WholeText looks up the record type and its fields, so it is called only when the
            // number names a known type. An entry that then holds nothing is passed over, as there
            // is no text to tell.
            const std::string whole = kind != 0 ? text : WholeText(number, ownerKey, text);
            if (whole.empty())
                return +Answer::GoOn;
            // Called before the report, and only for entries that are going to be reported; an
            // answer other than GoOn ends the walk without one.
            if (const int kept = keep(number); kept != Answer::GoOn)
                return kept;
            return ReportUnattached(number, ownerKey, whole);
        },
        nullptr, true);
}

int knNoteCkRbld::ReportUnattached(int32_t number, const std::string& ownerKey, const std::string& text)
{
    // A corrupt key or type takes precedence over the plain finding that the owner is missing.
    const int32_t kind = OwnerProblem(number, ownerKey);
    event_.SetKind(kind != 0              ? kind
                   : IsAttachment(number) ? EventKind::AttachmentUnattached
                                          : EventKind::NoteUnattached);
    return Report(number, ownerKey, text);
}

// A key copy that lost its end mark runs on into the text, and one that ends early leaves the rest of the key
// and its end mark before the text: what is told is all that the entry holds past its owner's key.
std::string knNoteCkRbld::WholeText(int32_t number, const std::string& ownerKey,
                                    const std::string& text) const
{
    const bool attachment = IsAttachment(number);
    const knio_file_block& block = *file_.FileBlock();
    const knio_rec_entry& entry =
        block.RecordType(static_cast<short>(attachment ? number - kLinksNumberOffset : number));
    size_t width = 0;
    for (int place = 0; place < entry.key_field_count; ++place)
        width += static_cast<size_t>(knio_key_text_width(block.Field(entry.first_field + place)));
    // With key fields 8 wide, an owner key of "00000012abc" and a text of "def" give "abcdef". An
    // owner key of 8 characters or fewer adds nothing.
    std::string whole = ownerKey.size() > width ? ownerKey.substr(width) + text : text;
    if (!attachment) {
        // A text of zeros only becomes empty: find_last_not_of answers npos, and adding 1 wraps to
        // 0.
        whole.erase(whole.find_last_not_of('\0') + 1);
        // Report ends a note at its first zero, so the inner ones become line ends to let the text
        // after them be told. Links keep their zeros, which Report turns into line ends itself.
        std::ranges::replace(whole, '\0', '\r');
    }
    return whole;
}

int knNoteCkRbld::Walk(const EntryFn& each, const char* title, bool withEmpty)
{
    ixf_control_block* cb = file_.FileBlock()->engine.get();
    Progress progress;
    // The walk needs just the position and the sizes, so one byte is enough here; the text is read
    // separately once its size is known.
    char first = 0;
    int result = ixf_first(cb, kAttachmentIndex, &first, 1);
    for (; result == kOk; result = ixf_next(cb, kAttachmentIndex, &first, 1)) {
        if (cb->record_size != 0 || withEmpty) {
            const int32_t number = cb->cursors[kAttachmentIndex].number;
            const char* keyStart = cb->cursors[kAttachmentIndex].KeyText();
            // Copied before the callback makes its own engine calls. The search for the end mark
            // stops at kMaxOwnerKey bytes, and a key that fills them all is recognised by
            // OwnerProblem.
            const std::string ownerKey(keyStart, strnlen(keyStart, kMaxOwnerKey));
            std::string text;
            try {
                // The size comes from the file, so a damaged one can ask for more memory than
                // there is; that ends the walk with a status instead of an exception.
                text.assign(static_cast<size_t>(cb->record_size) + 1, '\0');
            } catch (const std::bad_alloc&) {
                return Failed(Status::OutOfMemory, event_, sink_);
            }
            const int read = cb->record_size == 0
                                 ? kOk
                                 : ixf_read_current(cb, kAttachmentIndex, text.data(), cb->record_size);
            if (read != kOk)
                return Failed(knio_map_engine_status(read), event_, sink_);
            // Cuts off the spare byte and whatever was not read. For an empty entry, which is not
            // read at all, the clamp gives 0 whatever length an earlier call left.
            text.resize(static_cast<size_t>(std::clamp(cb->length, 0, cb->record_size)));
            if (const int answer = each(number, ownerKey, text))
                return answer;
        }
        // Entries skipped as empty count for progress too; without a title the walk is silent.
        if (title)
            if (const int answer = progress.Tick(event_, sink_, title, cb, kAttachmentIndex))
                return answer;
    }
    return result == kNotFound ? +Answer::GoOn : Failed(knio_map_engine_status(result), event_, sink_);
}

int32_t knNoteCkRbld::OwnerProblem(int32_t number, const std::string& ownerKey) const
{
    const int32_t type = IsAttachment(number) ? number - kLinksNumberOffset : number;
    // The longest good key has 100 characters; 101 means that no end mark was found. This is
    // tested first, so an entry with a bad key and a bad type is told as a bad key.
    if (ownerKey.size() >= kMaxOwnerKey)
        return EventKind::NoteKeyCorrupt;
    if (type < 1 || type > file_.FileBlock()->control.record_types)
        return EventKind::NoteTypeCorrupt;
    return 0;
}

int knNoteCkRbld::ReportUnprintable(int32_t number, const std::string& ownerKey, const std::string& text)
{
    event_.SetKind(IsAttachment(number) ? EventKind::AttachmentDeleted : EventKind::NoteCut);
    return Report(number, ownerKey, text);
}

int knNoteCkRbld::ReportOwnerKey(short type, const std::string& ownerKey)
{
    const knio_file_block& block = *file_.FileBlock();
    const knio_rec_entry& entry = block.RecordType(type);
    // An event of its own, since event_ is still in use by Report, which calls this between two of
    // its sends.
    knCkRbldEvent keys(Phase::None, EventKind::CannotExpandAgain, {}, {}, 0, 0, 0, 1);
    std::string_view rest = ownerKey;
    for (int place = 0; place < entry.key_field_count; ++place) {
        const short number = static_cast<short>(entry.first_field + place);
        xio_fld_def definition{};
        knio_get_fld_def(file_.FileNumber(), number, &definition, kFull);
        const std::string label = file_.Label(definition.description, definition.name, 25);
        x_value_def value{};
        // A field is shown when its full width is left; Alpha and Phone make do with less. With 5
        // characters left for a width of 8, an Alpha field shows them and a field of another type
        // shows UNKNOWN.
        if (rest.size() >= static_cast<size_t>(knio_key_text_width(definition)) ||
            ((definition.type == FieldType::Alpha || definition.type == FieldType::Phone) && !rest.empty())) {
            knio_key_text_to_value(&block, rest, number, &value);
            file_.ValueText(definition, value, number);
            keys.AddLine(label.c_str(), definition.type, value, static_cast<uint8_t>(definition.hidden));
        } else {
            CopyText(value.alpha, "UNKNOWN");
            keys.AddLine(label.c_str(), 0, value, 0);
        }
    }
    return Send(sink_, keys);
}

int knNoteCkRbld::Report(int32_t number, const std::string& ownerKey, const std::string& text)
{
    // The caller passes the kind in event_. It is saved here because the heading is sent through
    // the same event first, and put back for the problem itself and again at the end.
    const int32_t kind = event_.Kind();
    const bool attachment = IsAttachment(number);
    const int32_t type = attachment ? number - kLinksNumberOffset : number;
    const bool known = type >= 1 && type <= file_.FileBlock()->control.record_types;
    std::string heading;
    if (!known) {
        heading = attachment ? "attachment for unknown record type" : "notes for unknown record type";
    } else {
        xio_rec_def definition{};
        knio_get_rec_def(file_.FileNumber(), static_cast<short>(type), &definition, kFull);
        const std::string description = file_.Describe(definition.name, 25);
        heading =
            description.empty()
                ? Format(attachment ? "attachment for record type %d" : "notes for record type %d", type)
                : Format(attachment ? "attachment for %s" : "notes for %s", description.c_str());
    }
    event_.SetKind(EventKind::RecordTypeProblems);
    event_.SetText2(heading);
    int answer = Send(sink_, event_);
    // Without a known record type there are no key fields to split the owner key by, so only the
    // heading is sent.
    if (answer == Answer::GoOn && known)
        answer = ReportOwnerKey(static_cast<short>(type), ownerKey);
    if (answer != Answer::GoOn)
        return answer;
    event_.SetKind(kind);
    event_.SetText2({});
    if (const int sent = Send(sink_, event_))
        return sent;

    std::string copy;
    // Each mark puts seven characters in place of one, so five marks add 30, which fits in the
    // reserve.
    copy.reserve(text.size() + 41);
    int errors = 0;
    for (const char c : text) {
        // The fifth error mark is the last thing copied, and the rest of the text is dropped. A
        // zero ends a note, but in an attachment it becomes a line end.
        if (errors >= kMaxTextErrors || (c == '\0' && !attachment))
            break;
        if (IsPrintable(c) || c == '\r')
            copy += c;
        else if (c == '\0')
            copy += '\r';
        else
            copy += "#error#", ++errors;
    }
    event_.SetKind(attachment ? EventKind::RejectedAttachment : EventKind::RejectedNote);
    for (size_t position = 0; position < copy.size();) {
        const std::string_view line = knio_note_line(copy, position, kNoteLineWidth);
        // An empty line would not move the position on, so without this exit the loop would never
        // end.
        if (line.empty())
            break;
        position += line.size();
        event_.AddLine(std::string(line).c_str(), 0, x_value_def{}, 0);
    }
    answer = Send(sink_, event_);
    // The lines would otherwise go out again with the next event.
    event_.ClearLines();
    event_.SetKind(kind);
    return answer;
}

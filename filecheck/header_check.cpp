/*
 * Checks an opened file's headers and then, if the run may go on, its records. CheckAll walks the
 * headers; for each one CheckHeader has LoadHeader read the stored record, validates the fields
 * one by one and hands what it finds to Report. The steps share one event, so a kind set while
 * loading is the kind that Report later sends. Statuses are turned into answers by ReportStatus,
 * and an answer other than GoOn ends the walk and travels up to the phase runner.
 */
#include "filecheck/check.h"

#include "datafile/internal/file_block.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"

#include <new>

using namespace kn;
using namespace kn::check;
using namespace kn::datafile;
using namespace kn::recmgr;

knHeaderFieldCheck::knHeaderFieldCheck(const knCkRbldSink& sink, xio_request_fn request,
                                       DescriptionFn describe, knCkRbldFile& file)
    : file_(file), request_(request), describe_(describe), sink_(sink)
{}

bool knHeaderFieldCheck::Run()
{
    // The short circuit matters: when the header check returns false, the record check is not
    // started.
    return knHeaderCkRbld(sink_, describe_, file_).Check() &&
           knRecordCkRbld(sink_, request_, describe_, file_).Check();
}

knHeaderCkRbld::knHeaderCkRbld(const knCkRbldSink& sink, DescriptionFn describe, knCkRbldFile& file)
    : file_(file), describe_(describe), sink_(sink)
{}

bool knHeaderCkRbld::Check()
{
    event_.SetPhase(Phase::Headers);
    return RunPhase(sink_, event_, "header check", [this] { return CheckAll(); });
}

int knHeaderCkRbld::CheckAll()
{
    const short headers = file_.FileBlock()->control.headers;
    // A file without headers skips the loop, which also keeps the percentage below from dividing
    // by zero.
    for (short index = 0; index < headers; ++index) {
        bool sound = true;
        if (const int answer = CheckHeader(index, sound, true))
            return answer;
        // The share is counted after the header is done: with 3 headers the calls tell 33, 66 and
        // 100.
        const int answer = Tell(sink_, event_, EventKind::Progress, "header check",
                                static_cast<short>((index + 1) * 100 / headers));
        if (answer != Answer::GoOn)
            return answer;
    }
    return Answer::GoOn;
}

// Leaves the verdict in `sound` and returns only whether to go on, so a header with bad fields
// still yields GoOn unless the sink answers otherwise. With `report` false, bad fields and a
// missing header are not sent, but a failed status still is.
int knHeaderCkRbld::CheckHeader(short index, bool& sound, bool report)
{
    knFieldCheckOptions options;
    short count = 0;
    const knio_head_entry* entry = nullptr;
    if (const short status =
            knio_get_head_entry(file_.FileBlock(), static_cast<short>(index + 1), 1, &entry)) {
        sound = false;
        return ReportStatus(status, event_, sink_);
    }
    // LoadHeader only ever clears the flag, so it has to start out true.
    sound = true;
    if (const short status = LoadHeader(index, entry->length, sound))
        return ReportStatus(status, event_, sink_);
    if (!sound)
        return report ? Report(static_cast<short>(index + 1), 0, count, nullptr, nullptr) : +Answer::GoOn;

    const short header = static_cast<short>(index + 1);
    // Field numbers run across the whole file: an entry with first_field 5 and field_count 3
    // covers fields 5, 6 and 7.
    for (int place = 0; place < entry->field_count; ++place) {
        const short number = static_cast<short>(entry->first_field + place);
        x_value_def value{};
        xio_fld_def definition{};
        short status = knio_get_field(file_.FileNumber(), header, number, &value);
        if (status == Status::Ok)
            status = knio_get_fld_def(file_.FileNumber(), number, &definition, kFull);
        if (status != Status::Ok) {
            // Once the header is loaded, each way out of this loop has to release its buffer.
            FreeHeader(index);
            return ReportStatus(status, event_, sink_);
        }
        options.FillFrom(definition);
        if (file_.ValidateField(number, value, options, event_, nullptr, nullptr))
            continue;
        sound = false;
        // The report names the field as the run describes it, as it does a record's.
        CopyText(definition.description, file_.Label(definition.description, definition.name, 25));
        if (report)
            if (const int answer = Report(header, number, count, &definition, &value)) {
                FreeHeader(index);
                return answer;
            }
    }
    FreeHeader(index);
    return Answer::GoOn;
}

int knHeaderCkRbld::Report(short header, short field, short& count, const xio_fld_def* definition,
                           x_value_def* value)
{
    // The first problem of a header is preceded by a heading event. The caller's kind is set aside
    // for it and put back, since the event sent afterwards still needs it.
    if (count == 0) {
        const int32_t kind = event_.Kind();
        xio_head_def headerDefinition{};
        if (const short status = knio_get_head_def(file_.FileNumber(), header, &headerDefinition, kFull))
            return ReportStatus(status, event_, sink_);
        const std::string description = file_.Describe(headerDefinition.name, 25);
        event_.SetText2(description.empty() ? Format("header %d", header) : description);
        event_.SetKind(EventKind::HeaderProblems);
        Send(sink_, event_);
        event_.SetKind(kind);
    }
    ++count;
    // The numbers carry the addresses of the caller's locals, so they are zeroed after the send
    // and no later event points at objects that are gone.
    if (definition && value) {
        file_.ValueText(*definition, *value, field);
        event_.SetNumber1(reinterpret_cast<intptr_t>(definition));
        event_.SetNumber2(reinterpret_cast<intptr_t>(value));
    }
    const int answer = Send(sink_, event_);
    event_.SetNumber1(0);
    event_.SetNumber2(0);
    return answer;
}

short knHeaderCkRbld::LoadHeader(short index, short size, bool& sound)
{
    knio_file_block& block = *file_.FileBlock();
    // Slots follow the header number, which counts from 1, so index 0 uses slot 1.
    Bytes& buffer = block.headerBuffers[index + 1];
    if (buffer.empty()) {
        try {
            buffer.assign(static_cast<size_t>(size), 0);
        } catch (const std::bad_alloc&) {
            sound = false;
            return Status::OutOfMemory;
        }
    }
    ixf_control_block* cb = block.engine.get();
    const int result = ixf_find(cb, kHeaderIndex, kHeaderKey, index + 1, buffer.data(), size);
    // Both lengths must match the size in the header's entry. A stored record of 90 bytes where
    // 100 are expected is dropped and told as HeaderWrongSize.
    if (result == kOk && cb->length == size && cb->record_size == size)
        return Status::Ok;
    sound = false;
    FreeHeader(index);
    // A read that failed tells nothing of the header: taking it for a missing one would put the
    // dictionary's defaults in the place of values that may be sound.
    if (result < kOk && result != kNotFound)
        return knio_map_engine_status(result);
    event_.SetKind(result == kOk ? EventKind::HeaderWrongSize : EventKind::HeaderMissing);
    return Status::Ok;
}

// Clearing alone would keep the capacity; shrinking asks for the memory back. The empty buffer
// also makes the next LoadHeader allocate and zero it anew.
void knHeaderCkRbld::FreeHeader(short index)
{
    Bytes& buffer = file_.FileBlock()->headerBuffers[index + 1];
    buffer.clear();
    buffer.shrink_to_fit();
}

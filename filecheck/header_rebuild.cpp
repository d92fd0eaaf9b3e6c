// Phase 23 of a fix: the headers of the new file, made with the dictionary file's defaults, take the values
// of the repaired copy field by field and by name, so that a header whose layout changed keeps every value
// that still has a field. A value passes the field validation on its way: one that a fix replaces leaves
// the default in place, and any other is kept with a warning. A header that is missing or of the wrong size
// keeps its defaults whole. A value that the new header has no field for, or holds only in part, is told.

#include "datafile/internal/file_block.h"
#include "datafile/internal/held_values.h"
#include "datafile/internal/one_line_text.h"
#include "filecheck/check.h"
#include "filecheck/detail/carried_values.h"
#include "filecheck/rebuild.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kn;
using namespace kn::check;

namespace {

// The old value in the form of the new field: its decimals, and its text in or outside the record.
void Convert(const xio_fld_def& from, const xio_fld_def& to, x_value_def& value)
{
    if (from.type == FieldType::Numeric && to.type == FieldType::Numeric && from.decimals != to.decimals &&
        value.num != 0) {
        value.num = ScaleDecimals(from.decimals, to.decimals, value.num);
    } else if (from.type == FieldType::Alpha && to.type == FieldType::Alpha && !from.long_text &&
               to.long_text) {
        value.text = value.alpha; // the value must not be copied from here on
    } else if (from.type == FieldType::Alpha && to.type == FieldType::Alpha && from.long_text &&
               !to.long_text) {
        const size_t most = static_cast<size_t>(std::clamp<short>(to.length, 0, kAlphaLength));
        const std::string text = datafile::OnOneLine(TextOrEmpty(value.text));
        CopyText(std::span(value.alpha, kAlphaLength + 1), std::string_view(text).substr(0, most));
        value.text = nullptr;
    }
}

} // namespace

bool knHeaderCkRbld::Rebuild(knCkRbldFile& newFile)
{
    newFile_ = &newFile;
    event_.SetPhase(Phase::HeaderRebuild);
    bool result = false;
    if (OpeningEnded(sink_, event_, "header rebuild", CopyEnded, result) || CopyEnded(RebuildAll(), result))
        return false;
    return !FilledPhaseStops(Tell(sink_, event_, EventKind::PhaseEnds, "", 0),
                             [&] { return Tell(sink_, event_, EventKind::Progress, "header rebuild", 100); });
}

int knHeaderCkRbld::RebuildAll()
{
    xio_file_def definition{};
    if ((status_ = knio_get_def(file_.FileNumber(), &definition)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    for (short index = 0; index < definition.headers; ++index) {
        if (const int answer = RebuildHeader(index))
            return answer;
        const int answer = Tell(sink_, event_, EventKind::Progress, "header rebuild",
                                static_cast<short>((index + 1) * 100 / definition.headers));
        if (answer != Answer::GoOn)
            return answer;
    }
    return Answer::GoOn;
}

int knHeaderCkRbld::RebuildHeader(short index)
{
    const int answer = RebuildFields(index);
    event_.SetText({});
    event_.SetText2({});
    return answer;
}

int knHeaderCkRbld::RebuildFields(short index)
{
    const short header = static_cast<short>(index + 1);
    const short oldFile = file_.FileNumber();
    const short newFile = newFile_->FileNumber();
    const knio_head_entry* entry = nullptr;
    if ((status_ = knio_get_head_entry(file_.FileBlock(), header, 1, &entry)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    bool sound = true;
    if ((status_ = LoadHeader(index, entry->length, sound)) != Status::Ok)
        return StopAfter(status_, event_, sink_);
    short count = 0;
    if (!sound) {
        event_.SetKind(EventKind::HeaderReplaced);
        return Report(header, 0, count, nullptr, nullptr);
    }
    const auto stop = [&](int answer) {
        FreeHeader(index);
        knio_free_header(newFile, header);
        return answer;
    };
    const auto fail = [&] { return stop(StopAfter(status_, event_, sink_)); };
    // The report names a field as the run describes it, as it does a record's.
    const auto labelledOf = [&](xio_fld_def definition) {
        CopyText(definition.description, file_.Label(definition.description, definition.name, 25));
        return definition;
    };
    xio_file_def newDef{};
    if ((status_ = knio_get_def(newFile, &newDef)) != Status::Ok)
        return fail();
    const bool carried = newDef.headers >= header;
    if (carried && (status_ = knio_rd_header(newFile, header, kLock)) != Status::Ok)
        return fail();

    // The fields whose value the new header could not hold.
    std::vector<Loss> losses;
    const knio_file_block& target = *newFile_->FileBlock();
    for (short field = entry->first_field; field < entry->first_field + entry->field_count; ++field) {
        xio_fld_def definition{};
        x_value_def value{};
        if ((status_ = knio_get_fld_def(oldFile, field, &definition, 1)) != Status::Ok ||
            (status_ = knio_get_field(oldFile, header, field, &value)) != Status::Ok)
            return fail();
        short number = 0;
        if (!carried ||
            knio_num(newFile, OwnerKind::Header, header, definition.name, &number) != Status::Ok ||
            !target.HasField(number) || target.Field(number).owner_kind != OwnerKind::Header ||
            target.Field(number).owner != header) {
            if (!IsEmptyValue(definition, value))
                losses.push_back({std::string(TextOf(definition.name)), false});
            continue;
        }
        const knio_fld_entry& newField = target.Field(number);
        knFieldCheckOptions options;
        options.FillFrom(definition);
        if (!file_.ValidateField(field, value, options, event_, nullptr, nullptr)) {
            const bool replaced = event_.Flag() != 0;
            x_value_def shown = value;
            xio_fld_def labelled = labelledOf(definition);
            Report(header, field, count, &labelled, &shown);
            if (!replaced) {
                event_.SetKind(EventKind::WarningKept);
                event_.SetNumber1(reinterpret_cast<intptr_t>(&labelled));
                event_.SetNumber2(reinterpret_cast<intptr_t>(&shown));
                Send(sink_, event_);
                event_.SetNumber1(0);
                event_.SetNumber2(0);
            } else {
                // The new file keeps its default, and the report says which.
                xio_fld_def newDefinition{};
                x_value_def standing{};
                if ((status_ = knio_get_fld_def(newFile, number, &newDefinition, 1)) != Status::Ok ||
                    (status_ = knio_get_field(newFile, header, number, &standing)) != Status::Ok)
                    return fail();
                if (const int answer = ReportReplaced(number, newDefinition, standing))
                    return stop(answer);
                continue;
            }
        }
        const x_value_def old = value;
        Convert(definition, newField, value);
        // A date keeps only the parts that its new field holds: one left behind would be invalid there.
        if (definition.type == FieldType::Date && newField.type == FieldType::Date) {
            datafile::DateParts lost;
            if ((status_ = datafile::LostDateParts(oldFile, field, newFile, number, lost)) != Status::Ok)
                return fail();
            // The copy that the fix reads has a work file's name: whether the module keeps whole dates partly
            // blank is the run's file's to say, as it is for the check.
            lost.partlyBlankHeld = file_.FileNameFlag();
            datafile::DropParts(lost, value.date);
        }
        x_value_def standing{}, stored{};
        if ((status_ = knio_get_field(newFile, header, number, &standing)) != Status::Ok ||
            (status_ = knio_put_field(newFile, header, number, &value)) != Status::Ok ||
            (status_ = knio_get_field(newFile, header, number, &stored)) != Status::Ok)
            return fail();
        // A value that its own field holds and the new one does not, which the next fix would replace,
        // leaves the default as such a value does here.
        xio_fld_def newDefinition{};
        knCkRbldEvent judged;
        if ((status_ = knio_get_fld_def(newFile, number, &newDefinition, 1)) != Status::Ok)
            return fail();
        knFieldCheckOptions newOptions;
        newOptions.FillFrom(newDefinition);
        const bool refused =
            !newFile_->ValidateField(number, stored, newOptions, judged, nullptr, nullptr) && judged.Flag();
        if (refused && ((status_ = knio_put_field(newFile, header, number, &standing)) != Status::Ok ||
                        (status_ = knio_get_field(newFile, header, number, &stored)) != Status::Ok))
            return fail();
        if (!IsEmptyValue(definition, old)) {
            if (!CarriedWhole(definition, old, newField, stored))
                losses.push_back({std::string(TextOf(definition.name)), true});
        } else if (refused) {
            // Nothing of an empty value is lost, but the new field holds its default in its place: told as a
            // value that a fix replaces.
            event_.SetKind(judged.Kind());
            event_.SetText(judged.Text());
            x_value_def shown = old;
            xio_fld_def labelled = labelledOf(definition);
            Report(header, field, count, &labelled, &shown);
            if (const int answer = ReportReplaced(number, newDefinition, stored))
                return stop(answer);
        }
    }
    if (carried && (status_ = knio_wr_header(newFile, header)) != Status::Ok)
        return fail();
    FreeHeader(index);
    return ReportLosses(header, losses);
}

// A line for each field whose value the new file could not hold whole, as the record rebuild tells them.
int knHeaderCkRbld::ReportLosses(short header, const std::vector<Loss>& losses)
{
    if (losses.empty())
        return Answer::GoOn;
    xio_head_def definition{};
    knio_get_head_def(file_.FileNumber(), header, &definition, kFull);
    const std::string described = file_.Describe(definition.name, 25);
    const std::string name = described.empty() ? Format("header %d", header) : described + " header";
    for (const auto& [field, cut] : losses) {
        knCkRbldEvent line(
            Phase::None, EventKind::FreeText,
            Format(cut ? "%s: %s value cut to fit '.dct' file" : "%s: %s not in '.dct' file, value dropped",
                   name.c_str(), field.c_str()),
            {}, 0, 0, 0, 1);
        if (const int answer = Send(sink_, line))
            return answer;
    }
    return Answer::GoOn;
}

int knHeaderCkRbld::ReportReplaced(short field, const xio_fld_def& definition, x_value_def& value)
{
    event_.SetKind(EventKind::FieldDefaulted);
    newFile_->ValueText(definition, value, field);
    event_.SetNumber1(reinterpret_cast<intptr_t>(&definition));
    event_.SetNumber3(reinterpret_cast<intptr_t>(&value));
    const int answer = Send(sink_, event_);
    event_.SetNumber1(0);
    event_.SetNumber3(0);
    return answer;
}

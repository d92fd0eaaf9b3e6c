// What a transfer prints, and what it leaves in the target's headers: the run number and the period.
#include "appframe/macros.h"
#include "base/internal/two_digit_years.h"
#include "base/text_utilities.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "print/report.h"
#include "recmaint/detail/transfer_run.h"

#include <cstring>
#include <map>

namespace kn::recmaint {

// Prints the report of a transfer or removal and, at its end, puts the run number and the period
// into the target's headers. PrepareReport looks up descriptions, key fields and target fields
// once, and the printing methods work from what it stored. The lines about single records name the
// case and then print the key from the buffer of the source or the target, so that buffer must
// still hold the record. Summarize closes the report: it deletes an emptied source, prints the
// totals and, for a transfer, lets WriteTargetHeaders write the headers and settle the header
// lock.
std::string Plural(std::string text)
{
    text.append(2, '\0'); // room for "es"
    x_pluralize(text.data());
    // Cuts off the room that the plural did not use: "record" is eight characters long with the
    // two zeros added, and "records" keeps seven. Zeros left in would end up inside the report
    // lines.
    text.resize(std::strlen(text.c_str()));
    return text;
}

namespace {

constexpr short kLineWidth = 80;
constexpr short kKeyColumn = 5;

} // namespace

void TransferRun::PrepareReport()
{
    xio_rec_def type;
    xio_get_rec_def(source_, recordType_, &type, kFull);
    description_ = std::string(TextOf(type.name));
    plural_ = Plural(description_);
    // Zeroed because a removal never fills it: its key field count stays 0, and so do the target
    // numbers of all key fields.
    xio_rec_def targetType{};
    if (IsTransfer())
        xio_get_rec_def(target_, recordType_, &targetType, kBrief);
    keyFields_.clear();
    for (short k = 0; k < type.key_field_count; ++k) {
        const auto field = static_cast<short>(type.first_field + k);
        xio_fld_def definition;
        xio_get_fld_def(source_, field, &definition, kFull);
        // The reference is good only for this turn of the loop, since the next emplace_back may
        // move the elements.
        KeyField& key = keyFields_.emplace_back(std::string(TextOf(definition.description)),
                                                KeyField::Form{field, definition.type, definition.decimals});
        // Key fields are paired by position, not by name. With three in the source and two in the
        // target, the third keeps target field 0, and PrintKey shows its description without a
        // value.
        if (k < targetType.key_field_count) {
            key.target.field = static_cast<short>(targetType.first_field + k);
            xio_get_fld_def(target_, key.target.field, &definition, kBrief);
            key.target = {key.target.field, definition.type, definition.decimals};
        }
    }
    if (IsTransfer()) {
        lastRunField_ = HeaderField(target_, "LASTRUN");
        runField_ = xio_num(target_, OwnerKind::Record, recordType_, "RUN");
        seqField_ = xio_num(target_, OwnerKind::Record, recordType_, "SEQ");
        // A target without "SEQ" has no digits to measure, so 0 stands here.
        highestSeq_ = seqField_ ? HighestOf(seqField_) : 0;
        narrower_ = NarrowerFields(source_, target_, recordType_);
        held_ = FieldsThatMayNotHold(source_, target_, recordType_);
        withoutPlace_ = FieldsWithoutPlace(source_, target_, recordType_);
    }
}

void TransferRun::PrintLine(short job, const std::string& a, const std::string& b, const std::string& c,
                            const std::string& d, bool centred, short advance)
{
    xp_field_def field{.column = 1, .width = kLineWidth, .centre = centred};
    x_value_def value{};
    // The only blank put in is the one after a; b, c and d follow each other directly.
    // "Duplicate", "customer" and ":" give "Duplicate customer:", so callers bring any further
    // blanks themselves. The span covers the 80 characters of the line and a closing zero.
    CopyText(std::span(value.alpha, kLineWidth + 1), a + " " + b + c + d);
    xp_put_field(job, &field, &value);
    xp_wr_line(job, advance, 0, 0);
}

std::string TransferRun::Capitalized() const
{
    std::string capitalized = description_;
    if (!capitalized.empty())
        capitalized[0] = ToUpper(capitalized[0]);
    return capitalized;
}

void TransferRun::PrintDuplicate(short job)
{
    PrintLine(job, "Duplicate", description_, ":", "", false);
    PrintKey(job, target_);
    PrintLine(job, " **", Capitalized(), " not transferred **", "", false);
}

void TransferRun::PrintInUse(short job)
{
    PrintLine(job, Capitalized(), "in use:", "", "", false);
    // The key comes from the source because the record stays there, and a removal has no target to
    // read.
    PrintKey(job, source_);
    PrintLine(job, " **", Capitalized(), IsTransfer() ? " not transferred **" : " not removed **", "", false);
}

void TransferRun::PrintFitted(short job)
{
    PrintLine(job, "Transferred", description_, ":", "", false);
    PrintKey(job, target_);
    const auto print = [&](short file, const std::vector<short>& fields, const char* what) {
        for (const short field : fields) {
            xio_fld_def definition{};
            xio_get_fld_def(file, field, &definition, kBrief);
            PrintLine(job, " **", std::string(TextOf(definition.name)), what, "", false);
        }
    };
    // The two lists number their fields by different dictionaries: fitted_ by the target's, left_
    // by the source's. Each has to be looked up in its own file, or the wrong names would be
    // printed.
    print(target_, fitted_, " value cut to fit **");
    print(source_, left_, " value dropped **");
}

// The record's key fields as the file's buffer holds them, a line each.
void TransferRun::PrintKey(short job, short file)
{
    for (const KeyField& key : keyFields_) {
        xp_field_def label{.column = kKeyColumn};
        x_value_def value{};
        CopyText(value.alpha, key.description);
        xp_put_field(job, &label, &value);
        const KeyField::Form& form = file == source_ ? key.source : key.target;
        if (form.field != 0) {
            // The label's text is still in the value and must go before the field is read into it.
            value = {};
            xio_get_field(file, 0, form.field, &value);
            xp_field_def shown{.type = form.type,
                               .column = -1,
                               .decimals = form.decimals,
                               .four_digit_year = ShownWithWholeYear(form.type, value.date.year)};
            xp_put_field(job, &shown, &value);
        }
        xp_wr_line(job, 1, 0, 0);
    }
}

bool TransferRun::SourceIsEmpty(bool& typeIsEmpty) const
{
    const auto none = [&](short type) {
        // Only AtStart counts as no record. Any other status, a read error included, counts as
        // records present, so a source that cannot be read is not deleted.
        return xio_rd_first(source_, type, kPrimaryKey, kNoLock) == Status::AtStart;
    };
    typeIsEmpty = none(recordType_);
    if (!typeIsEmpty)
        return false;
    // The other types matter only in a file of two or more; with one, the loop does not start.
    for (short type = 1; sourceRecordTypes_ >= 2 && type <= sourceRecordTypes_; ++type)
        if (type != recordType_ && !none(type))
            return false;
    return true;
}

void TransferRun::Summarize(short job)
{
    const char* verb = IsTransfer() ? "transfer" : "remove";
    if (IsTransfer() && diskFull_)
        ReportStatus(target_, Status::NoRoom);
    // Nothing was moved, so there are no totals to print and no headers to write. The header lock
    // held for the run number still has to be given back here, as WriteTargetHeaders is not
    // reached.
    if (count_ == 0) {
        if (xm_get_status() == knApplication::NoMacro)
            Warn(Format("No %s to %s.", plural_.c_str(), verb));
        if (lastRunHeld_)
            xio_free_header(target_, HeaderOf(lastRunField_));
        lastRunHeld_ = false;
        return;
    }

    bool typeIsEmpty = false;
    bool keptEmpty = false;
    if (SourceIsEmpty(typeIsEmpty)) {
        // The number is free afterwards, whether the file could be deleted or not.
        const short status = xio_remove_file(source_);
        sourceOpen_ = false;
        sourceDeleted_ = status == Status::Ok;
        keptEmpty = !sourceDeleted_;
        if (keptEmpty)
            ReportStatus(0, status);
    }
    xp_wr_line(job, 1, 0, 0);
    // "All" speaks of the record type, not of the file: when the last 12 orders go but customers
    // remain, the line says "All orders" and the source is still kept.
    const std::string moved = typeIsEmpty ? "All" : std::to_string(count_);
    if (IsTransfer()) {
        PrintLine(job, moved, plural_, " have been transferred from ", "", true);
        PrintLine(job, sourceName_, "to ", targetName_, "", true);
    } else {
        PrintLine(job, moved, plural_, " have been removed from ", sourceName_, true);
    }
    // A full disk takes precedence over spent sequence numbers when both are set; the line about
    // what is left follows either.
    if (diskFull_ || sequenceSpent_) {
        if (diskFull_)
            PrintLine(job, "*** Disk filled up during transfer ***", "", "", "", true);
        else
            PrintLine(job, "*** The run's sequence numbers are used up ***", "", "", "", true);
        PrintLine(job, "*** Some", plural_, " have not been transferred yet ***", "", true);
    }
    if (sourceDeleted_)
        PrintLine(job, sourceName_, "has been deleted.", "", "", true);
    else if (keptEmpty)
        PrintLine(job, sourceName_, "could not be deleted.", "", "", true);
    if (IsTransfer())
        WriteTargetHeaders();
}

// Each field goes into the header that holds it, and each such header is written.
void TransferRun::WriteTargetHeaders()
{
    // Collected by header first, so that fields sharing a header are written together under one
    // lock.
    std::map<short, std::vector<std::pair<short, x_value_def>>> headers;
    const auto put = [&](short field, const x_value_def& value) {
        // Field 0 means that the target has no such field, and its value is dropped.
        if (field)
            headers[HeaderOf(field)].emplace_back(field, value);
    };
    if (runNumber_ > 0 || targetPeriod_.IsSet()) {
        if (runNumber_ > 0)
            put(lastRunField_, {.num = static_cast<double>(runNumber_)});
        // Without a period check the target's period fields were never read: they stay as they are.
        if (periodChecked_) {
            // Looked up after the source's example, so that a period kept as a date is written as
            // a date and a code as a code.
            const PeriodFields fields = FindPeriodFields(target_, &sourcePeriod_);
            put(fields.period, fields.byDate ? x_value_def{.date = targetPeriod_.date}
                                             : x_value_def{.num = static_cast<double>(targetPeriod_.code)});
            put(fields.update, {.yes_no = static_cast<short>(targetPeriod_.updated)});
        }
    }
    // A file holds one header lock at a time: the header held since the start goes first.
    const short heldHeader = lastRunHeld_ ? HeaderOf(lastRunField_) : short{0};
    // No value goes into the held header, so its lock is released before the loop locks another.
    if (lastRunHeld_ && !headers.contains(heldHeader))
        xio_free_header(target_, heldHeader);
    std::vector<short> order;
    if (headers.contains(heldHeader))
        order.push_back(heldHeader);
    for (const auto& [header, values] : headers)
        if (header != heldHeader)
            order.push_back(header);
    // With header 3 held and values for 1, 2 and 3, the order is 3, 1, 2. The held header is not
    // read again; one that cannot be read is reported and skipped, and the rest are still written.
    for (const short header : order) {
        if (header != heldHeader) {
            if (const short status = xio_rd_header(target_, header, kLock)) {
                ReportStatus(target_, status);
                continue;
            }
        }
        for (const auto& [field, value] : headers[header])
            xio_put_field(target_, header, field, &value);
        if (const short status = xio_wr_header(target_, header))
            ReportStatus(target_, status);
    }
    lastRunHeld_ = false;
}

} // namespace kn::recmaint

// The file entries, ranges, conditions and printer destinations of the current step.

#include "appframe/macros/internal/state.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/text_utilities.h"
#include "datafile/knio.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "resources/messages/macros.h"

#include <algorithm>

using kn::macros::CurrentState;
using kn::macros::Fault;
using kn::macros::State;

bool kn::macros::MayRunInBackground(short task)
{
    if (task == 0)
        return true;
    const knApplication* application = KNGetApplication();
    const knTask* found = application ? application->FindTask(static_cast<unsigned short>(task)) : nullptr;
    return found && found->AllowBackground();
}

namespace {

bool Recording()
{
    return xm_get_status() == knApplication::RecordingStep;
}

// From 1; 0 when no entry was recorded under the number.
int FirstEntryNumbered(const State& state, short number)
{
    const auto& files = state.data.files;
    const auto found = std::ranges::find(files, number, &xm_file_def::file_number);
    return found == files.end() ? 0 : static_cast<int>(found - files.begin()) + 1;
}

// A merged set gives its members in turn, and starts again after the last.
int EntryToHandOut(const State& state, short number)
{
    const int first = FirstEntryNumbered(state, number);
    if (first == 0 || !state.data.files[first - 1].merged_member || !state.handedOut[first - 1])
        return first;
    for (size_t position = first; position < state.data.files.size(); ++position)
        if (state.data.files[position].file_number == number && !state.handedOut[position])
            return static_cast<int>(position) + 1;
    return first;
}

// A changed selection puts each of its entries back into its own place, the first of those handed out
// first; without any handed out, the current one.
int EntryToPutBack(const State& state)
{
    const auto& handedOut = state.handedOut;
    const auto end = handedOut.begin() + static_cast<std::ptrdiff_t>(state.data.files.size());
    const auto found = std::find(handedOut.begin(), end, true);
    return found == end ? state.currentFile : static_cast<int>(found - handedOut.begin()) + 1;
}

// The position of the first entry recorded under the file number, or the number itself.
short PositionOf(const State& state, short number)
{
    for (size_t position = 0; position < state.data.files.size(); ++position)
        if (state.fileNumbers[position] == number)
            return static_cast<short>(position + 1);
    return number;
}

// By value: the fields of the packed records may lie at odd addresses.
short ToPosition(const State& state, short file)
{
    return file != 0 ? PositionOf(state, file) : file;
}

// A table of files of the step record, which is copied out since it may lie at an odd address.
void ToPositions(const State& state, void* table, size_t size)
{
    std::vector<short> files(size / sizeof(short));
    std::memcpy(files.data(), table, size);
    for (short& file : files)
        file = ToPosition(state, file);
    std::memcpy(table, files.data(), size);
}

template <class Item>
void TakeNext(std::vector<Item>& list, size_t& cursor, Item* item, short fatal)
{
    if (cursor >= list.size())
        kn::Fatal(fatal);
    *item = list[cursor++];
    if (cursor == list.size()) {
        list.clear();
        cursor = 0;
        kn::macros::SyncCounts();
    }
}

} // namespace

void xm_get_file(short, xm_file_def* file, short number)
{
    State& state = CurrentState();
    const int position = number == 0 ? state.currentFile + 1 : EntryToHandOut(state, number);
    if (position < 1 || position > static_cast<int>(state.data.files.size()))
        kn::Fatal(Fault::NoFileEntry);
    state.handedOut[position - 1] = true;
    state.currentFile = position;
    *file = state.data.files[position - 1];
}

void xm_put_file(short task, short number, const xm_file_def* file)
{
    State& state = CurrentState();
    auto& files = state.data.files;
    if (number < 1)
        kn::Fatal(Fault::NoFileEntry);
    // Otherwise the number is a position.
    int position = number;
    const bool appending = kn::macros::MayRunInBackground(task) || Recording();
    const bool changing = !appending && xm_get_status() == knApplication::ChangingStep;
    if (appending) {
        if (files.size() >= kn::macros::kMaxFiles)
            kn::Fatal(Fault::NoFileEntry);
        files.push_back(*file);
        position = static_cast<int>(files.size());
    } else if (changing) {
        position = EntryToPutBack(state);
    }
    if (position < 1 || position > static_cast<int>(files.size()))
        kn::Fatal(Fault::NoFileEntry);
    files[position - 1] = *file;
    if (appending || changing)
        state.fileNumbers[position - 1] = number;
    if (changing)
        state.handedOut[position - 1] = false;
    state.currentFile = position;
    kn::macros::SyncCounts();
}

void xm_add_file(short task, short file, short number)
{
    xio_file_def description{};
    xio_get_def(file, &description);
    xio_open_def open{};
    knio_get_open_def(file, &open);

    xm_file_def entry{};
    kn::CopyText(entry.type, std::string(kn::TextOf(description.application)) + description.file_type);
    kn::CopyText(entry.description, kn::TextOf(description.description));
    kn::CopyText(entry.password, kn::TextOf(description.password));
    entry.file_code = description.file_code;
    const std::string_view path = kn::TextOf(open.path);
    if (path.size() > 4) {
        const size_t separator = path.find_last_of("\\:");
        const size_t nameStart = separator == path.npos ? 0 : separator + 1;
        kn::CopyText(entry.name, path.substr(nameStart));
        if (separator != path.npos && separator > 0)
            kn::CopyText(entry.folder, path.substr(0, separator));
        x_lower_case(entry.name);
        x_lower_case(entry.folder);
    }
    x_lower_case(entry.description);
    entry.exclusive = open.share == kn::Share::Exclusive;
    entry.read_only = open.read_only;
    entry.file_number = number;
    xm_put_file(task, file, &entry);
}

void xm_get_range(short, xr_range_def* range)
{
    State& state = CurrentState();
    TakeNext(state.data.ranges, state.rangeCursor, range, Fault::NoRange);
}

void xm_put_range(short, const xr_range_def* range, short append)
{
    State& state = CurrentState();
    if (!append) {
        state.data.ranges.clear();
        state.rangeCursor = 0;
        state.step.range_file = ToPosition(state, state.step.range_file);
        ToPositions(state, state.step.range_other_files, sizeof state.step.range_other_files);
    }
    state.data.ranges.push_back(*range);
    kn::macros::SyncCounts();
}

void xm_get_condition(short, xc_cond_def* condition)
{
    State& state = CurrentState();
    TakeNext(state.data.conditions, state.conditionCursor, condition, Fault::NoCondition);
}

void xm_put_condition(short, const xc_cond_def* condition, short append)
{
    State& state = CurrentState();
    if (!append) {
        state.data.conditions.clear();
        state.conditionCursor = 0;
        state.step.condition_file = ToPosition(state, state.step.condition_file);
        ToPositions(state, state.step.condition_other_files, sizeof state.step.condition_other_files);
    }
    xc_cond_def stored = *condition;
    // Its two file references are positions among the step's file entries once stored.
    stored.left.file = ToPosition(state, stored.left.file);
    stored.right.file = ToPosition(state, stored.right.file);
    state.data.conditions.push_back(stored);
    kn::macros::SyncCounts();
}

void xm_get_printer(short, short position, xm_print_def* printer)
{
    const auto& printers = CurrentState().data.printers;
    if (position < 1 || position > static_cast<int>(printers.size()))
        kn::Fatal(Fault::BadPrinterIndex);
    *printer = printers[position - 1];
}

short xm_put_printer(short, short index, const xm_print_def* printer)
{
    State& state = CurrentState();
    // An index below the first one would come before the first entry.
    const int position = xm_printer_position(index);
    auto& printers = state.data.printers;
    if (position > static_cast<int>(printers.size()))
        printers.resize(position, xm_print_def{});
    printers[position - 1] = *printer;
    kn::macros::SyncCounts();
    return static_cast<short>(position);
}

short xm_printer_position(short index)
{
    State& state = CurrentState();
    if (state.firstPrinterIndex == 0)
        state.firstPrinterIndex = index;
    const int position = index - state.firstPrinterIndex + 1;
    if (index < 1 || position < 1)
        kn::Fatal(Fault::BadPrinterIndex);
    return static_cast<short>(position);
}

short xm_first_printer_index()
{
    return CurrentState().firstPrinterIndex;
}

void xm_reset_step_options()
{
    State& state = CurrentState();
    state.firstPrinterIndex = 0;
    state.replaceOptions = state.replaceDescription = true;
}

void xm_restart_step_printers()
{
    CurrentState().firstPrinterIndex = 0;
}

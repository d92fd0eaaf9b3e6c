// The option block and the description of the current step.
//
// The block is a run of entries, each a head and its data. Entries that this system writes have the
// head id, version, length; converted old steps have id, length, and one version for the whole block,
// kept in the step's option format.

#include "appframe/macros/internal/state.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "resources/messages/macros.h"
#include "screen/message_box.h"

#include <optional>

using kn::macros::CurrentState;
using kn::macros::Fault;
using kn::macros::State;

namespace {

constexpr short kOwnVersions = -1;

struct Entry {
    size_t head; // where the entry starts
    size_t data; // where its data starts
    short version;
    uint16_t length;
};

bool OwnVersions(const xm_step_def& step)
{
    return step.options_format == kOwnVersions;
}

size_t HeadSize(const xm_step_def& step)
{
    return OwnVersions(step) ? 6 : 4;
}

// The walk stops at a head or data that would pass the end of the block.
std::optional<Entry> FindOption(const State& state, short id)
{
    const kn::Bytes& block = state.data.options;
    const size_t headSize = HeadSize(state.step);
    for (size_t at = 0; at + headSize <= block.size();) {
        Entry entry{at, at + headSize, state.step.options_format, 0};
        const short entryId = kn::Load<short>(&block[at]);
        if (OwnVersions(state.step)) {
            entry.version = kn::Load<short>(&block[at + 2]);
            entry.length = kn::Load<uint16_t>(&block[at + 4]);
        } else {
            entry.length = kn::Load<uint16_t>(&block[at + 2]);
        }
        if (entry.data + entry.length > block.size())
            return std::nullopt;
        if (entryId == id)
            return entry;
        at = entry.data + entry.length;
    }
    return std::nullopt;
}

bool Records(short task)
{
    const auto status = xm_get_status();
    return kn::macros::MayRunInBackground(task) || status == knApplication::RecordingStep ||
           status == knApplication::ChangingStep;
}

void AppendEntry(kn::Bytes& block, const void* data, uint16_t length, short id, short version)
{
    const size_t at = block.size();
    block.resize(at + 6 + length);
    kn::Store<short>(&block[at], id);
    kn::Store<short>(&block[at + 2], version);
    kn::Store<uint16_t>(&block[at + 4], length);
    if (length != 0)
        std::memcpy(&block[at + 6], data, length);
}

// Entries of one version for the whole block get heads with their own, so that entries written now can
// stand beside them. Whatever follows the last whole entry is dropped.
void GiveOwnVersions(State& state)
{
    const kn::Bytes old = std::move(state.data.options);
    state.data.options.clear();
    for (size_t at = 0; at + 4 <= old.size();) {
        const uint16_t length = kn::Load<uint16_t>(&old[at + 2]);
        if (at + 4 + length > old.size())
            break;
        AppendEntry(state.data.options, &old[at + 4], length, kn::Load<short>(&old[at]),
                    state.step.options_format);
        at += 4 + length;
    }
    state.step.options_format = kOwnVersions;
}

} // namespace

short xm_get_options(short replayingOnly, void* data, unsigned short length, short id, short version,
                     short showMessage)
{
    State& state = CurrentState();
    const auto status = xm_get_status();
    if (replayingOnly && !kn::base::InBackground() && status != knApplication::ChangingStep &&
        status != knApplication::RunningMacro)
        return 1;
    if (state.data.options.empty())
        kn::Fatal(Fault::NoOptionBlock);
    const std::optional<Entry> entry = FindOption(state, id);
    if (!entry)
        kn::Fatal(Fault::NoOption);
    if (entry->version != version) {
        if (showMessage)
            xw_wr_message(0, kn::MessageKind::Error, "Incompatible macro step.");
        return 0;
    }
    if (entry->length != length)
        kn::Fatal(Fault::OptionMismatch);
    if (length != 0)
        std::memcpy(data, &state.data.options[entry->data], length);
    return 1;
}

void xm_put_options(short task, const void* data, unsigned short length, short id, short version)
{
    State& state = CurrentState();
    if (!Records(task))
        return;
    kn::Bytes& block = state.data.options;
    if (state.replaceOptions) {
        block.clear();
        state.replaceOptions = false;
    }
    if (!OwnVersions(state.step))
        GiveOwnVersions(state);

    if (const std::optional<Entry> entry = FindOption(state, id)) {
        if (entry->version != version || entry->length != length)
            kn::Fatal(Fault::OptionMismatch);
        if (length != 0)
            std::memcpy(&block[entry->data], data, length);
    } else {
        if (block.size() + 6 + length > kn::macros::kMaxBlock)
            kn::Fatal(Fault::BlockTooLong);
        AppendEntry(block, data, length, id, version);
    }
    kn::macros::SyncCounts();
}

short xm_option_version(short, short id)
{
    const State& state = CurrentState();
    if (!OwnVersions(state.step) && !state.data.options.empty())
        return state.step.options_format;
    const std::optional<Entry> entry = FindOption(state, id);
    return entry ? entry->version : short{-1};
}

unsigned short xm_option_size(short, short id)
{
    const std::optional<Entry> entry = FindOption(CurrentState(), id);
    return entry ? entry->length : 0;
}

void xm_delete_option(short, short id)
{
    State& state = CurrentState();
    if (const std::optional<Entry> entry = FindOption(state, id)) {
        kn::Bytes& block = state.data.options;
        block.erase(block.begin() + static_cast<ptrdiff_t>(entry->head),
                    block.begin() + static_cast<ptrdiff_t>(entry->data + entry->length));
        kn::macros::SyncCounts();
    }
}

void xm_put_option_desc(short, const char* text)
{
    State& state = CurrentState();
    const auto status = xm_get_status();
    if (status != knApplication::RecordingStep && status != knApplication::ChangingStep)
        return;
    std::string& description = state.data.description;
    if (state.replaceDescription) {
        description.clear();
        state.replaceDescription = false;
    }
    const std::string_view line = text ? text : "";
    const size_t separator = description.empty() ? 0 : 1;
    if (description.size() + separator + line.size() > kn::macros::kMaxBlock)
        kn::Fatal(Fault::BlockTooLong);
    if (separator)
        description += '\r';
    description += line;
    kn::macros::SyncCounts();
}

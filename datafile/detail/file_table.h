// The table of open files, and the frame that every knio_ call shares: find the block, check the number that
// came with it, do the work, and keep its answer as the file's last status.
#pragma once

#include "datafile/detail/engine.h"
#include "datafile/kniom.h"

#include <array>

namespace kn::datafile {

// What a number holds: an open file, the definitions kept from a closed one, or nothing.
// The slots never move, since the calls that work in memory take no semaphore.
// Not a kn::HandleTable: a slot may keep the dictionary of a closed file, neither free nor open, for the
// next open of that file, and a bad number is a status.
using FileSlots = std::array<std::unique_ptr<knio_file_block>, kMaxOpenFiles>;
extern FileSlots fileSlots;

inline std::unique_ptr<knio_file_block>& Slot(short file)
{
    return fileSlots[file - 1];
}

inline bool IsOpen(const std::unique_ptr<knio_file_block>& slot)
{
    return slot && !slot->path.empty();
}
// The number for the next open, 0 when the table is full. Keeping definitions prefers a slot that has some.
short ChooseSlot(bool keepDefinitions);
// Gives the block its number and its buffers.
void Install(short file, std::unique_ptr<knio_file_block> block);
// Loads the block's definitions from a whole dictionary.
void TakeDefinitions(knio_file_block& block, const Dictionary& dictionary);
// Makes the buffers as long as the definitions say, keeping what they hold.
void FitBuffers(knio_file_block& block);

// For a data file or a dictionary opened alone.
short WithFile(short file, auto work)
{
    // Every field's get and put comes here: an open file of its own is found without the call.
    if (file >= 1 && !IsMergedSet(file)) {
        const auto& slot = Slot(file);
        if (!IsOpen(slot))
            return Status::FileNotOpen;
        return slot->status = work(*slot);
    }
    knio_file_block* block = nullptr;
    if (const short status = knio_get_file(file, 0, 0, &block))
        return status;
    return block->status = work(*block);
}

short WithDataFile(short file, auto work)
{
    return WithFile(file, [&](knio_file_block& block) -> short {
        return block.engine ? work(block) : +Status::DictionaryOnly;
    });
}

short WithRecordType(short file, short recordType, auto work)
{
    return WithDataFile(file, [&](knio_file_block& block) -> short {
        return block.HasRecordType(recordType) ? work(block) : +Status::BadRecordType;
    });
}

short WithHeader(short file, short header, auto work)
{
    return WithDataFile(file, [&](knio_file_block& block) -> short {
        return block.HasHeader(header) ? work(block) : +Status::BadHeaderNumber;
    });
}

short WithField(short file, short field, auto work)
{
    return WithFile(file, [&](knio_file_block& block) -> short {
        return block.HasField(field) ? work(block) : +Status::BadFieldNumber;
    });
}

} // namespace kn::datafile

/*
 * Keeps the numbered blocks of files and answers lookups on them. An open takes a number from
 * ChooseSlot and hands its block to Install, which sizes the buffers and fills the slot; later
 * calls turn the number back into the block through knio_get_file and check header, record type,
 * key or field numbers against its definitions. An empty path marks a block that holds definitions
 * alone: it counts as not open, but occupies its slot until it is reused or freed.
 */
#include "datafile/detail/file_table.h"

#include "datafile/detail/entries.h"
#include "datafile/kniom.h"

#include <array>

namespace kn::datafile {

FileSlots fileSlots;

namespace {

bool IsKept(const std::unique_ptr<knio_file_block>& slot)
{
    return slot && slot->path.empty();
}

} // namespace

short ChooseSlot(bool keepDefinitions)
{
    // Without keepDefinitions only an empty slot will do, so slots with kept definitions count as
    // taken.
    auto slot = keepDefinitions ? std::ranges::find_if(fileSlots, IsKept) : fileSlots.end();
    if (slot == fileSlots.end())
        slot = std::find(fileSlots.begin(), fileSlots.end(), nullptr);
    return static_cast<short>(slot == fileSlots.end() ? 0 : slot - fileSlots.begin() + 1);
}

// Whatever the slot held is destroyed, so pointers to the earlier block end here.
void Install(short file, std::unique_ptr<knio_file_block> block)
{
    block->file = file;
    FitBuffers(*block);
    Slot(file) = std::move(block);
}

void TakeDefinitions(knio_file_block& block, const Dictionary& dictionary)
{
    // Replaces the definitions part alone; the buffers still have their old sizes until FitBuffers
    // runs.
    static_cast<Definitions&>(block) = dictionary;
    std::ranges::transform(block.fields, block.fields.begin(), BriefOf);
    block.fullFieldsSection = 0;
}

void FitBuffers(knio_file_block& block)
{
    // Numbers start at 1, so place 0 is unused.
    block.headerBuffers.resize(block.headers.size() + 1);
    for (int header = 1; block.HasHeader(header); ++header)
        if (!block.headerBuffers[header].empty())
            block.headerBuffers[header].resize(block.Header(header).length);

    block.recordBuffers.resize(block.records.size() + 1);
    block.positions.resize(block.records.size() + 1);
    for (int type = 1; block.HasRecordType(type); ++type) {
        const size_t length = block.RecordType(type).length;
        block.recordBuffers[type].resize(length);
        // One buffer serves every record type and only grows: lengths of 40, 120 and 80 need 120.
        block.stored.resize(std::max(block.stored.size(), length));
    }
    for (Snapshot& snapshot : block.snapshots)
        snapshot.record.resize(block.recordBuffers[snapshot.recordType].size());
}

} // namespace kn::datafile

using namespace kn;
using namespace kn::datafile;

short knio_get_file(short file, short need_engine, short drop_caches, knio_file_block** block)
{
    *block = nullptr;
    // A merged set stands for its current file, so the number is tested after this step.
    if (IsMergedSet(file))
        file = kniom_current_file(file);
    if (file < 1)
        return Status::BadFileNumber;
    const auto& slot = Slot(file);
    if (!IsOpen(slot))
        return Status::FileNotOpen;
    if (need_engine && !slot->engine)
        return Status::DictionaryOnly;
    if (drop_caches)
        slot->fullFieldsSection = 0;
    *block = slot.get();
    return Status::Ok;
}

// An open file only loses its wish to keep definitions. A closed one is destroyed, and the
// caller's pointer with it.
void knio_free_dictionary(knio_file_block* block)
{
    block->keepDefinitions = false;
    if (block->path.empty())
        Slot(block->file).reset();
}

void knio_free_cached_dictionaries()
{
    for (const auto& slot : fileSlots)
        if (slot)
            knio_free_dictionary(slot.get());
}

short knio_set_num_buffers(short count)
{
    return StatusOf(ixf_set_num_buffers(count));
}

void knio_terminate()
{
    // Comes first, so that no file closed below still asks to keep its definitions.
    knio_free_cached_dictionaries();
    for (const auto& slot : fileSlots)
        if (slot)
            knio_cls_file(slot->file);
    ixf_free_buffers();
}

short knio_file_open(short file)
{
    return file >= 1 && file <= kMaxOpenFiles && IsOpen(Slot(file));
}

short knio_is_dictionary_only(short file)
{
    return knio_file_open(file) && !Slot(file)->engine;
}

short knio_file_type_open(const char* file_kind)
{
    return std::ranges::any_of(fileSlots, [&](const auto& slot) {
        return IsOpen(slot) && slot->engine && EqualNoCase(slot->control.FileKind(), file_kind);
    });
}

short knio_status(short file)
{
    // WithFile stores the answer as the status, so returning the status itself leaves it
    // unchanged.
    return WithFile(file, [](const knio_file_block& block) { return block.status; });
}

short knio_set_file_status(short file, short status)
{
    knio_file_block* block = nullptr;
    // Not through WithFile, because the answer here is whether the file was found, not the status
    // being set.
    const short found = knio_get_file(file, 0, 0, &block);
    if (block)
        block->status = status;
    return found;
}

short knio_get_head_entry(const knio_file_block* block, short header, short buffer_optional,
                          const knio_head_entry** entry)
{
    if (!block->HasHeader(header))
        return Status::BadHeaderNumber;
    if (!buffer_optional && block->headerBuffers[header].empty())
        return Status::HeaderNotRead;
    *entry = &block->Header(header);
    return Status::Ok;
}

short knio_get_rec_entry(const knio_file_block* block, short record_type, const knio_rec_entry** entry)
{
    if (!block->HasRecordType(record_type))
        return Status::BadRecordType;
    *entry = &block->RecordType(record_type);
    return Status::Ok;
}

short knio_get_key_entry(const knio_file_block* block, short key, const knio_key_entry** entry)
{
    // The primary key has no entry of its own: the answer is Ok with a null entry, which callers
    // must expect.
    if (key != kPrimaryKey && !block->HasKey(key))
        return Status::BadKeyNumber;
    *entry = key == kPrimaryKey ? nullptr : &block->Key(key);
    return Status::Ok;
}

short knio_check_fld_number(const knio_file_block* block, short field)
{
    return block->HasField(field) ? Status::Ok : Status::BadFieldNumber;
}

// Forming and closing merged sets, and their table.
#include "base/internal/handle_table.h"
#include "datafile/merged/detail/set.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

using namespace kn;
using namespace kn::datafile;

namespace {

// Slots run from 1 up to this many, and slot 0 means that none is free.
constexpr short kMaxSets = 50;

HandleTable<MergedSet>& Sets()
{
    // Built on first use, so no other static object can reach the table before it exists.
    static HandleTable<MergedSet> sets(kMaxSets);
    return sets;
}

short OpenMember(const xio_merge_open_def& merge, int index, short* file)
{
    // Files already open are taken as they are, and path, password, mode and sharing are ignored.
    if (merge.already_open) {
        *file = merge.files[index];
        return Status::Ok;
    }
    xio_open_def open{};
    CopyText(open.path, TextOrEmpty(merge.paths[index]));
    CopyText(open.password, TextOrEmpty(merge.passwords[index]));
    open.read_only = merge.read_only;
    open.share = merge.share;
    const short status = xio_open_file(&open);
    *file = open.file;
    return status;
}

// After a failure, the files that were opened here are closed again.
short GatherMembers(const xio_merge_open_def& merge, MergedLayout& layout)
{
    std::vector<short> files;
    short status = Status::Ok;
    for (int index = 0; index < merge.file_count && status == Status::Ok; ++index) {
        short file = 0;
        if ((status = OpenMember(merge, index, &file)) != Status::Ok)
            break;
        // Noted before AddMember, so that a file whose layout is refused is closed with the
        // others.
        files.push_back(file);
        status = layout.AddMember(file, std::span(merge.record_types[index], merge.record_type_count));
    }
    // Files that came already open stay open, as they are the caller's. The results of closing are
    // dropped, and the first failure is what gets reported.
    if (status != Status::Ok && !merge.already_open)
        std::ranges::for_each(files, knio_cls_file);
    return status;
}

} // namespace

MergedSet* kn::datafile::FindSet(short number)
{
    // A set's number is its slot plus kMaxOpenFiles: slot 3 has number kMaxOpenFiles + 3, and 3 is
    // looked up here.
    return Sets().Find(number - kMaxOpenFiles);
}

short kn::datafile::NoSuchSet(short number)
{
    // Call this only after a lookup has failed, as it tests the range and not whether the slot is
    // filled.
    return Sets().InRange(number - kMaxOpenFiles) ? Status::FileNotOpen : Status::BadFileNumber;
}

short kniom_merge_files(xio_merge_open_def* merge)
{
    merge->file = 0;
    // A single file needs no set: the caller gets the file's own number, and no slot is used.
    if (merge->file_count == 1)
        return OpenMember(*merge, 0, &merge->file);
    // Tested before any file is opened, so a full table leaves nothing to undo.
    if (merge->file_count > kMaxMergedFiles || Sets().NextFree() == 0)
        return Status::FileTableFull;
    if (merge->file_count < 1 || merge->record_type_count < 1 ||
        merge->record_type_count > kMaxMergedRecordTypes)
        return Status::NotAvailable;

    MergedLayout layout;
    if (const short status = GatherMembers(*merge, layout))
        return status;
    merge->file =
        static_cast<short>(kMaxOpenFiles + Sets().Add(std::make_unique<MergedSet>(std::move(layout))));
    return Status::Ok;
}

short kniom_cls_file(short set)
{
    // The set leaves the table first, so its number is given up even when closing a member fails.
    const auto closing = Sets().Remove(set - kMaxOpenFiles);
    return closing ? closing->InAll([](Member& member) { return knio_cls_file(member.file); })
                   : NoSuchSet(set);
}

void kniom_terminate()
{
    for (const short slot : Sets().Numbers())
        Sets().Remove(slot);
}

short kniom_file_open(short set)
{
    return FindSet(set) != nullptr;
}

short kniom_status(short set)
{
    const MergedSet* found = FindSet(set);
    return found ? found->status : NoSuchSet(set);
}

short kniom_current_file(short set)
{
    MergedSet* found = FindSet(set);
    // Zero stands for no file here, since a status could be mistaken for a file number.
    return found ? found->Current().file : short{0};
}

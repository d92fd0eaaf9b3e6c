// Creating, opening and closing data files, and dictionaries on their own.
#include "datafile/detail/attachments.h"
#include "datafile/detail/dictionary_change.h"
#include "datafile/detail/file_table.h"
#include "datafile/detail/sections.h"
#include "datafile/detail/values.h"
#include "platform/sys/paths.h"
#include "recmgr/internal/ixf.h"

using namespace kn;
using namespace kn::datafile;
using namespace kn::recmgr;

namespace {

// Longer stamp text is cut, not refused: of 25 characters, knio_open_file keeps the first 20.
constexpr size_t kMaxStampText = 20;

char ShareLetter(short share)
{
    // Any value other than Shared and Exclusive, even an unknown one, ends up as deny-write.
    return share == Share::Shared ? kShared : share == Share::Exclusive ? kExclusive : kDenyWrite;
}

// Every file made or changed gets a stamp of its own; the counts are a second look that costs nothing.
bool SameDictionary(const ControlRecord& a, const ControlRecord& b)
{
    const auto identity = [](const ControlRecord& control) {
        return std::tuple(TextOf(control.format), control.FileKind(), TextOf(control.version), control.stamp,
                          control.headers, control.record_types, control.keys, control.fields);
    };
    return identity(a) == identity(b);
}

// `kept` may be null.
short LoadDefinitions(knio_file_block& block, const Definitions* kept)
{
    ixf_control_block* cb = block.engine.get();
    // One read covers both the control record and the definitions, so the record that is compared
    // with the kept one is the one read along with the definitions.
    return InRead(cb, [&]() -> short {
        if (const short status = ReadControlRecord(cb, block.control))
            return status;
        // The control record is read from the file at each open. Only the reading of the
        // definitions is spared, and only when the kept ones come from an identical dictionary.
        if (!kept || !SameDictionary(kept->control, block.control))
            return ReadDefinitions(cb, block);
        // Copied, not moved: the kept block is still in its slot and stays whole until Install.
        block.headers = kept->headers;
        block.records = kept->records;
        block.keys = kept->keys;
        block.fields = kept->fields;
        return Status::Ok;
    });
}

short LoadDictionaryFile(const char* path, short readOnly, File& file, Dictionary& dictionary)
{
    HANDLE handle;
    if (const short status = knio_open_dict_file(path, &handle, &dictionary.control, readOnly))
        return status;
    // The handle now belongs to the caller's object and outlives this call: knio_open_dictionary
    // keeps it in the block until knio_cls_file closes it.
    file = File(handle);
    const std::optional<Bytes> bytes = file.ReadAll();
    return bytes ? DecodeDictionaryFile(*bytes, dictionary) : +Status::IoFailure;
}

short AddHeaderRecords(ixf_control_block* cb, const Dictionary& dictionary)
{
    // The initial texts of all headers lie end to end, with nothing to say whose they are. Only
    // the order of the walk matches them to fields: with texts of 5 and 3 bytes, the first field
    // takes bytes 0 to 4 and the next one 5 to 7. Visiting headers or fields in another order
    // would hand out the wrong texts.
    ByteReader initialTexts(AsBytes(dictionary.initialTexts));
    for (int number = 1; dictionary.HasHeader(number); ++number) {
        const knio_head_entry& header = dictionary.Header(number);
        // A header without length gets no record, but the numbers of those after it do not shift.
        if (header.length == 0)
            continue;
        Bytes record(header.length);
        for (const int n : FieldsOf(header)) {
            const knio_fld_entry& field = dictionary.Field(n);
            if (HasInitialText(field))
                std::ranges::copy(initialTexts.Take(field.initial), record.begin() + field.offset);
            else if (const short status = PutInitial(dictionary.control, field, record.data()))
                return status;
        }
        // All header records share one key and differ by number, which is how knio_rd_data_buffer
        // finds them again.
        if (const short status =
                StatusOf(ixf_add(cb, kHeaderIndex, kHeaderKey, number, record.data(), header.length)))
            return status;
    }
    return Status::Ok;
}

short FillNewFile(ixf_control_block* cb, const Dictionary& dictionary, short locale)
{
    // Zero stands for no locale, and then no application header is written.
    if (locale != 0)
        if (const short status = StatusOf(ixf_set_app_header(cb, &locale, sizeof locale)))
            return status;
    if (const short status = WriteSections(cb, {}, SectionsOf(dictionary)))
        return status;
    return AddHeaderRecords(cb, dictionary);
}

void FreeSlot(knio_file_block& block)
{
    std::unique_ptr<knio_file_block> kept;
    if (block.keepDefinitions) {
        // The replacement is complete before the slot takes it, because that assignment destroys
        // the block that `block` refers to. Callers must not touch the block afterwards.
        kept = std::make_unique<knio_file_block>();
        kept->file = block.file;
        // The cast moves the definitions alone; the path, the engine and the snapshots go with the
        // old block.
        static_cast<Definitions&>(*kept) = std::move(block);
    }
    Slot(block.file) = std::move(kept);
}

} // namespace

short knio_open_file(xio_open_def* open, short keep_definitions, short lock_wait, const char* stamp_text,
                     xio_request_fn request)
{
    // Zero is no file number, so a caller sees 0 after every failure.
    open->file = 0;
    const short file = ChooseSlot(keep_definitions);
    if (file == 0)
        return Status::FileTableFull;

    // The block stays local until Install, so an early return drops it without its ever being in
    // the table.
    auto block = std::make_unique<knio_file_block>();
    block->path = TextOf(open->path);
    block->keepDefinitions = keep_definitions;
    // Only 1 means read-only; any other value opens the file for update.
    block->readOnly = open->read_only == 1;
    block->stampText = TextOrEmpty(stamp_text).substr(0, kMaxStampText);
    block->request = request;
    block->lockWait = lock_wait;
    block->engine = std::make_unique<ixf_control_block>();

    // The engine goes by the whole path: a name relative to the current folder would lead its rollback
    // file, and a removal, to another file of that name once the folder changes.
    const std::string wholePath = GetFullPathName(block->path);
    ixf_control_block* cb = block->engine.get();
    if (const short status = StatusOfFileCall(
            ixf_open(cb, (wholePath.empty() ? block->path : wholePath).c_str(), ShareLetter(open->share),
                     block->readOnly ? kReadAccess : kUpdateAccess, nullptr)))
        return status;
    if (!block->readOnly)
        ixf_set_commit_mode(cb, kCommitGuarded);
    if (const short status = LoadDefinitions(*block, Slot(file).get())) {
        // The engine is open by now and has to be closed before its control block is freed. The
        // caller gets the reason for the failed load, not the result of this close.
        CloseEngine(cb);
        return status;
    }
    Install(file, std::move(block));
    open->file = file;
    return Status::Ok;
}

short knio_create_file(xio_create_def* create, const char* dictionary_path, short keep_definitions,
                       short lock_wait, const char* stamp_text, xio_request_fn request)
{
    create->file = 0;
    File source;
    Dictionary dictionary;
    // The dictionary is loaded and a slot found before CreateEngine runs, so a bad dictionary or a
    // full table leaves an existing file at the target path alone.
    if (const short status = LoadDictionaryFile(dictionary_path, 1, source, dictionary))
        return status;
    const short file = ChooseSlot(keep_definitions);
    if (file == 0)
        return Status::FileTableFull;
    Slot(file).reset(); // definitions kept there may be older than the dictionary
    // The file that this one replaces may have the stamp of the dictionary, whose changes did not always
    // renew it: a program that kept the definitions of that file must not take them for this one's.
    dictionary.control.stamp = NewDictionaryStamp(dictionary.control.stamp);

    xio_open_def open{.share = create->share};
    CopyText(open.path, TextOf(create->path));
    const auto cb = std::make_unique<ixf_control_block>();
    const std::string like(TextOf(create->like));
    if (const short status = CreateEngine(cb.get(), open.path, dictionary.KeyIndex(dictionary.control.keys),
                                          like.empty() ? nullptr : like.c_str()))
        return status;
    short status = FillNewFile(cb.get(), dictionary, create->locale);
    // Closed even after a failed fill, since the file is reopened or deleted next; the earlier
    // failure is the one reported.
    status = FirstFailure(status, CloseEngine(cb.get()));
    if (status == Status::Ok)
        status = knio_open_file(&open, 0, lock_wait, stamp_text, request);
    if (status != Status::Ok) {
        ixf_delete_file(open.path);
        return status;
    }
    // The open above was told not to keep definitions, so the caller's wish is entered here, where
    // FreeSlot looks for it at closing.
    Slot(open.file)->keepDefinitions = keep_definitions;
    create->file = open.file;
    return Status::Ok;
}

short knio_open_dictionary(xio_open_dict_def* open)
{
    open->file = 0;
    const short file = ChooseSlot(false);
    if (file == 0)
        return Status::FileTableFull;

    auto block = std::make_unique<knio_file_block>();
    block->path = TextOf(open->path);
    block->readOnly = open->read_only == 1;
    // A block with a dictionary and no engine is how knio_cls_file tells a dictionary from a data
    // file.
    block->dictionary = std::make_unique<Dictionary>();
    if (const short status = LoadDictionaryFile(block->path.c_str(), open->read_only, block->dictionaryFile,
                                                *block->dictionary))
        return status;
    TakeDefinitions(*block, *block->dictionary);
    Install(file, std::move(block));
    open->file = file;
    return Status::Ok;
}

short knio_cls_file(short file)
{
    knio_file_block* block = nullptr;
    short status = knio_get_file(file, 0, 0, &block);
    if (status != Status::Ok)
        return status;
    if (block->engine) {
        ReleaseAttachments(*block);
        status = CloseEngine(block->engine.get());
    } else if (!block->dictionaryFile.Close()) {
        // Fetched at once, before freeing the slot can overwrite the system's last error.
        status = LastErrorStatus();
    }
    // The slot is given up even when closing failed, so the number cannot be used for a second
    // try.
    FreeSlot(*block);
    return status;
}

short knio_remove_file(short file)
{
    knio_file_block* block = nullptr;
    if (const short status = knio_get_file(file, 1, 0, &block))
        return status;
    // A copy, because closing frees the engine that holds the name.
    const std::string path = block->engine->path_name;
    const short closed = knio_cls_file(file);
    // The removal is tried even if closing failed, and the closing error then takes precedence.
    return FirstFailure(closed, ixf_delete_file(path.c_str()) ? +Status::Ok : LastErrorStatus());
}

short knio_file_code(const char* path, short* file_code)
{
    *file_code = 0;
    const auto cb = std::make_unique<ixf_control_block>();
    if (const short status = StatusOfFileCall(ixf_open(cb.get(), path, kShared, kReadAccess, nullptr)))
        return status;
    ControlRecord control{};
    const short status = ReadControlRecord(cb.get(), control);
    CloseEngine(cb.get());
    if (status == Status::Ok)
        *file_code = control.file_code;
    // An incompatible file still counts as a data file: the result is Ok, but the code stays 0.
    // Other read failures are all reported as an unreadable control record.
    return status == Status::Ok || status == Status::Incompatible ? Status::Ok
                                                                  : Status::ControlRecordUnreadable;
}

short knio_file_shared(short file)
{
    return WithDataFile(file, [](knio_file_block& block) -> short {
        const ixf_control_block* cb = block.engine.get();
        // With exclusive use nobody else can have the file open, so the lock bytes are not probed.
        const bool others = !IsExclusive(cb) && IsFileLocked(cb->handle, kFirstSlotByte, kUserSlots);
        return others ? Status::InUse : Status::Ok;
    });
}

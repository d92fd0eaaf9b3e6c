// The inside of an open file, for those who work beside the single-file layer: the merged sets, the sort and
// the file check. Everyone else uses datafile/xio.h.
#pragma once

#include "datafile/dictionary.h"
#include "datafile/knio.h"
#include "platform/sys/files.h"
#include "recmgr/internal/control_block.h"

#include <memory>
#include <optional>
#include <set>

namespace kn::datafile {

// A record's note or its list of links, from reading it to writing or freeing it.
struct Attachment {
    std::string text;
    size_t position = 0; // of the next get
    bool putting = false;

    // The stored text that was read with lock.
    std::string key;
    int32_t number = 0;
    bool locked = false;
    bool created = false; // there was none: an empty one was added to carry the lock
};

struct Snapshot {
    short recordType = 0; // 0 in a free slot
    Bytes record;
    Bytes held; // the stored record, when this user held it as the snapshot was taken
    // The record's index stood at its place, on it or where this user had deleted it, rather than where a
    // search for a key that no record has left it.
    bool placed = false;
    // Where the record's index stood instead, for a give-back that puts it there again.
    std::optional<ixf_cursor> standing;
};

// Spares a scroll bar from asking the file at every repaint.
struct PositionCache {
    short position = -1;
    uint64_t askedAt = 0;
    int32_t useLimit = 5;
    int32_t uses = 0;
};

} // namespace kn::datafile

struct knio_file_block : kn::datafile::Definitions {
    short file = 0;
    std::string path; // empty in the block of a closed file whose definitions were kept
    short status = kn::Status::Ok;
    bool keepDefinitions = false;

    // A data file has an engine. A dictionary opened alone is held open and read whole.
    std::unique_ptr<ixf_control_block> engine;
    kn::File dictionaryFile;
    std::unique_ptr<kn::datafile::Dictionary> dictionary;
    bool readOnly = false;

    std::string stampText;
    xio_request_fn request = nullptr;
    short lockWait = 0;
    bool stamping = true;
    bool skipReadAhead = false;

    // By number, so the first of each is unused. A header's buffer is empty unless it was read.
    std::vector<kn::Bytes> headerBuffers;
    std::vector<kn::Bytes> recordBuffers;
    std::vector<kn::datafile::PositionCache> positions;

    short lockedHeader = 0;
    std::vector<kn::datafile::Snapshot> snapshots;
    // Record types whose held record another user took or changed while a snapshot had let it go, or whose
    // lock a refused delete could not take again: its replace is told as in use until this user holds one
    // again.
    std::set<short> holdsLost;
    kn::datafile::Attachment notes;
    kn::datafile::Attachment links;

    kn::Bytes stored;     // room for any record on its way from or to the disk
    kn::Bytes fullFields; // the section of full field entries that was read last
    int fullFieldsSection = 0;
    short lastFieldFound = 0;
    std::vector<short> fittedInMove; // the fields whose numbers the last move into this file had to fit
};

// With `need_engine`, a dictionary opened alone gives DictionaryOnly.
short knio_get_file(short file, short need_engine, short drop_caches, knio_file_block** block);
// Definitions that are in use stay; they are only no longer kept after the close. A kept block is freed.
void knio_free_dictionary(knio_file_block* block);

// The entries, after checking their numbers. Key 0 has none.
short knio_get_head_entry(const knio_file_block* block, short header, short buffer_optional,
                          const knio_head_entry** entry);
short knio_get_rec_entry(const knio_file_block* block, short record_type, const knio_rec_entry** entry);
short knio_get_key_entry(const knio_file_block* block, short key, const knio_key_entry** entry);
short knio_check_fld_number(const knio_file_block* block, short field);
// The index counts from 0.
inline const knio_fld_entry* knio_get_fld_entry(const knio_field_array& fields, int index)
{
    return &fields[index];
}

// Closes a file opened in the record manager; when the close fails, its buffers are dropped and its handle
// closed, so that it is closed afterwards whatever the status.
short knio_close_engine(ixf_control_block* cb);
// Closes an open file inside an update that never ends, which leaves the update word set with nothing to
// put back: ordinary opens refuse the file until it is rebuilt. Ok when the word was written.
short knio_mark_damaged(ixf_control_block* cb);

// A record manager's result as a kn::Status.
short knio_map_engine_status(int result);
// Locks an index's current record, waiting as long as the file was opened to.
short knio_lock_with_retry(knio_file_block* block, int index);

// Key texts of the record in a type's buffer. The numbers must be valid, and the field or key the type's own.

// Appends the field's text, and answers whether the field has a value.
bool knio_field_key_text(const knio_file_block* block, short record_type, short field, std::string& text);
std::string knio_build_record_key(const knio_file_block* block, short record_type);
// Reads the record that such a primary key names.
short knio_rd_by_key_text(short file, short record_type, std::string_view key, short lock);
// False when the key skips this record because its fields are empty.
bool knio_build_alt_key(const knio_file_block* block, short key, std::string& text);
// Takes one field off the front of a key text.
void knio_key_text_to_value(const knio_file_block* block, std::string_view& text, short field,
                            x_value_def* value);

// A record as it is stored: without its runs of zeros when that is shorter. The room needs the record's size.
kn::ByteView knio_pack_record(kn::ByteView record, std::span<uint8_t> room);
// Fills the record from its stored form, which must lie elsewhere. Corrupt when it does not fit.
short knio_expand_record(kn::ByteView stored, std::span<uint8_t> record);

// The line of a note that begins at that position, as knio_get_notes breaks it.
std::string_view knio_note_line(std::string_view note, size_t position, int width);

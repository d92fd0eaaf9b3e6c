// The entries of a dictionary as bytes. datafile/dictionary.h declares the decoders of the current format.
#pragma once

#include "datafile/dictionary.h"

namespace kn::datafile {

// These append.
void Encode(const ControlRecord& control, Bytes& bytes);
void Encode(const knio_head_entry& header, Bytes& bytes);
void Encode(const knio_rec_entry& type, Bytes& bytes);
void Encode(const knio_key_entry& key, Bytes& bytes);
void Encode(const knio_fld_entry& field, Bytes& bytes);
void EncodePacked(const knio_fld_entry& field, Bytes& bytes);
void Encode(const ItemList& items, Bytes& bytes);

template <class Entries>
void EncodeAll(const Entries& entries, Bytes& bytes)
{
    for (const auto& entry : entries)
        Encode(entry, bytes);
}

// Appends an entry for each `size` bytes.
template <class Entry>
void DecodeAll(ByteView bytes, size_t size, Entry (*decode)(ByteView), std::vector<Entry>& entries)
{
    for (; bytes.size() >= size; bytes = bytes.subspan(size))
        entries.push_back(decode(bytes));
}

// False when the bytes end before the items do.
bool DecodeItems(ByteView bytes, int count, ItemList& items);

// Without the members that only a full entry has.
knio_fld_entry BriefOf(const knio_fld_entry& field);
// With those members from the bytes of its full entry.
knio_fld_entry Completed(const knio_fld_entry& brief, ByteView fullEntry);

// Format 1.0.

inline constexpr int kOldHeaderEntrySize = 40;
inline constexpr int kOldRecordEntrySize = 90;
inline constexpr int kOldKeyEntrySize = 96;

knio_head_entry DecodeOldHeaderEntry(ByteView bytes);
knio_rec_entry DecodeOldRecordEntry(ByteView bytes);
knio_key_entry DecodeOldKeyEntry(ByteView bytes);
knio_fld_entry DecodeOldPackedField(ByteView bytes);

} // namespace kn::datafile

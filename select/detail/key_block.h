// Key blocks: the values of a key's fields, each in its storage length, one after the other. A text is
// NUL-padded (and has no NUL at full length), a yes/no is one signed byte, a date three and a time four
// 16-bit words, and a number an unsigned byte, a signed 16- or 32-bit integer or a double by its length.
// Blocks are unaligned: every access goes through platform/sys/text.h.
#pragma once

#include "base/values.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kn::select {

inline constexpr int kKeyBlockSize = 100;

struct KeyField {
    short field = 0;
    short type = 0;
    short storage = 0; // bytes in the block
    short digits = 0;  // of a number
    bool isSigned = false;
    bool keyFormat = false;
    short keyKind = 0;
    bool multiSection = false;
    short offset = 0;      // in the block
    bool collated = false; // the file orders its text keys by a language, not by their bytes
    bool followed = false; // by another field of the key
};

// The key's fields that fit whole into a block; a key number of 0 is the record type's primary key.
std::vector<KeyField> KeyFieldsOf(short file, short recordType, short key);

void Unpack(const KeyField& field, const uint8_t* block, x_value_def& value);
void Pack(const KeyField& field, const x_value_def& value, uint8_t* block);

// Values put into a record buffer to go past, or to stop before, every record with the same leading fields.
void PutLargest(short file, const KeyField& field);
void PutSmallest(short file, const KeyField& field);
// Into the record buffer; a text of a key of sections loses the blanks in front, which that key places
// itself. Where a language orders the key, a text may be put as the first of its letters, which the key holds
// at or before every text of them.
void PutField(short file, const KeyField& field, const uint8_t* block, bool firstOfItsLetters = false);

// A field's value as the membership test compares it: texts justified as their key format asks.
struct Comparable {
    char text[kKeyBlockSize + 2];
    double number;
    short yesNo;
    x_date_type date;
    x_time_type time;
};

void FromRecord(short file, const KeyField& field, Comparable& value);
void FromBlock(const KeyField& field, const uint8_t* block, Comparable& value);
// Negative, zero or positive, in the order of the key. Where a language orders it, a text that another field
// follows is compared by its letters alone: the accents of the whole key decide only between keys equal in
// every field, and so not between one field's values.
int Compare(const KeyField& field, const Comparable& a, const Comparable& b);
// By its letters alone, whether or not more of the key follows: in a key that orders a text that more of it
// follows so, the accents decide only after every field, the last one too.
int CompareLetters(const KeyField& field, const Comparable& a, const Comparable& b);
// The order of the field's values themselves, accents deciding too: which of them a range chooses.
int CompareValues(const KeyField& field, const Comparable& a, const Comparable& b);
// Of two blocks' values of the field.
int CompareBlocks(const KeyField& field, const uint8_t* a, const uint8_t* b);
// Whether the record buffer holds the block's values in these fields.
bool RecordHoldsBlock(short file, std::span<const KeyField> fields, const uint8_t* block);
// Whether its values in these fields are those of the block in the order of the key (Compare): texts alike
// but for an accent are, where a language orders the key and more of it follows.
bool RecordMatchesBlockInKeyOrder(short file, std::span<const KeyField> fields, const uint8_t* block);
// The record's values in these fields against the block's, in the order of the values themselves
// (CompareValues): negative, zero or positive.
int CompareRecordWithBlock(short file, std::span<const KeyField> fields, const uint8_t* block);

} // namespace kn::select

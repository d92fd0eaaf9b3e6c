// The one way in which a dictionary changes: with the other users locked out, it is read whole, edited in
// memory, and what differs is written back.
#pragma once

#include "datafile/internal/file_block.h"

#include <functional>

namespace kn::datafile {

// Nothing is written when the edit answers another status than Ok.
short ChangeDictionary(knio_file_block& block, const std::function<short(Dictionary&)>& edit);

// Another than the old one.
int32_t NewDictionaryStamp(int32_t old);

// A dictionary that is written in part cannot be gone on with, so most failures to write one are fatal.
short StatusOfChange(short status);

} // namespace kn::datafile

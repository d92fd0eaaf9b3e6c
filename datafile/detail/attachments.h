// What closing a file and deleting a record need of notes and file links.
#pragma once

#include "datafile/internal/file_block.h"

namespace kn::datafile {

void ReleaseAttachments(knio_file_block& block);
// Of the record with that primary key. One that another user holds stays, and is no failure.
short DeleteAttachments(knio_file_block& block, short recordType, const std::string& key);

} // namespace kn::datafile

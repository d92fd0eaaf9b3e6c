// The copy of its dictionary that a data file carries: numbered sections in its first index.
#pragma once

#include "datafile/detail/engine.h"

namespace kn::datafile {

// Corrupt when the section is missing or shorter than that.
short ReadSection(ixf_control_block* cb, int section, size_t size, Bytes& bytes);
short ReadControlRecord(ixf_control_block* cb, ControlRecord& control);
// The tables that the control record counts, with brief fields.
short ReadDefinitions(ixf_control_block* cb, Definitions& definitions);
// The section of full entries that holds a field.
short ReadFullFields(ixf_control_block* cb, const ControlRecord& control, int field, Bytes& bytes);
short ReadItems(ixf_control_block* cb, int field, const knio_fld_entry& entry, ItemList& items);
// Of a file in the current format.
short ReadDictionary(ixf_control_block* cb, Dictionary& dictionary);

constexpr int FullSectionOf(int field)
{
    return kFirstFullSection + (field - 1) / kFullFieldsPerSection;
}

using Sections = std::map<int, Bytes>;

Sections SectionsOf(const Dictionary& dictionary);
// Writes, adds and deletes what differs.
short WriteSections(ixf_control_block* cb, const Sections& before, const Sections& after);

} // namespace kn::datafile

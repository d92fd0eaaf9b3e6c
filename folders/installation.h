// A product's own set-up, done as the family's install scripts do it: the files of its installation medium
// go into the system folder, and its catalogue lines are merged into the catalogues by KNSETUP.DLL.
//
// A medium is a host folder laid out as the system folder: screen\SU.scr, dict\sup.dct, and in wininst
// the product's catalogue lines, as SU.apl, SU.nam and SU.fld (the lines of folders/catalogue.h and
// folders/field_table.h). The family's own installer only adds to a system that is there; this makes the
// system folder where there is none, so that a product can be installed from nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Registers the standard system folder where the registry names none, makes every folder of knPath,
// copies each file of the medium that the system folder lacks or holds older (a copy keeps the medium's
// time, and takes the place of the older file only once it is whole), and, given the catalogues'
// name, merges {system}\wininst\{name}.apl, .nam and .fld: a line replaces those of its key, and the lines
// of other products stay. Running it again brings the files up to date. Answers what failed, with the
// system's reason where a file cannot be copied (one that a program holds open stays), or nothing; a
// catalogue that lacks a line of the medium's afterwards counts as failed. An installed dictionary that a
// newer one replaces is kept in the install folder first, as the family's install scripts keep it: the
// install upgrade (xinst_update_dict, filecheck/upgrade.h) then carries the company's own fields into the new
// one. One kept there stays until the data files are upgraded, as the dictionary that they were made of; a
// dictionary replaced while it waits is kept in {system}\wininst\replaced, by its turn (tsk0001.dct,
// tsk0002.dct for tsk.dct), until the install upgrade has carried from it.
std::string InstallMedium(const std::string& medium, std::string_view catalogues = {});

// The DOS paths of the dictionaries of that name ("tsk.dct") replaced since the one the install folder kept,
// oldest first.
std::vector<std::string> DictionariesReplacedSinceKept(std::string_view name);
// The names of the dictionaries that have one replaced since the kept one, each once.
std::vector<std::string> DictionariesWithReplacedOnes();

} // namespace kn

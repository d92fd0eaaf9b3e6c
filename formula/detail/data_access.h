// Small conveniences over the data-file layer.
#pragma once

#include "datafile/internal/kept_place.h"
#include "datafile/xio.h"
#include "formula/detail/token.h"

#include <vector>

namespace kn::formula {

xio_fld_def FieldDef(short file, short field, short full = kBrief);
xio_rec_def RecordDef(short file, short record, short full = kBrief);
FieldLayout LayoutOf(const xio_fld_def& field);
// The application's code and the file's letter.
std::string FileCode(short file);

// The fields that the keys of a LOOKUP stand for: those of the record that are not hidden.
std::vector<short> LookupFields(short file, short record);
// Where a language orders the file's keys, a text that more of the key follows is placed by its letters
// alone (recmgr::SameLetters): the records of values alike but for an accent or a case lie in turn, by the
// rest of the key.
bool OrderedByALanguage(short file);
// Puts the smallest value into each signed number of the record's buffer, so that a read at or after the
// fields given afterwards starts below zero in the fields after them, where a cleared buffer starts at zero.
void PutSmallestNumbers(short file, short record);

struct ChoiceItem {
    short number = 0;
    char code[kItemCodeSize] = {};
    char description[kItemTextSize] = {};
};
// An empty one for a number that the field does not have.
ChoiceItem ItemOf(short file, short field, int number);
// The first with that code or description, in either case.
ChoiceItem FindItem(short file, short field, std::string_view text);

// Makes a record current again at the end of the scope, in its places in its keys unless `reposition` is
// false.
class KeptRecord {
public:
    KeptRecord(short file, short record, bool reposition = true)
        : file_(file), snapshot_(xio_save_record(file, record)), reposition_(reposition)
    {}
    KeptRecord(const KeptRecord&) = delete;
    KeptRecord& operator=(const KeptRecord&) = delete;
    ~KeptRecord();

    void Forget();

private:
    short file_;
    short snapshot_;
    bool reposition_;
    bool held_ = true;
};

} // namespace kn::formula

// The custom-field window as the last page of the record maintenance program: the custom fields of the
// linked custom-fields record type as a scrolling column of labelled entry fields, over the record of that
// type in the data file's buffer 0. Window field i is custom field i of the record type (the first after its
// key fields); deleted fields are there too, hidden, and take no row.
//
// The page draws, scrolls and validates; what its buttons mean stays with the program, which also reads the
// values back into the record (each field's `changed` tells whether the user touched it) and writes it.
#pragma once

#include <string>

namespace kn::recmaint {

// What the program answers to its page.
class CustomPageHost {
public:
    virtual ~CustomPageHost() = default;
    // A button of the page for the program's page window: Cancel (1), Save (3, after every field was
    // validated), Delete (101), Previous (8) and Next (9) (validated too), Attachments (10); and the
    // program's own events 16 (leave to the record, validated) and 11 (as Attachments).
    virtual void PageButton(short button) = 0;
    // The page became active again by itself: the program may bring its attachments icon up to date.
    virtual void PageActivated() = 0;
    // A field of the page was clicked while the page was not the active window. True when the program took
    // the user onto the page, as from the record's name, so that the field clicked becomes the active one;
    // false when the user stays where they were, told why.
    virtual bool PageFieldChosen() = 0;
    // Whether the program's record holds changes of its own pages.
    virtual bool RecordChanged() const = 0;
    // The user changed a value of the page: a change of the program's record, which Cancel asks before it
    // gives up.
    virtual void ValueChanged() = 0;
    // The close box of the page was answered: save or not. The program then closes as by its Close button.
    virtual void PageClosed(bool save) = 0;
};

struct CustomPagePlace {
    short file = 0;       // the program's data file
    short recordType = 0; // the custom-fields record type
    short owner = 0;      // the program's task, owner of the page's window
    short keyWindow = 0;  // the page opens inside it
    short parent = 0;     // of the page's window, when it lies beside keyWindow rather than inside
    short pageWindow = 0; // hidden while the page shows
    short row = 4;        // of the key window
    short column = 1;
    short rows = 0;
    short columns = 0;
    // What the page says when it has no field to show, its lines parted by "\r"; empty for how fields are
    // added.
    std::string emptyText;
};

// Opens the page over the record in the buffer, activates it and hides the page window. Answers its window,
// which stays the page's until CloseCustomPage; RefreshCustomPage shows it again over another record. The
// host must outlive the window. The page has no list: the program disables its List button (5) meanwhile.
short ShowCustomPage(const CustomPagePlace& place, CustomPageHost& host);
// Puts the buffer's values into the open page and shows them.
void RefreshCustomPage(short window);
// Whether the user changed a value since the page last took the buffer's.
bool CustomPageChanged(short window);
// Validates every field; an invalid one becomes active and the answer is false.
bool ValidateCustomPage(short window);
void CloseCustomPage(short window);

// Writes `text` as the label of field `windowField` of `window`: a check box's text, or the cells ending one
// column before the field in the colour attribute, in place of what the panel drew there.
void WriteFieldLabel(short window, short windowField, const std::string& text, short attribute);

// The "Change Field Description" window of the program: renames field `field` of the open data file `file`
// of type `fileType` (the application's code and the file-type letter), there and in the type's dictionary,
// and relabels `windowField` of `window`, which shows it. `maxLength` limits the description (0: 25).
void ChangeFieldDescription(short file, const char* fileType, short field, short window, short windowField,
                            short maxLength);

} // namespace kn::recmaint

// What the parts of the maintenance program ask of each other.
#pragma once

#include "recmaint/detail/program.h"
#include "screen/fields.h"

namespace kn::recmaint {

// Life (setup.cpp)
void StartRecords(Program& program, short job);
void StartHeader(Program& program, short job);
// Close, the close box, or the end of x_setup_record.
void EndProgram(Program& program);
void CloseFile(Program& program, short window);
// The program's outer window was closed from outside, as when the application ends: the file is closed and,
// unless an audit run goes on (its end frees it), the program freed.
void ClosedFromOutside(Program& program);
// During an audit run, the print selection comes back and, unless Cancel ended the screens, is told that the
// print function finished.
void BackToAuditSelection(Program& program);

// Screens (screens.cpp)
short FrameMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
void CountPages(Program& program);
void MakeTabs(Program& program, short window, bool headers);
std::string PagePanel(const Program& program, short page);
void ShowCurrentPage(Program& program);
// Chooses the tab of the page on screen, as after a refusal to leave it for the tab the user chose.
void SelectPageTab(Program& program);
// Loads the panels of the pages before it to find where the page's fields begin.
short FirstFieldOf(Program& program, short page, short firstField);
short PageOfTab(const Program& program, short tab);
void SetUpFields(Program& program, short window, short firstRecordField);
void WriteCustomDescriptions(Program& program, short window, short firstRecordField);
void WriteRecordIntoPage(Program& program, short owner);
void ReadPageIntoRecord(Program& program, short window, short owner);
// Whether the code typed into field `i` fits its sectioned key format; it is then in its shown form. False,
// with the user told and the cursor where the code goes wrong, when it does not.
bool FitsKeyFormat(short window, short i, const xio_fld_def& def, x_value_def& typed);
// A long text of the record shown in a field of one short line: the screen takes and gives that field's value
// in `alpha`, the record in `text`.
void LongTextIntoShortField(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value);
// A field of a sectioned key format in a combo box shows the items of its custom list, and takes its value by
// the item's text (xk_custom_list_put_field).
bool InCustomListBox(const xio_fld_def& def, const xw_field_def& shown);
void ShortFieldIntoLongText(const xio_fld_def& def, x_value_def& value);
// A check box over a number of the record shows whether the number is other than zero, and stores one
// when it is checked, else zero.
void NumberIntoCheckBox(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value);
void CheckBoxIntoNumber(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value);
// A date typed in a field of other parts than the record's (or header's) field keeps takes that field's
// form: a part that it does not keep is dropped, and one that it keeps and the field did not show stays as
// it was held, a day within the month typed; where no date was held, the first of the month, this year.
void DateInTheRecordsForm(const Program& program, short owner, short field, x_value_def& value);
// The same for a record that holds no date yet, as one that a prefilled value goes into.
void DateInANewRecordsForm(const Program& program, short field, x_value_def& value);
// A year of two digits typed over the record's (or header's) date keeps the century of the year held when
// its digits are those of that year, as they are where the field showed it, rather than take the century of
// a year typed anew. A year typed whole stands. `shownField` is the field of `window` that showed it.
void YearInTheRecordsCentury(short file, short owner, short field, short window, short shownField,
                             x_value_def& value);
// A part of a date that the record holds, a month and year or a month and day, shown in a field of a whole
// date: the first of the month, or this year (or the next that has the day).
void DateIntoWholeDate(const xw_field_def& shown, x_value_def& value);
// Whether the record (or header) already holds the value typed into a field of that dictionary type.
bool RecordHolds(const Program& program, short owner, short field, short type, const x_value_def& typed);
short FieldToActivate(short window);
bool TabChangeAllowed(Program& program, short window);
void GoToShownPage(Program& program, short firstField);
// Checks the panel's fields; false, with the failing field active and the cursor where it failed, when one
// does not pass.
bool PanelEdited(Program& program, short window);
// Cancel, the Save button under its label, and List.
void DrawEditingButtons(short window, const char* save, const char* list);

// The key window (key_window.cpp)
short KeyMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
void EnterKeyEntry(Program& program, bool byClick = false);
void EnterOnKeyWindow(Program& program);
// A click from one of the record's windows into the other, once the field left has passed its checks.
// False, with the user kept where they were, when it did not.
bool ClickFromPageToName(Program& program);
bool ClickFromNameToPage(Program& program, short field);
bool FindOrAdd(Program& program, Reached reached);
void ShowRecord(Program& program);
// Writes the record's first `last` fields into the key window, formatted as they show, and redraws it.
void WriteKeyWindowFields(Program& program, short last);
void ShowIcon(Program& program, bool withAttachments);
void SetIconFromRecord(Program& program);
void RemoveIcon(Program& program);
void OpenAttachments(Program& program, short window);
void CreateDropTarget(Program& program);
void DrawKeyButtons(Program& program);

// Record types keyed by a sectioned key format alone (key_window.cpp)
// Another record type of the file whose one key field has the field's format and section; 0 when none.
short KeyedByFormat(const Program& program, const xio_fld_def& def);
// False, after telling the user, when a must-exist field names a record of that other type that is not there.
bool KeyedRecordExists(Program& program, short window, const xio_fld_def& def, const x_value_def& typed);
// Lists the other type's records from the value typed; true, with the picked record's key, when one is
// picked.
bool ListKeyedByFormat(Program& program, short type, const xio_fld_def& def, const x_value_def& typed,
                       x_value_def& chosen);

// The pages (page_window.cpp)
short PageMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
void StartPageEditing(Program& program);
// A page field was changed by the user: the client hears of it and the record counts as changed. Answers 1.
short FieldChanged(Program& program, short window, short field);
// On the page window and on the custom-fields page, which takes the page window's place.
void DrawPageButtons(Program& program);
// Page editing from the key window onto the custom-fields page: the page shown with the page buttons.
void StartCustomPageEditing(Program& program);
// "Chan~ge desc..." stands in the bar while page field `i` has a description that users may rename and the
// operator is unrestricted (or nobody is logged in); the button opens the rename window for that field.
void OfferChangeDescription(Program& program, short window, short i);
void ChangeDescriptionOf(Program& program, short window, short i);
// Empties the page shown, after its record was saved, given up or deleted.
void BlankPage(Program& program);
// Whether a value of a field of this type holds anything: a text not all blanks, a set box, a date, a time
// other than 0:00:00.00, any other number than 0.
bool HoldsValue(short type, const x_value_def& value);
bool Save(Program& program);
void Cancel(Program& program);
// What Cancel asks before the changes to the record go.
std::string CancelQuestion(const Program& program);
// The record given up: logged as cancelled, deleted when new, else unlocked when it is a file's, and its
// custom-fields record unlocked.
void LetGoOfRecord(Program& program);
// The record let go of; a program for one record ends then, and true says so.
bool GiveUpRecord(Program& program);
void Delete(Program& program);
bool FieldChecks(Program& program, short window, short field, short& target, bool forward);
void PageList(Program& program, short window, short field);
void ApplyPrefills(Program& program);
void StartPrefills(Program& program);
void StartRecordOfCaller(Program& program);

// The custom-fields record (custom_record.cpp)
void FindCustomRecordType(Program& program);
void CopyKeyToCustom(Program& program);
void ReadCustomRecord(Program& program, bool lock);
void ShowCustomFieldsPage(Program& program);
void ReadCustomWindow(Program& program);
// What the writing of the custom-fields record did: a kind of CustomWrite (0 nothing) and its status.
struct CustomWriting {
    short kind = 0;
    short status = 0;
};
// Writes the custom-fields record as its page left it, inside the update bracket of the record's save;
// CustomRecordSaved lets it go and tells the outcome once that bracket has ended well.
CustomWriting WriteCustomRecord(Program& program);
void CustomRecordSaved(Program& program, const CustomWriting& writing);
void UnlockCustomRecord(Program& program);
void HideCustomPage(Program& program);
// Empties the page of the record given up.
void BlankCustomPage(Program& program);

// Header maintenance (header_program.cpp)
short HeaderMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);
short HeaderPageMessage(short window, short message, short a1, short a2, short a3, short a4, short a5);

// The audit trail and the log (audit.cpp)
void StartAuditRun(Program& program);
void MakeAuditFields(Program& program, short first, short count, bool append);
void MakeHeadings(Program& program);
void RecordHeading(Program& program, const char* word);
void FieldBefore(Program& program, short field, short entry, bool nameOnly);
void FieldAfter(Program& program, short field, short entry);
void DeletedRecord(Program& program);
void Cancelled(Program& program, const char* what);
void AuditText(Program& program, short column, const std::string& text, bool log);
bool Recording(const Program& program);
// The entry of a field of the maintained record type or header.
short AuditEntry(const Program& program, short field);

} // namespace kn::recmaint

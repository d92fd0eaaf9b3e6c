// What the windows of the data folders have in common.
#pragma once

#include "folders/control.h"

#include <string>
#include <string_view>

namespace kn::folders {

// The library's own screen file, for a scope.
class SystemScreens {
public:
    SystemScreens();
    SystemScreens(const SystemScreens&) = delete;
    SystemScreens& operator=(const SystemScreens&) = delete;
    ~SystemScreens();

    operator short() const { return file_; }

private:
    short file_;
};

std::string FieldText(short window, short field);
void PutFieldText(short window, short field, std::string_view text);
// Of a check box, 1 or 0; of a radio group or a list, the item.
void PutFieldChoice(short window, short field, int choice);
void EnableField(short window, short field, bool enable);
// Lets an alpha field hold more than it shows: as much as one may type, or the path it is to show when that
// was stored longer.
void MakePathField(short window, short field, size_t shown = 0);
void Retitle(short window, const char* title, short helpId);
void ResizeBy(short window, int rows);
// The scroll bar of a page of rows that moves over a table, and the top row that its thumb stands for.
void ShowScrollPosition(short window, int top, int pageRows, int rows);
int TopAtThumb(int percent, int pageRows, int rows);

// The name and address, which are fields 1 to 7 of every window that has them.
inline constexpr short kCompanyNameField = 1;
void PutCompanyFields(short window, xc_control_def company);
void GetCompanyFields(short window, xc_control_def& company);

// The button that closing a window stands for: OK, Cancel, or 0 to stay.
short ButtonForClose(short window, bool changed, const char* subject);
void CancelTask(short task);

void ShowCompanyInTitle();
bool HoldsControlFile(std::string_view folder);
// Of the current folder, into the copy.
bool LoadControlFile();
// Makes the copy the control file of the current folder, which must have none. A failure leaves none.
bool WriteFirstControlFile();
// Once another folder is the open one: reads from it what was read from the one before, the dictionaries of
// the open files and the date style, and shows it in the status bar.
void TakeUpOpenFolder();

} // namespace kn::folders

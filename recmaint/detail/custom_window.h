// The custom-field window and the definition editor that it opens: one state for the window's three uses
// (the Custom Fields task, x_setup_custom_record and the maintenance program's page).
#pragma once

#include "datafile/definitions.h"
#include "recmaint/detail/custom_definitions.h"
#include "recmaint/detail/custom_page.h"

#include <string>
#include <vector>

struct xw_wind_def;

namespace kn::recmaint {

enum class CustomUse : short { Task, Record, Page };

class CustomFieldWindow {
public:
    CustomFieldWindow(CustomUse use, short file, short recordType, short owner);
    CustomFieldWindow(const CustomFieldWindow&) = delete;
    CustomFieldWindow& operator=(const CustomFieldWindow&) = delete;

    static CustomFieldWindow* Of(short window);
    static short Message(short window, short message, short a1, short a2, short a3, short a4, short a5);

    // Opens the window from the definition, which says where and how large; fills it.
    short Open(xw_wind_def& definition);
    // Definition mode: the outer window with the add, change and delete buttons.
    short OpenOuter(const std::string& subtitle);
    // Definition mode: the outer window with the list of fields opened inside it; answers the list.
    short OpenDefinitions(const std::string& subtitle);
    void Refresh();
    bool Validate();
    void Store();

    CustomUse use;
    std::string emptyText; // the page's, when it has no field to show
    bool definitionMode;
    short file; // the dictionary in definition mode, else the data file
    short recordType;
    short owner;
    custom::Target target; // definition mode
    xio_rec_def type{};
    short window = 0;
    short outer = 0;   // the outer window, the caller's window or the page window
    short parent = 0;  // who is told 205 or 206
    short visible = 0; // rows
    bool valuesChanged = false;
    bool definitionsChanged = false;
    bool closing = false;
    short eventField = 0;
    short endCode = 0;
    CustomPageHost* host = nullptr;

    // The editor
    short editorWindow = 0;
    bool changeMode = false;
    short optionWindow = 0;    // the one shown
    short optionWindows[10]{}; // by field type
    std::vector<std::string> earlierItems;
    bool itemsEdited = false; // an item was appended or erased
    xio_fld_def editing{};

    short First() const { return custom::FirstCustomField(type); }
    short Count() const { return custom::CustomFieldCount(type); }
    xio_fld_def FieldDef(short index) const; // index from 1
    // Inserts custom field `index` at `row` (0 for a hidden one).
    void InsertField(short index, short row);
    void ReloadType();
    void UpdateScrollBar();
    void SetDefinitionButtons();
    void ActivateField(short index);
    void DeleteField();
    void OpenEditor(bool change);
    // Rewrites a changed field in place.
    void ChangeField(short index, const xio_fld_def& before, const std::vector<std::string>& items);

private:
    short Handle(short from, short message, short a1, short a3, short a4);
    short HandleEditor(short from, short message, short a1, short a3, short a4);
    bool OnKey(short key, bool fromReader);
    bool OnButton(short button);
    void Build();
    short ShownRows() const;
    short Origin() const;
    void ScrollTo(int origin, int direction, bool beep);
    short RowOf(short index) const;
    short IndexAtRow(short row) const;
    void End(short button);
    void OnClose();
    void WriteLabel(short index, short row, bool clear);

    // Editor
    void SetUpEditor();
    void ShowOption(short type);
    bool EditorOk();
    void CloseEditor();
    bool EditorKey(short from, short field, short key);
    void ItemsKey(short key);
    void EraseLast();
    std::vector<std::string> ListedItems() const;
    bool AppendItem();
    void TimeTexts();

    int depth_ = 0;
    bool finished_ = false;
    bool shownPanel_ = false;
};

// The fields' types as the editor's type list numbers them.
short TypeOfListValue(short value);
short ListValueOfType(short type);

} // namespace kn::recmaint

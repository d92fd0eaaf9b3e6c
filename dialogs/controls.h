// The library's own controls, and the list view among them.
//
// In this order: controls; the list control.
#pragma once

#include "base/counted_ptr.h"
#include "base/formatters.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

#include <memory>
#include <vector>

// --- Controls ----------------------------------------------------------------------------------------------
// The library's own controls. A dialog binds them to the items of its template with DDX_Control, or makes
// them with Create. Each offers a right-button menu with "&What's This?" when its owner gives context help;
// a derived class adds to that menu in ExtendContextMenu, and what it adds comes back as WM_COMMAND.
//
// knEditCtrl puts every key, focus change and text set from outside through an edit-field formatter,
// which decides what may be typed, how long the text may grow, how it is shown and whether the field may
// be left. A spin buddy turns its clicks into Up and Down keys for the formatter.

// The commands of the menus.
inline constexpr UINT ID_EDIT_CUT = 2010;
inline constexpr UINT ID_EDIT_COPY = 2020;
inline constexpr UINT ID_EDIT_PASTE = 2030;
inline constexpr UINT ID_EDIT_UNDO = 2040;
inline constexpr UINT ID_EDIT_CLEAR = 2060;
inline constexpr UINT ID_EDIT_SELECT_ALL = 2070;
inline constexpr UINT ID_WHATS_THIS = 9020;

// Push buttons, radio buttons and check boxes, and lists, with the help menu only.
class knButtonCtrl : public CWnd {
public:
    virtual void ExtendContextMenu(HMENU) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
class knRadioButtonCtrl : public knButtonCtrl {};
class knCheckBoxCtrl : public knButtonCtrl {};

// Inside a dialog it has the help menu; as the list of a combo box it hands the right click to the box.
class knListBoxCtrl : public CWnd {
public:
    virtual void ExtendContextMenu(HMENU) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class knSpinButtonCtrl;

class knEditCtrl : public CWnd {
public:
    knEditCtrl();
    // Takes both; either may be null.
    explicit knEditCtrl(knFormatter* formatter, knSpinButtonCtrl* spin = nullptr);
    ~knEditCtrl() override;

    // With a formatter whose values step, and unless read-only, also makes the spin buddy (id + 1).
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void ExtendContextMenu(HMENU) {}

    void SetFormatter(knFormatter* formatter);
    knFormatter* Formatter() const { return formatter_.get(); }
    knSpinButtonCtrl* SpinButton() const { return spin_.get(); }
    void RemoveSpinButton();
    // Makes this the buddy again; false without a spin buddy.
    bool AttachSpinButton();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnChar(WPARAM character, LPARAM lParam);
    void OnKeyDown(WPARAM key, LPARAM lParam);
    void OnSetFocus(WPARAM wParam);
    void OnKillFocus(HWND gaining);
    LRESULT OnSetText(const char* text);
    void OnContextMenu(HWND clicked, POINT point);
    // Puts the separators where the formatter wants them and the caret after the same digit.
    void Regroup(bool afterDelete, bool separatorDeleted);
    // Whether a point typed into a number is for the control to put in; else it has been refused aloud, or
    // dealt with here.
    bool TakesPoint(const CString& text, EditSelection selection);
    // A sign typed into a number, put where the formatter puts it.
    void TypeSign(const CString& text, EditSelection selection, char sign);
    void PasteIntoNumber();
    // Beeps and tells that the field can hold no more.
    void RefuseAsFull();
    // False, aloud, when the field cannot hold the pasted text whole.
    bool PasteFits();
    // Lets the window put in typed or pasted letters in the case of the formatter.
    LRESULT PutInCased(UINT message, WPARAM wParam, LPARAM lParam);
    bool PassesExitCheck();
    bool InsideSameDialog(HWND window) const;
    void FollowMove();

    std::unique_ptr<knFormatter> formatter_;
    std::unique_ptr<knSpinButtonCtrl> spin_;
};

class knSpinButtonCtrl : public CSpinButtonCtrl {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT key_ = 0; // the last sent to the buddy
};

// A drop-down list, or with CBS_DROPDOWN an edit part that completes what is typed from the items. The edit
// part gets its own object.
class knComboBoxCtrl : public CWnd {
public:
    knComboBoxCtrl();
    ~knComboBoxCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void ExtendContextMenu(HMENU) {}

    knEditCtrl& EditPart() { return *edit_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::string typed_; // the edit part's text as last seen
    bool editAttached_ = false;
    bool listAttached_ = false;
    std::unique_ptr<knEditCtrl> edit_;
    std::unique_ptr<knListBoxCtrl> list_;
};

// --- The list control --------------------------------------------------------------------------------------
// A list view filled from columns and items, which shows its rows as large or small icons, a list or a
// report, sorts them by any column either way, and keeps its view, its sort and its column widths in the
// user's preferences under the name its owner gives.
//
// Columns and items are handles: copies share one record, so a text changed through any copy shows when the
// row is next drawn. An item's number counts from 1 in the order of adding and stays when the rows are
// sorted; a position is a row's place as shown.

class knListColumn {
public:
    enum AlignType : int32_t { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    enum OrderType : int32_t { Ascending = 0, Descending = 1, NotSortable = 2 };

    knListColumn();
    knListColumn(const CString& heading, unsigned short width, AlignType alignment, OrderType order);

    CString Heading() const { return record_->heading; }
    unsigned short Width() const { return record_->width; }
    void SetWidth(unsigned short width) { record_->width = width; }
    OrderType Order() const { return record_->order; }
    void SetOrder(OrderType order) { record_->order = order; }
    AlignType Alignment() const { return record_->alignment; }

private:
    struct Record {
        CString heading;
        unsigned short width = 0;
        AlignType alignment = AlignLeft;
        OrderType order = Ascending;
    };
    knCountedPtr<Record> record_;
};

class knListItem {
public:
    // Holds nothing until it is assigned.
    knListItem() = default;
    // The icon stays the caller's.
    knListItem(HICON icon, std::vector<CString> texts, void* data);

    unsigned short NumColumns() const { return static_cast<unsigned short>(record_->texts.size()); }
    void* Data() const { return record_->data; }
    HICON Icon() const { return record_->icon; }
    // From 1. Beyond the item's texts a column reads as empty, and is not set.
    CString ColumnAlpha(unsigned short column) const;
    void SetColumnAlpha(unsigned short column, CString text);
    // Lives as long as the item keeps that text.
    const char* ColumnText(unsigned short column) const;

private:
    struct Record {
        HICON icon = nullptr;
        void* data = nullptr;
        std::vector<CString> texts;
    };
    knCountedPtr<Record> record_;
};

class knListCtrl : public CWnd {
public:
    enum DisplayStyle : int32_t { LargeIcons = 0, SmallIcons = 1, ListStyle = 2, Details = 3 };

    knListCtrl();
    // Writes the preference, when the list has a name.
    ~knListCtrl() override;

    // After the control is bound; starts the columns anew.
    void SetColumns(const std::vector<knListColumn>* columns);
    // After SetColumns: reads the view, the sort and the widths, and writes them at the end.
    void Persist(const CString& name);

    void AddItem(const knListItem& item);
    knListItem& Item(unsigned short number);
    unsigned short NumItems() const;
    // The focused row's item; 0 for none.
    unsigned short CurrentItem() const;
    // The row under the mouse from 0, or -1.
    int HitTest() const;
    void DeleteItem(unsigned short number);
    // Forgets the items as well, so that numbering starts again from 1.
    void DeleteAllItems();

    // With the reverse flag, sorting by the sort column turns its order round.
    void SortItems(unsigned short column, bool reverse);
    unsigned short SortColumn() const;
    void SetSortColumn(unsigned short column);

    void ChangeDisplay(DisplayStyle style);
    DisplayStyle ViewStyle() const;
    // By position, from 1.
    void SetListFocus(unsigned short position);

    // Takes the widths from the control, in the report view only.
    void SetColumnWidths();
    unsigned short ColumnWidth(unsigned short column) const;
    knListColumn::OrderType ColumnOrder(unsigned short column) const;
    unsigned short NumColumns() const;

    void GetDisplayInfo(const NMHDR* header, LRESULT* result);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;
    void OnColumnclick(const NMHDR* header, LRESULT* result);
    void OnGetdispinfo(const NMHDR* header, LRESULT* result);

private:
    struct Private;
    knCountedPtr<Private> private_;
};

// A list view filled from columns and items, which shows its rows as large or small icons, a list or a
// report, sorts them by any column either way, and keeps its view, its sort and its column widths in the
// user's preferences under the name its owner gives.
//
// Columns and items are handles: copies share one record, so a text changed through any copy shows when the
// row is next drawn. An item's number counts from 1 in the order of adding and stays when the rows are
// sorted; a position is a row's place as shown.
#pragma once

#include "base/counted_ptr.h"
#include "platform/gui/classes/wnd.h"
#include "platform/gui/windows/controls.h"
#include "platform/sys/cstring.h"

#include <vector>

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

// List boxes. Qt scrolls and frames the rows; what they show is drawn from the control's own items.

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/detail/item_list.h"
#include "platform/gui/windows/detail/scroll_bar.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kn::gui {
namespace {

constexpr int kTextIndent = 2;

class Rows : public QListWidget {
public:
    // Qt would wait for its next turn.
    void LayOutNow()
    {
        // The resize comes first because the layout works out the scroll range from the size of
        // the viewport.
        DeliverPendingResize(this);
        executeDelayedItemsLayout();
    }
};

// The QListWidget holds one blank row per entry of items, so the Show methods must keep the two in
// step. RowPainter sends each row back to PaintRow. In a single selection current is the selected
// row; in a multiple one the marked flags are the selection and current only carries the focus.
class ListBox : public ItemList {
public:
    explicit ListBox(const CREATESTRUCT& create);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: rows_.viewport()->update(); break;
        case WM_KEYDOWN: MoveByKey(static_cast<UINT>(wParam), VisibleRows()); break;
        case WM_CHAR:
            // With no current row, space toggles row 0, the one PaintRow gives the focus frame.
            if (wParam == ' ' && IsMultiple())
                Toggle(std::max(current, 0));
            else if (!(style & LBS_OWNERDRAWFIXED))
                MoveByLetter(static_cast<char>(wParam));
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: Press(UnpackPoint(lParam), message == WM_LBUTTONDBLCLK); break;
        case WM_MOUSEMOVE:
            // Dragging moves the selection only while the capture taken in Press lasts.
            if (GetCapture() == handle && !IsMultiple())
                Choose(RowAt(UnpackPoint(lParam)));
            break;
        case WM_LBUTTONUP:
            if (GetCapture() == handle)
                ReleaseCapture();
            break;
        case WM_VSCROLL: Scroll(wParam); break;
        }
        return ItemList::Handle(message, wParam, lParam);
    }

    void ShowInserted(int index) override
    {
        const int top = Top();
        rows_.insertItem(index, QString());
        // Keeps the same rows in sight: with row 5 on top, an insertion at 2 makes that row 6, so
        // 6 becomes the top.
        if (index < top)
            SetTop(top + 1);
    }
    void ShowDeleted(int index) override
    {
        const int top = Top();
        delete rows_.takeItem(index);
        // The comparison counts as 0 or 1. With 5 on top, deleting row 2 gives 4, and deleting row
        // 7 leaves 5.
        if (top > 0)
            SetTop(top - (index < top));
        // The focus goes to the row that moved into the gap, or to the last one; an empty list
        // stays at -1.
        if (IsMultiple() && current < 0)
            current = std::min(index, Count() - 1);
    }
    void ShowCleared() override
    {
        rows_.clear();
        SetTop(0);
    }
    void ShowItem(int) override { rows_.viewport()->update(); }
    // Scrolls no further than needed. With 10 on top, 5 rows visible and 17 current, the new top
    // is 17 - 5 + 1 = 13. A current of -1 scrolls nothing.
    void ShowCurrent() override
    {
        if (Has(current) && current < Top())
            SetTop(current);
        else if (current >= Top() + VisibleRows())
            SetTop(current - VisibleRows() + 1);
        rows_.viewport()->update();
    }
    void SetFont(const QFont& font) override
    {
        rows_.setFont(font);
        // A new font replaces a height set earlier through ListBox_SetItemHeight.
        SetRowHeight(rows_.fontMetrics().height());
    }

    bool IsMultiple() const { return style & LBS_MULTIPLESEL; }
    bool IsSelected(int index) const
    {
        return Has(index) && (IsMultiple() ? items[index].marked : index == current);
    }
    int Top() const { return rows_.verticalScrollBar()->value(); }
    void SetTop(int index) { Scroll(MAKELONG(SB_THUMBPOSITION, std::max(std::min(index, Count()), 0))); }
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height)
    {
        // RowAt and VisibleRows divide by the height, so it must not be 0.
        rowHeight_ = std::max(height, 1);
        rows_.doItemsLayout();
    }

    void PaintRow(QPainter& painter, const QRect& rect, int index) const;

    // With a frame of 1, a row height of 16 and row 4 on top, y = 40 gives 4 + 39 / 16 = 6. The
    // result may lie outside the list, so Press and ListBox_ItemFromPoint test it with Has.
    int RowAt(POINT point) const
    {
        const int y = point.y - rows_.frameWidth();
        // Division rounds towards 0 and would put a point just above the rows on the top row; the
        // row before it is given instead.
        return y < 0 ? Top() - 1 : Top() + y / rowHeight_;
    }

private:
    int VisibleRows() const { return std::max((rows_.height() - 2 * rows_.frameWidth()) / rowHeight_, 1); }

    void Scroll(WPARAM request)
    {
        // After an insertion or deletion the bar would still have its old range and could cut the
        // position short.
        rows_.LayOutNow();
        ApplyScroll(*rows_.verticalScrollBar(), request);
    }

    void Press(POINT point, bool isDouble)
    {
        const int row = RowAt(point);
        if (!TakeFocus() || !Has(row))
            return;
        // The second click of a pair is a double click only on the current row, and does not
        // toggle or choose again. On another row it counts as a plain press.
        if (isDouble && row == current)
            return Notify(LBN_DBLCLK);
        SetCapture(handle);
        IsMultiple() ? Toggle(row) : Choose(row);
    }

    void Toggle(int index)
    {
        if (!Has(index))
            return;
        items[index].marked = !items[index].marked;
        current = index;
        ShowCurrent();
        // The parent is told last, when the mark, current and the scroll position already agree.
        Notify(LBN_SELCHANGE);
    }

    Rows& rows_;
    int rowHeight_;
};

// Holds the handle and looks the list box up at each call; when there is none, nothing is drawn
// and a row is 1 high.
class RowPainter : public QStyledItemDelegate {
public:
    RowPainter(HWND list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto list = FindWindowOf<ListBox>(list_);
        if (!list || !list->Has(index.row()))
            return;
        painter->save();
        list->PaintRow(*painter, option.rect, index.row());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const auto list = FindWindowOf<ListBox>(list_);
        return {1, list ? list->RowHeight() : 1};
    }

private:
    HWND list_;
};

ListBox::ListBox(const CREATESTRUCT& create)
    : ItemList(create, new Rows), rows_(*static_cast<Rows*>(widget)), rowHeight_(rows_.fontMetrics().height())
{
    rows_.setItemDelegate(new RowPainter(handle, &rows_));
    rows_.setUniformItemSizes(true);
    rows_.setSelectionMode(QAbstractItemView::NoSelection);
    rows_.setAutoScroll(false);
    // Makes the scroll bar's value a row index, on which Top, SetTop and RowAt rely.
    rows_.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    rows_.setVerticalScrollBar(new ReportingScrollBar(Qt::Vertical, handle, &rows_));
    rows_.setVerticalScrollBarPolicy(style & WS_VSCROLL ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    rows_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListBox::PaintRow(QPainter& painter, const QRect& rect, int index) const
{
    const bool selected = IsSelected(index);
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF foreground = GetSysColor(selected              ? COLOR_HIGHLIGHTTEXT
                                            : style & WS_DISABLED ? COLOR_GRAYTEXT
                                                                  : COLOR_WINDOWTEXT);
    // Intersecting keeps the clip Qt has already set for this paint.
    painter.setClipRect(rect, Qt::IntersectClip);
    if (selected)
        painter.fillRect(rect, ToQColor(background));
    if (style & LBS_OWNERDRAWFIXED) {
        const InsideQt inside;
        const PainterContext context(painter);
        context.SetColours(foreground, background);
        const DRAWITEMSTRUCT draw{id,       handle,           index,          items[index].data,
                                  selected, context.Handle(), FromQRect(rect)};
        // The structure lives on this stack frame, so the parent may use it only until SendMessage
        // returns.
        SendMessage(parent->handle, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    } else {
        painter.setPen(ToQColor(foreground));
        painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0),
                         Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine,
                         ToQString(items[index].text));
    }
    if (GetFocus() == handle && index == std::max(current, 0)) {
        painter.setPen(QPen(ToQColor(foreground), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A pen one pixel wide draws past the right and bottom of the rectangle, hence the -1.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

} // namespace

WindowPtr MakeListBox(const CREATESTRUCT& create)
{
    return AsksFor(create, WC_LISTBOX) ? std::make_shared<ListBox>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

bool ListBox_GetSel(HWND handle, int index)
{
    const auto list = FindWindowOf<ListBox>(handle);
    return list && list->IsSelected(index);
}

void ListBox_SetSel(HWND handle, int index, bool selected)
{
    if (const auto list = FindWindowOf<ListBox>(handle); list && list->Has(index)) {
        // Sets only the mark, which IsSelected reads in a multiple selection; current stays as it
        // is and no LBN_SELCHANGE is sent.
        list->items[index].marked = selected;
        list->ShowItem(index);
    }
}

int ListBox_GetTopIndex(HWND handle)
{
    const auto list = FindWindowOf<ListBox>(handle);
    return list ? list->Top() : 0;
}

void ListBox_SetTopIndex(HWND handle, int index)
{
    if (const auto list = FindWindowOf<ListBox>(handle))
        list->SetTop(index);
}

void ListBox_SetItemHeight(HWND handle, int height)
{
    if (const auto list = FindWindowOf<ListBox>(handle))
        list->SetRowHeight(height);
}

int ListBox_ItemFromPoint(HWND handle, POINT point)
{
    const auto list = FindWindowOf<ListBox>(handle);
    const int row = list ? list->RowAt(point) : -1;
    return list && list->Has(row) ? row : -1;
}

// List views. The rows live here; Qt's tree view shows the report and its list view the three others, both
// over one model that asks the parent for each text as it is drawn.

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/control.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QListView>
#include <QStackedWidget>
#include <QTreeView>
#include <algorithm>

// Belongs to whoever called ImageList_Create. List views keep only the bare pointer, so a list
// must stay alive as long as it is set on one. Row::image is an index into images.
struct ImageList {
    SIZE size;
    bool masked;
    std::vector<QIcon> images;
};

namespace kn::gui {
namespace {

// Holds no text: TextOf asks the parent for that. The lParam is what notifications and the sort
// comparison use to tell the parent which row is meant.
struct Row {
    int image = -1;
    intptr_t lParam = 0;
    UINT state = 0;
};

// The width is not kept here; the report's header holds it.
struct Column {
    int format = LVCFMT_LEFT;
    std::string heading;
};

class ListViewControl;

// Has no data of its own and reads the owner's rows and columns. The begin and end calls are made
// public because the owner changes those vectors itself, and must do so between the matching pair.
class Rows : public QAbstractTableModel {
public:
    explicit Rows(ListViewControl& owner) : owner_(owner) {}

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    using QAbstractTableModel::beginInsertColumns, QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::beginInsertRows, QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::beginMoveRows, QAbstractTableModel::endMoveRows;
    using QAbstractTableModel::beginRemoveRows, QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::beginResetModel, QAbstractTableModel::endResetModel;
    void Changed(int first, int last)
    {
        Q_EMIT dataChanged(index(first, 0), index(last, columnCount({}) - 1));
    }
    // Tells the views that the same rows stand in a new order, so that they lay out and read them
    // again.
    void Reordered()
    {
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
    }

private:
    ListViewControl& owner_;
};

// Both views become children of the stack, which deletes them; report and icons only point to
// them.
class Views : public QStackedWidget {
public:
    Views() : report(new QTreeView), icons(new QListView)
    {
        report->setRootIsDecorated(false);
        // Lets Qt take one row's height for all, where measuring each would send the parent a
        // request for every text.
        report->setUniformRowHeights(true);
        report->setItemsExpandable(false);
        report->setAllColumnsShowFocus(true);
        report->header()->setStretchLastSection(false);
        report->header()->setSectionsMovable(false);
        report->header()->setSectionsClickable(true);
        for (QAbstractItemView* view :
             {static_cast<QAbstractItemView*>(report), static_cast<QAbstractItemView*>(icons)}) {
            // Qt's own selection is off because Row::state decides what is selected, and
            // Rows::data colours it.
            view->setSelectionMode(QAbstractItemView::NoSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Keeps keyboard focus from going to the inner views.
            view->setFocusPolicy(Qt::NoFocus);
            addWidget(view);
        }
        icons->setResizeMode(QListView::Adjust);
        icons->setUniformItemSizes(true);
    }

    QTreeView* const report;
    QListView* const icons;
};

// The focus and selection live in the rows' state, and SetState is the one way to change them once
// a row exists. Notifications go out by SendMessage, so the parent's code runs in the middle of
// these methods and may delete rows or destroy the control. That is why IsAlive and Has are asked
// again after a notification.
class ListViewControl : public Control<Views> {
public:
    explicit ListViewControl(const CREATESTRUCT& create) : Control(create, new Views), model_(*this)
    {
        widget->report->setModel(&model_);
        widget->icons->setModel(&model_);
        QObject::connect(widget->report->header(), &QHeaderView::sectionClicked, widget, [this](int section) {
            // The notification waits until Qt has finished with the click. By then the window may
            // be gone, so the handle is copied into the lambda and tested before anything is
            // reached through this.
            Defer([this, alive = handle, section] {
                if (IsWindow(alive))
                    Tell(LVN_COLUMNCLICK, -1, section);
            });
        });
        ShowView();
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            const int row = HitTest(UnpackPoint(lParam));
            if (!TakeFocus())
                return 0;
            // A right click on empty space keeps the selection, while a left click there clears
            // it.
            if (row >= 0)
                Choose(row);
            else if (message != WM_RBUTTONDOWN)
                ClearSelection();
            // Choose and ClearSelection notify the parent, which may have destroyed the control.
            // On empty space the row sent is -1.
            if (message == WM_LBUTTONDBLCLK && IsAlive())
                Tell(NM_DBLCLK, row);
            return 0;
        }
        case WM_RBUTTONUP:
            Tell(NM_RCLICK, HitTest(UnpackPoint(lParam)));
            if (!IsAlive())
                return 0;
            break;
        case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); return 0;
        case WM_SETFOCUS:
        // Only the viewport of the view now shown needs repainting.
        case WM_KILLFOCUS: Viewport()->update(); break;
        }
        return Control::Handle(message, wParam, lParam);
    }

    // Climbs from the part to the control's own widget. Scroll bars and headers, with all inside
    // them, are not client area; a null part counts as client area.
    bool IsClientArea(const QWidget* part) const override
    {
        for (const QWidget* inside = part; inside && inside != widget; inside = inside->parentWidget())
            if (inside->inherits("QScrollBar") || inside->inherits("QHeaderView"))
                return false;
        return true;
    }

    DWORD View() const { return style & LVS_TYPEMASK; }
    void SetView(DWORD type)
    {
        // Replaces only the type bits, so that flags such as LVS_SINGLESEL survive a change of
        // view.
        style = (style & ~LVS_TYPEMASK) | (type & LVS_TYPEMASK);
        ShowView();
    }

    QAbstractItemView* Current() const
    {
        return View() == LVS_REPORT ? static_cast<QAbstractItemView*>(widget->report) : widget->icons;
    }
    QWidget* Viewport() const { return Current()->viewport(); }

    // The point is relative to the whole control, while indexAt wants viewport coordinates. In a
    // report with a header 24 high, y = 50 becomes 26. Points on the header or scroll bars fall
    // outside the viewport and give -1.
    int HitTest(POINT point) const
    {
        const QPoint inside = Viewport()->mapFrom(widget, ToQPoint(point));
        if (!Viewport()->rect().contains(inside))
            return -1;
        const QModelIndex index = Current()->indexAt(inside);
        return index.isValid() ? index.row() : -1;
    }

    bool Has(int index) const { return index >= 0 && index < static_cast<int>(rows.size()); }

    // A negative index appends and one past the end is cut back: with 3 rows, -1 and 10 both
    // become 3. The parent is told after the row is in place, so it can already use the index.
    int Insert(int index, const LVITEM& item)
    {
        index =
            std::clamp(index < 0 ? static_cast<int>(rows.size()) : index, 0, static_cast<int>(rows.size()));
        model_.beginInsertRows({}, index, index);
        rows.insert(rows.begin() + index, Row{item.image, item.lParam, item.state});
        model_.endInsertRows();
        Tell(LVN_INSERTITEM, index);
        return index;
    }

    void Delete(int index)
    {
        if (!Has(index))
            return;
        // Sent while the row still exists, so the parent can get at its lParam. The parent may
        // delete rows itself in answer, hence the second test of the index.
        Tell(LVN_DELETEITEM, index);
        if (!IsAlive() || !Has(index))
            return;
        model_.beginRemoveRows({}, index, index);
        rows.erase(rows.begin() + index);
        model_.endRemoveRows();
    }

    void DeleteAll()
    {
        // One message stands for all rows, with row -1 and lParam 0; no LVN_DELETEITEM follows.
        // The rows are still there while the parent handles it.
        Tell(LVN_DELETEALLITEMS, -1);
        model_.beginResetModel();
        rows.clear();
        model_.endResetModel();
    }

    // Changes only the bits in mask. When the focus and selection move from row A to row B in a
    // single selection, A loses the focus, then the selection, and B gains both: three
    // LVN_ITEMCHANGED in that order.
    void SetState(int index, UINT state, UINT mask)
    {
        if (!Has(index))
            return;
        const UINT old = rows[index].state;
        // A row both focused and selected, given state 0 and mask LVIS_SELECTED, keeps
        // LVIS_FOCUSED.
        UINT now = (old & ~mask) | (state & mask);
        // No change means no message, so choosing a chosen row again is silent.
        if (now == old)
            return;
        // One row at a time has the focus, and in a single selection one is selected.
        if (now & LVIS_FOCUSED)
            for (int other = 0; other < static_cast<int>(rows.size()); ++other)
                if (other != index && rows[other].state & LVIS_FOCUSED)
                    SetState(other, 0, LVIS_FOCUSED);
        if (now & LVIS_SELECTED && style & LVS_SINGLESEL)
            for (int other = 0; other < static_cast<int>(rows.size()); ++other)
                if (other != index && rows[other].state & LVIS_SELECTED)
                    SetState(other, 0, LVIS_SELECTED);
        // The calls above notified the parent, which may have deleted rows.
        if (!Has(index))
            return;
        rows[index].state = now;
        model_.Changed(index, index);
        if (now & LVIS_FOCUSED)
            Current()->scrollTo(model_.index(index, 0));
        Tell(LVN_ITEMCHANGED, index, 0, now, old);
    }

    // The comparison sees the lParam values, not indexes or texts, so they must be enough to tell
    // the order.
    void Sort(PFNLVCOMPARE compare, intptr_t data)
    {
        const auto less = [&](const Row& first, const Row& second) {
            return compare(first.lParam, second.lParam, data) < 0;
        };
        // A row added to sorted rows only has to find its place, which a stable sort would give it too.
        const auto sortedEnd = std::is_sorted_until(rows.begin(), rows.end(), less);
        // Rows already in order, or none at all, cause no signal and no new layout.
        if (sortedEnd == rows.end())
            return;
        // Only the last row is out of place. For keys 1, 3, 5, 3 the place found is index 2, after
        // the equal 3, and row 3 moves there to give 1, 3, 3, 5.
        if (sortedEnd + 1 == rows.end()) {
            const auto place = std::upper_bound(rows.begin(), sortedEnd, rows.back(), less);
            const int from = static_cast<int>(rows.size()) - 1, to = static_cast<int>(place - rows.begin());
            // Qt refuses a move of a row to where it already is. That cannot happen here, as the
            // last row sorts before its neighbour and its place is always further up.
            model_.beginMoveRows({}, from, from, {}, to);
            std::rotate(place, rows.end() - 1, rows.end());
            model_.endMoveRows();
            return;
        }
        std::stable_sort(rows.begin(), rows.end(), less);
        model_.Reordered();
    }

    void InsertColumn(int index, const LVCOLUMN& column)
    {
        // Unlike in Insert, a negative index means the front here.
        index = std::clamp(index, 0, static_cast<int>(columns.size()));
        model_.beginInsertColumns({}, index, index);
        columns.insert(columns.begin() + index, Column{column.format, column.heading});
        model_.endInsertColumns();
        // The header has the new section only after endInsertColumns, so the width is set last.
        widget->report->header()->resizeSection(index, column.width);
    }

    void Redraw() { model_.Changed(0, static_cast<int>(rows.size()) - 1); }

    // Called by the model whenever a view wants a text, so the parent's answer is fetched anew
    // each time. The parent sets pszText to a string that must stay valid until SendMessage has
    // returned and it is copied; left null, it gives an empty text.
    QString TextOf(int row, int column) const
    {
        if (!Has(row) || !IsAlive())
            return {};
        NMLVDISPINFO info{{handle, id, LVN_GETDISPINFO}, row, column, rows[row].lParam, nullptr};
        const InsideQt inside;
        SendMessage(parent->handle, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        return info.pszText ? ToQString(info.pszText) : QString();
    }

    QVariant IconOf(int row) const
    {
        // The large list serves LVS_ICON alone. A missing list or an index outside it, such as the
        // default -1, gives no icon.
        const ImageList* list = View() == LVS_ICON ? large : small;
        if (!Has(row) || !list || rows[row].image < 0 ||
            rows[row].image >= static_cast<int>(list->images.size()))
            return {};
        return list->images[rows[row].image];
    }

    void SetImageList(HIMAGELIST list, int which)
    {
        (which == LVSIL_NORMAL ? large : small) = list;
        // The icon sizes come from the lists, so they are set again.
        ShowView();
    }

    std::vector<Row> rows;
    std::vector<Column> columns;
    ImageList* large = nullptr;
    ImageList* small = nullptr;

private:
    // Brings both views in line with the style and image lists, then shows the one the style asks
    // for. Without a list, icons take 32 pixels when large and 16 when small.
    void ShowView()
    {
        QListView& icons = *widget->icons;
        switch (View()) {
        case LVS_ICON:
            icons.setViewMode(QListView::IconMode);
            icons.setFlow(QListView::LeftToRight);
            icons.setIconSize(large ? QSize(large->size.cx, large->size.cy) : QSize(32, 32));
            break;
        case LVS_SMALLICON:
        case LVS_LIST:
            icons.setViewMode(QListView::ListMode);
            // The two types differ only here: LVS_LIST fills a column and goes on to the next,
            // LVS_SMALLICON fills line by line.
            icons.setFlow(View() == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
            icons.setWrapping(true);
            icons.setIconSize(small ? QSize(small->size.cx, small->size.cy) : QSize(16, 16));
            break;
        }
        widget->report->setIconSize(small ? QSize(small->size.cx, small->size.cy) : QSize(16, 16));
        widget->setCurrentWidget(Current());
    }

    // Sends nothing and returns 0 once the control is no longer alive. A row of -1 stands for none
    // and gives an lParam of 0.
    LRESULT Tell(int code, int row, int column = 0, UINT now = 0, UINT old = 0) const
    {
        if (!IsAlive())
            return 0;
        NMLISTVIEW note{{handle, id, code}, row, column, now, old, Has(row) ? rows[row].lParam : 0};
        return SendMessage(parent->handle, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&note));
    }

    void Choose(int row) { SetState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED); }

    void ClearSelection()
    {
        // The size and IsAlive are asked at each step because SetState notifies the parent.
        for (int row = 0; row < static_cast<int>(rows.size()) && IsAlive(); ++row)
            SetState(row, 0, LVIS_SELECTED);
    }

    int Focused() const
    {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            if (rows[row].state & LVIS_FOCUSED)
                return row;
        return -1;
    }

    void KeyDown(UINT key)
    {
        NMLVKEYDOWN note{{handle, id, LVN_KEYDOWN}, key};
        // The parent hears of each key first and may change the list in answer, so the focused row
        // is looked up only afterwards.
        SendMessage(parent->handle, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&note));
        if (!IsAlive() || rows.empty())
            return;
        const int focused = Focused(), last = static_cast<int>(rows.size()) - 1;
        switch (key) {
        case VK_RETURN: Tell(NM_RETURN, focused); return;
        case VK_UP:
        // With no focused row, -1, both directions lead to row 0: max(-2, 0) and min(0, last).
        case VK_LEFT: Choose(std::max(focused - 1, 0)); return;
        case VK_DOWN:
        case VK_RIGHT: Choose(std::min(focused + 1, last)); return;
        case VK_HOME: Choose(0); return;
        case VK_END: Choose(last); return;
        }
    }

    // Declared after rows and columns, so it is destroyed before the vectors it reads.
    Rows model_;
};

int Rows::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children; otherwise the tree view would nest the
    // table in itself.
    return parent.isValid() ? 0 : static_cast<int>(owner_.rows.size());
}

int Rows::columnCount(const QModelIndex& parent) const
{
    // At least one column is reported, so the icon views have a column 0 to show before any is
    // inserted.
    return parent.isValid() ? 0 : std::max<int>(static_cast<int>(owner_.columns.size()), 1);
}

QVariant Rows::data(const QModelIndex& index, int role) const
{
    if (!owner_.Has(index.row()))
        return {};
    const bool selected = owner_.rows[index.row()].state & LVIS_SELECTED;
    switch (role) {
    case Qt::DisplayRole: return owner_.TextOf(index.row(), index.column());
    case Qt::DecorationRole: return index.column() == 0 ? owner_.IconOf(index.row()) : QVariant();
    case Qt::TextAlignmentRole: {
        // The column reported when none exist has no entry in columns and is aligned left.
        const int format = index.column() < static_cast<int>(owner_.columns.size())
                               ? owner_.columns[index.column()].format
                               : LVCFMT_LEFT;
        const Qt::Alignment across = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                     : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
        return QVariant::fromValue(across | Qt::AlignVCenter);
    }
    // An empty answer leaves the colour to the view, so only selected rows are coloured here.
    case Qt::BackgroundRole: return selected ? QVariant(ToQColor(GetSysColor(COLOR_HIGHLIGHT))) : QVariant();
    case Qt::ForegroundRole:
        return selected ? QVariant(ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT))) : QVariant();
    }
    return {};
}

QVariant Rows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole ||
        section >= static_cast<int>(owner_.columns.size()))
        return {};
    return ToQString(owner_.columns[section].heading);
}

} // namespace

WindowPtr MakeListView(const CREATESTRUCT& create)
{
    return AsksFor(create, WC_LISTVIEW) ? std::make_shared<ListViewControl>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

HIMAGELIST ImageList_Create(SIZE size, bool masked)
{
    return new ImageList{size, masked, {}};
}

// Views keep the bare pointer, so a list has to be taken off them first. Null does nothing.
void ImageList_Destroy(HIMAGELIST list)
{
    delete list;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    if (!list || !icon)
        return -1;
    // Keeps the proportions: a 64x32 icon in a 16x16 list becomes 16x8.
    list->images.emplace_back(QPixmap::fromImage(
        icon->image.scaled(list->size.cx, list->size.cy, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return static_cast<int>(list->images.size()) - 1;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    return list ? static_cast<int>(list->images.size()) : 0;
}

void ListView_SetImageList(HWND handle, HIMAGELIST list, int which)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->SetImageList(list, which);
}

void ListView_SetView(HWND handle, DWORD type)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->SetView(type);
}

void ListView_InsertColumn(HWND handle, int index, const LVCOLUMN& column)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->InsertColumn(index, column);
}

int ListView_GetColumnCount(HWND handle)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view ? static_cast<int>(view->columns.size()) : 0;
}

int ListView_GetColumnWidth(HWND handle, int column)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    // Tested against columns rather than the header, which also has a section when no column has
    // been inserted.
    return view && column >= 0 && column < static_cast<int>(view->columns.size())
               ? view->widget->report->header()->sectionSize(column)
               : 0;
}

void ListView_SetColumnWidth(HWND handle, int column, int width)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle);
        view && column >= 0 && column < static_cast<int>(view->columns.size()))
        view->widget->report->header()->resizeSection(column, width);
}

int ListView_InsertItem(HWND handle, int index, const LVITEM& item)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view ? view->Insert(index, item) : -1;
}

void ListView_DeleteItem(HWND handle, int index)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->Delete(index);
}

void ListView_DeleteAllItems(HWND handle)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->DeleteAll();
}

int ListView_GetItemCount(HWND handle)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view ? static_cast<int>(view->rows.size()) : 0;
}

intptr_t ListView_GetItemParam(HWND handle, int index)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view && view->Has(index) ? view->rows[index].lParam : 0;
}

void ListView_SetItemParam(HWND handle, int index, intptr_t lParam)
{
    // Neither notifies the parent nor repaints.
    if (const auto view = FindWindowOf<ListViewControl>(handle); view && view->Has(index))
        view->rows[index].lParam = lParam;
}

UINT ListView_GetItemState(HWND handle, int index, UINT mask)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view && view->Has(index) ? view->rows[index].state & mask : 0;
}

void ListView_SetItemState(HWND handle, int index, UINT state, UINT mask)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->SetState(index, state, mask);
}

// The search begins after start, so -1 covers all rows. With rows 1 and 4 selected, start -1 gives
// 1, start 1 gives 4, and start 4 gives -1. All bits in state must be set; a state of 0 matches
// any row.
int ListView_GetNextItem(HWND handle, int start, UINT state)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    if (!view)
        return -1;
    for (int row = std::max(start + 1, 0); row < static_cast<int>(view->rows.size()); ++row)
        if ((view->rows[row].state & state) == state)
            return row;
    return -1;
}

void ListView_SortItems(HWND handle, PFNLVCOMPARE compare, intptr_t data)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle); view && compare)
        view->Sort(compare, data);
}

int ListView_HitTest(HWND handle, POINT point)
{
    const auto view = FindWindowOf<ListViewControl>(handle);
    return view ? view->HitTest(point) : -1;
}

// For when the parent's texts have changed: the views ask for them again as they repaint.
void ListView_RedrawItems(HWND handle)
{
    if (const auto view = FindWindowOf<ListViewControl>(handle))
        view->Redraw();
}

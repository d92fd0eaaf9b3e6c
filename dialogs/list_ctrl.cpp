/*
 * Keeps the items and columns in its own vectors and gives the platform's control one row per
 * item, without texts, which the control asks for as it draws. The parameter of a row points to a
 * RowRecord, which leads from a shown position back to an item's number for sorting, focus and
 * deletion. SetColumns has to come before Persist and AddItem, since it makes the image lists and
 * the columns they work on. Persist reads view, sort and widths as a line of numbers, and the
 * destructor writes the same line back.
 */
#include "dialogs/controls.h"

#include "base/preferences.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <charconv>
#include <list>

namespace {

constexpr char kSection[] = "General";
// The destructor writes a text only when it is shorter than this, so that Persist's buffer holds
// it whole.
constexpr short kPreferenceLength = 512;
constexpr SIZE kSmallIcon{16, 16}, kLargeIcon{32, 32};

DWORD TypeBits(knListCtrl::DisplayStyle style)
{
    // Indexed by the style itself, so the order has to follow DisplayStyle from 0 to 3. Nothing is
    // checked here; ChangeDisplay refuses other values first.
    constexpr DWORD kBits[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    return kBits[style];
}

knListCtrl::DisplayStyle StyleOf(DWORD bits)
{
    switch (bits & LVS_TYPEMASK) {
    case LVS_SMALLICON: return knListCtrl::SmallIcons;
    case LVS_LIST: return knListCtrl::ListStyle;
    case LVS_REPORT: return knListCtrl::Details;
    }
    // LVS_ICON has no bits set and so ends here.
    return knListCtrl::LargeIcons;
}

int Format(knListColumn::AlignType alignment)
{
    return alignment == knListColumn::AlignRight    ? LVCFMT_RIGHT
           : alignment == knListColumn::AlignCenter ? LVCFMT_CENTER
                                                    : LVCFMT_LEFT;
}

// The numbers of a stored text; a piece that is no number ends them.
std::vector<long> Numbers(std::string_view text)
{
    std::vector<long> numbers;
    while (true) {
        text = kn::TrimLeft(text, ", ");
        long number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // A number too large for a long ends the list as well. "3, 2, x, 80" gives 3 and 2, and
        // the 80 is not reached.
        if (text.empty() || error != std::errc())
            return numbers;
        numbers.push_back(number);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
    }
}

} // namespace

knListColumn::knListColumn() : record_(new Record) {}

knListColumn::knListColumn(const CString& heading, unsigned short width, AlignType alignment, OrderType order)
    : record_(new Record{heading, width, alignment, order})
{}

knListItem::knListItem(HICON icon, std::vector<CString> texts, void* data)
    : record_(new Record{icon, data, std::move(texts)})
{}

CString knListItem::ColumnAlpha(unsigned short column) const
{
    return ColumnText(column);
}

const char* knListItem::ColumnText(unsigned short column) const
{
    // Column 1 is texts[0]. The pointer leads into the shared record, so setting this column's
    // text ends its life.
    return column >= 1 && column <= record_->texts.size() ? record_->texts[column - 1].c_str() : "";
}

void knListItem::SetColumnAlpha(unsigned short column, CString text)
{
    if (column >= 1 && column <= record_->texts.size())
        record_->texts[column - 1] = std::move(text);
}

// What a row of the platform's control carries: the list and the item's number.
struct RowRecord {
    knListCtrl* list;
    // Always the item's index plus one: DeleteItem lowers it when an item with a smaller number
    // goes.
    unsigned short item;
};

struct knListCtrl::Private {
    ~Private()
    {
        ImageList_Destroy(small);
        ImageList_Destroy(large);
    }

    DisplayStyle style = LargeIcons;
    bool persist = false;
    CString name;
    // Null until the first SetColumns, which takes that as the sign to make both lists.
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    unsigned short columnCount = 0;
    unsigned short sortColumn = 1;
    // Item n is at n - 1, whatever the sorting of the rows.
    std::vector<knListItem> items;
    std::vector<knListColumn> columns;
    knListCtrl* control = nullptr;
    // A list and not a vector, because the control holds the addresses of the records, which must
    // not move as others are added or erased.
    std::list<RowRecord> rows;
};

namespace {

RowRecord& RecordOf(intptr_t parameter)
{
    // Good only for a parameter that AddItem gave to a row whose record has not been erased yet.
    return *reinterpret_cast<RowRecord*>(parameter);
}

struct SortOrder {
    knListCtrl* list;
    unsigned short column;
};

int CompareRows(intptr_t first, intptr_t second, intptr_t data)
{
    const auto& [list, column] = *reinterpret_cast<const SortOrder*>(data);
    // Texts are compared without regard to case and not as numbers, so "10" comes before "9" in
    // ascending order.
    const std::string_view a = list->Item(RecordOf(first).item).ColumnText(column);
    const std::string_view b = list->Item(RecordOf(second).item).ColumnText(column);
    return list->ColumnOrder(column) == knListColumn::Ascending ? kn::CompareNoCase(a, b)
                                                                : kn::CompareNoCase(b, a);
}

} // namespace

knListCtrl::knListCtrl() : private_(new Private)
{
    private_->control = this;
}

knListCtrl::~knListCtrl()
{
    Private& list = *private_;
    if (list.persist) {
        // View, sort column, its order, then the widths: "3, 2, 1, 120, 80" is the report view
        // sorted by column 2 descending, with widths 120 and 80. The widths are those of the
        // column records, not read from the control here.
        std::string text = kn::Format("%d, %u, %d", ViewStyle(), SortColumn(), ColumnOrder(SortColumn()));
        for (unsigned short column = 1; column <= NumColumns(); ++column)
            text += kn::Format(", %u", ColumnWidth(column));
        // A text that is too long is not written, and the earlier preference stays.
        if (text.size() < static_cast<size_t>(kPreferenceLength))
            xpref_put_string(kn::PrefStore::User, kSection, list.name, text.c_str());
    }
    // The rows' records go last: the control may ask for texts until its window has gone.
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    list.rows.clear();
}

void knListCtrl::PreSubclassWindow()
{
    // Until a preference or the owner says otherwise, the view is the template's.
    private_->style = StyleOf(GetWindowStyle(m_hWnd));
}

void knListCtrl::SetColumns(const std::vector<knListColumn>* columns)
{
    Private& list = *private_;
    // Made once, at the first call, and kept when the columns are set again. The control must have
    // its window by now, as it is given both lists here.
    if (!list.small) {
        list.small = ImageList_Create(kSmallIcon, true);
        list.large = ImageList_Create(kLargeIcon, false);
        ListView_SetImageList(m_hWnd, list.small, LVSIL_SMALL);
        ListView_SetImageList(m_hWnd, list.large, LVSIL_NORMAL);
    }
    list.columnCount = 0;
    list.columns.clear();
    // A null pointer counts as no columns.
    for (const knListColumn& column : columns ? *columns : std::vector<knListColumn>{}) {
        // Copies the handle, not the record: widths and orders that change here later change in
        // the caller's column too.
        list.columns.push_back(column);
        ListView_InsertColumn(m_hWnd, list.columnCount,
                              {Format(column.Alignment()), column.Width(), std::string(column.Heading())});
        ++list.columnCount;
    }
}

void knListCtrl::Persist(const CString& name)
{
    Private& list = *private_;
    list.persist = true;
    list.name = name;
    char stored[kPreferenceLength + 1] = {};
    if (xpref_get_string(kn::PrefStore::User, kSection, name, stored, sizeof stored) && *stored) {
        const std::vector<long> numbers = Numbers(stored);
        // What a damaged or foreign text holds is taken only where it fits.
        if (!numbers.empty() && numbers[0] >= LargeIcons && numbers[0] <= Details)
            list.style = static_cast<DisplayStyle>(numbers[0]);
        // The order belongs to the sort column, so it is taken only together with a valid one.
        if (numbers.size() > 1 && numbers[1] >= 1 && numbers[1] <= NumColumns()) {
            list.sortColumn = static_cast<unsigned short>(numbers[1]);
            if (numbers.size() > 2 && numbers[2] >= knListColumn::Ascending &&
                numbers[2] <= knListColumn::NotSortable)
                list.columns[list.sortColumn - 1].SetOrder(static_cast<knListColumn::OrderType>(numbers[2]));
        }
        // Widths start at the fourth number: k = 3 is column 1, at index 0. Numbers beyond the
        // last column are ignored, and columns without a number keep the width they had.
        for (size_t k = 3; k < numbers.size() && k - 2 <= NumColumns(); ++k)
            if (numbers[k] >= 0 && numbers[k] <= 0xFFFF)
                list.columns[k - 3].SetWidth(static_cast<unsigned short>(numbers[k]));
        // Without the reverse flag, since the order just restored would be turned round otherwise.
        SortItems(list.sortColumn, false);
    } else {
        list.style = StyleOf(GetWindowStyle(m_hWnd));
    }
    // Before ChangeDisplay, which on leaving the report view reads the widths back from the
    // control and would overwrite the restored ones with the control's old ones.
    for (unsigned short column = 1; column <= NumColumns(); ++column)
        ListView_SetColumnWidth(m_hWnd, column - 1, list.columns[column - 1].Width());
    ChangeDisplay(ViewStyle());
}

void knListCtrl::AddItem(const knListItem& item)
{
    Private& list = *private_;
    const auto number = static_cast<unsigned short>(list.items.size() + 1);
    int image = -1;
    if (item.Icon()) {
        // Both image lists get the icon in step, so that the one index serves the small and the
        // large view. An item without an icon keeps -1.
        image = ImageList_AddIcon(list.small, item.Icon());
        ImageList_AddIcon(list.large, item.Icon());
    }
    // The item and its record are in place before the row is inserted, so that a request for its
    // text finds them. Both are taken out again if the insertion fails.
    list.items.push_back(item);
    RowRecord& record = list.rows.emplace_back(RowRecord{this, number});
    if (ListView_InsertItem(m_hWnd, ListView_GetItemCount(m_hWnd),
                            {image, reinterpret_cast<intptr_t>(&record), 0}) < 0) {
        list.items.pop_back();
        list.rows.pop_back();
        return;
    }
    // The first item takes the focus. Each later one is appended and then sorted into place with
    // all the rows.
    if (NumItems() == 1)
        SetListFocus(1);
    else
        SortItems(list.sortColumn, false);
}

knListItem& knListCtrl::Item(unsigned short number)
{
    // Throws for a number without an item, 0 included, because -1 becomes a huge index. The
    // reference holds until items are added or deleted, as the vector may move them.
    return private_->items.at(number - 1);
}

unsigned short knListCtrl::NumItems() const
{
    return static_cast<unsigned short>(ListView_GetItemCount(m_hWnd));
}

unsigned short knListCtrl::CurrentItem() const
{
    const int row = ListView_GetNextItem(m_hWnd, -1, LVIS_FOCUSED);
    return row < 0 ? 0 : RecordOf(ListView_GetItemParam(m_hWnd, row)).item;
}

int knListCtrl::HitTest() const
{
    return ListView_HitTest(m_hWnd, ScreenToClient(m_hWnd, GetCursorPos()));
}

void knListCtrl::DeleteItem(unsigned short number)
{
    Private& list = *private_;
    int position = -1;
    // After a sort a row's position says nothing about the item's number, so the records are
    // searched for it.
    for (int row = 0; row < ListView_GetItemCount(m_hWnd) && position < 0; ++row)
        if (RecordOf(ListView_GetItemParam(m_hWnd, row)).item == number)
            position = row;
    if (position < 0)
        return;
    // Taken before the row is deleted, as the row's parameter can't be read afterwards.
    RowRecord* const record = &RecordOf(ListView_GetItemParam(m_hWnd, position));
    ListView_DeleteItem(m_hWnd, position);
    std::erase_if(list.rows, [&](const RowRecord& row) { return &row == record; });
    list.items.erase(list.items.begin() + (number - 1));
    // Closes the gap in the numbers: when item 2 of 4 goes, items 3 and 4 become 2 and 3, matching
    // their new places in the vector.
    for (RowRecord& row : list.rows)
        if (row.item > number)
            --row.item;
    // The focus stays where the deleted row was shown.
    if (const unsigned short left = NumItems())
        SetListFocus(std::min<unsigned short>(static_cast<unsigned short>(position + 1), left));
}

void knListCtrl::DeleteAllItems()
{
    // The rows go before the records that their parameters point to.
    ListView_DeleteAllItems(m_hWnd);
    private_->rows.clear();
    private_->items.clear();
}

void knListCtrl::SortItems(unsigned short column, bool reverse)
{
    Private& list = *private_;
    // Only a second request for the same column turns the order; another column is sorted by the
    // order it already has.
    if (reverse && column == list.sortColumn && column >= 1 && column <= NumColumns()) {
        knListColumn& sorted = list.columns[column - 1];
        sorted.SetOrder(sorted.Order() == knListColumn::Descending ? knListColumn::Ascending
                                                                   : knListColumn::Descending);
    }
    // A column out of range, such as 0, is stored too. The rows then stay as they are, and later
    // additions go to the end.
    list.sortColumn = column;
    if (NumItems() > 1 && column >= 1 && column <= NumColumns()) {
        // May live on the stack, because the sort is finished when the call returns.
        SortOrder order{this, column};
        ListView_SortItems(m_hWnd, CompareRows, reinterpret_cast<intptr_t>(&order));
    }
}

unsigned short knListCtrl::SortColumn() const
{
    return private_->sortColumn;
}

void knListCtrl::SetSortColumn(unsigned short column)
{
    // Only notes the column; the rows move at the next SortItems, or when AddItem adds to a list
    // that has rows.
    if (column >= 1 && column <= NumColumns())
        private_->sortColumn = column;
}

void knListCtrl::ChangeDisplay(DisplayStyle style)
{
    if (style < LargeIcons || style > Details)
        return;
    // The widths the user dragged can be read only while the report is shown, so they are saved
    // before the view changes.
    if (StyleOf(GetWindowStyle(m_hWnd)) == Details && style != Details)
        SetColumnWidths();
    if ((GetWindowStyle(m_hWnd) & LVS_TYPEMASK) != TypeBits(style))
        ListView_SetView(m_hWnd, TypeBits(style));
    private_->style = style;
}

knListCtrl::DisplayStyle knListCtrl::ViewStyle() const
{
    return private_->style;
}

void knListCtrl::SetListFocus(unsigned short position)
{
    if (position < 1 || position > NumItems())
        return;
    const int row = position - 1;
    // A row that has the focus already is left alone, and with it its selection.
    if (ListView_GetItemState(m_hWnd, row, LVIS_FOCUSED))
        return;
    // The mask is wider than the state, which clears the cut and drop marks of the row.
    ListView_SetItemState(m_hWnd, row, LVIS_FOCUSED | LVIS_SELECTED,
                          LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED);
}

void knListCtrl::SetColumnWidths()
{
    // In another view the control has no report widths to give, and the stored ones must not be
    // overwritten.
    if (!m_hWnd || StyleOf(GetWindowStyle(m_hWnd)) != Details)
        return;
    for (unsigned short column = 1; column <= NumColumns(); ++column)
        private_->columns[column - 1].SetWidth(
            static_cast<unsigned short>(ListView_GetColumnWidth(m_hWnd, column - 1)));
}

unsigned short knListCtrl::ColumnWidth(unsigned short column) const
{
    return column >= 1 && column <= NumColumns() ? private_->columns[column - 1].Width() : 0;
}

knListColumn::OrderType knListCtrl::ColumnOrder(unsigned short column) const
{
    // NotSortable for a column that does not exist makes OnColumnclick beep instead of sorting.
    return column >= 1 && column <= NumColumns() ? private_->columns[column - 1].Order()
                                                 : knListColumn::NotSortable;
}

unsigned short knListCtrl::NumColumns() const
{
    return private_->columnCount;
}

void knListCtrl::GetDisplayInfo(const NMHDR* header, LRESULT* result)
{
    // The answer goes into the control's own structure, hence the cast. The text is not copied:
    // the control reads it from the item's record.
    auto* info = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(header));
    const RowRecord& record = RecordOf(info->lParam);
    const std::vector<knListItem>& items = private_->items;
    info->pszText = record.item >= 1 && record.item <= items.size()
                        ? items[record.item - 1].ColumnText(static_cast<unsigned short>(info->iSubItem + 1))
                        : "";
    if (result)
        *result = 0;
}

void knListCtrl::OnGetdispinfo(const NMHDR* header, LRESULT* result)
{
    GetDisplayInfo(header, result);
}

void knListCtrl::OnColumnclick(const NMHDR* header, LRESULT* result)
{
    const auto column =
        static_cast<unsigned short>(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1);
    *result = 0;
    // A click on a new column sorts it by its own order, and a second click reverses it.
    if (ColumnOrder(column) == knListColumn::NotSortable)
        MessageBeep();
    else
        SortItems(column, true);
}

BOOL knListCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    // FALSE leaves a message unhandled here, so that the parent can still act on it.
    if (message != WM_NOTIFY)
        return FALSE;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_GETDISPINFO)
        OnGetdispinfo(header, result);
    else if (header->code == LVN_COLUMNCLICK)
        OnColumnclick(header, result);
    else
        return FALSE;
    return TRUE;
}

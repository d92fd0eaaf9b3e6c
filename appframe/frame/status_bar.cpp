/*
 * Builds the indicators, lets a preference decide which are shown, and refreshes them on a timer.
 * Items enter items_ from their own constructors and leave it from their destructors. Update has
 * FindPreferences fill chosen_ and then makes the panes from it in the same order, and DrawItem
 * goes from a pane back to its item through chosen_, so the two must change together.
 */
#include "appframe/frame.h"

#include "appframe/frame/internal/split_list.h"
#include "base/values.h"

#include <cstdlib>

namespace {

constexpr short kLongestPreference = 511;
constexpr unsigned short kDateId = 15006;
constexpr unsigned short kTimeId = 15007;
constexpr UINT kTimer = 1;
constexpr UINT kTimerMilliseconds = 500;

} // namespace

knStatusBar::knStatusBar()
{
    using Item = knStatusItem;
    // The pointers are not kept here because the base constructor enters each item into the map.
    new knBackgroundStatusItem(this);
    new Item(this, Item::CapsLock, "Caps Lock indicator", ID_INDICATOR_CAPS, Item::Style::Default);
    new Item(this, Item::NumLock, "Numeric Lock indicator", ID_INDICATOR_NUM, Item::Style::Default);
    new knOvertypeStatusItem(this);
    new Item(this, Item::Date, "Current date", kDateId, Item::Style::Default);
    new Item(this, Item::Time, "Current time", kTimeId);

    HandleUpdate(kDateId, [](CCmdUI* pane) {
        pane->SetText(knDate().SetCurrent().Format(knDate::Numeric, knDate::TwoDigitYear, false));
    });
    HandleUpdate(kTimeId, [](CCmdUI* pane) { pane->SetText(knTime().SetCurrent().Format(true)); });
}

knStatusBar::~knStatusBar()
{
    // Each delete erases its own entry, so the loop takes the first one anew instead of iterating.
    // It has to run here, while items_ still exists for the items' destructors to use.
    while (!items_.empty())
        delete items_.begin()->second;
}

void knStatusBar::Create(knAppFrame* frame)
{
    CStatusBar::Create(*frame);
    Update();
}

void knStatusBar::AddItem(knStatusItem* item)
{
    if (item->Type() != knStatusItem::NoItem)
        items_[item->Type()] = item;
}

knStatusItem* knStatusBar::FindItem(knStatusItem::ItemType type) const
{
    const auto found = items_.find(type);
    return found == items_.end() ? nullptr : found->second;
}

void knStatusBar::FindPreferences()
{
    chosen_.clear();
    const std::vector<CString> list = kn::PreferenceList("StatusBar", kLongestPreference);
    // Without a preference the default items are shown, in the order of their types. A list
    // "1,4,2" shows types 4 and 2 in that order, "0,4,2" shows none, and types without an item are
    // left out.
    if (list.empty()) {
        for (const auto& [type, item] : items_)
            if (item->Default())
                chosen_.push_back(type);
    } else if (std::atoi(list.front()) != 0) {
        for (size_t index = 1; index < list.size(); ++index)
            if (const knStatusItem* item =
                    FindItem(static_cast<knStatusItem::ItemType>(std::atoi(list[index]))))
                chosen_.push_back(item->Type());
    }
}

void knStatusBar::Update()
{
    FindPreferences();
    std::vector<Indicator> indicators;
    for (const knStatusItem::ItemType type : chosen_) {
        // FindPreferences has just put only types with an item into chosen_, which this
        // dereference depends on.
        const knStatusItem& item = *FindItem(type);
        indicators.push_back({item.CommandID(), item.OwnerDraw(), item.OwnerDraw() ? item.Width() : 0});
    }
    SetIndicators(indicators);
    // Fills the new panes at once rather than at the next timer tick.
    OnIdleUpdateCmdUI();
    ShowWindow(m_hWnd, chosen_.empty() ? SW_HIDE : SW_SHOWNA);
    if (chosen_.empty())
        KillTimer(m_hWnd, kTimer);
    else
        SetTimer(m_hWnd, kTimer, kTimerMilliseconds);
}

void knStatusBar::StartBackground()
{
    auto* const item = dynamic_cast<knBackgroundStatusItem*>(FindItem(knStatusItem::BackgroundTasks));
    // The item exists even when the user has not chosen it; having a pane is what shows that it is
    // visible.
    if (item && CommandToIndex(knBackgroundStatusItem::kCommandId) >= 0)
        item->Start();
}

void knStatusBar::DrawItem(const DRAWITEMSTRUCT& pane)
{
    if (knStatusItem* item = FindItem(chosen_.at(pane.itemID - 1)))
        item->DrawItem(pane);
}

// The frame's status bar. The user's "StatusBar" preference lists whether it is shown (not 0) and then the
// types of its indicators, in order.
#pragma once

#include "appframe/frame/status_items.h"
#include "platform/gui/classes/status_bar.h"

class knAppFrame;

class knStatusBar : public CStatusBar {
public:
    using ItemMap = std::map<knStatusItem::ItemType, knStatusItem*>;

    knStatusBar();
    ~knStatusBar() override;

    void Create(knAppFrame* frame);
    // Follows the preference. Without any indicator the bar is hidden.
    void Update();

    // Items enter and leave by themselves. Type 0 is never entered; an equal type is replaced.
    void AddItem(knStatusItem* item);
    void RemoveItem(knStatusItem::ItemType type) { items_.erase(type); }
    knStatusItem* FindItem(knStatusItem::ItemType type) const;
    ItemMap::const_iterator BeginItem() const { return items_.begin(); }
    ItemMap::const_iterator EndItem() const { return items_.end(); }

    // Sets the background indicator turning, if it is shown.
    void StartBackground();

protected:
    void DrawItem(const DRAWITEMSTRUCT& pane) override;
    void OnTimer(UINT) override { OnIdleUpdateCmdUI(); }

private:
    void FindPreferences();

    ItemMap items_;
    std::vector<knStatusItem::ItemType> chosen_; // for panes 1 onward
};

// The frame's tool bar: a segment of small buttons and one of large buttons with captions.
//
// The user's "ToolBar" preference lists whether it is shown (1), a character that means nothing, and the
// commands in order: by id, or those with a variable id by their menu's caption and their name, without
// blanks.
#pragma once

#include "platform/gui/classes/tool_bar.h"
#include "platform/sys/cstring.h"

class knAppFrame;
class knCommand;

// Transparent pixels take the colour of whatever the picture is drawn on. False when there is no such bitmap.
bool kn_load_mapped_bitmap(HBITMAP& bitmap, UINT id);

class knToolBarSegment : public CToolBar {
public:
    static constexpr SIZE kSmallButton{24, 22};
    static constexpr SIZE kLargeButton{44, 42};

    explicit knToolBarSegment(SIZE buttonSize) : buttonSize_(buttonSize) {}

    void Create(knAppFrame* frame, int id);
    // Shows those that it holds, with a separator wherever the thousands of the ids change.
    void SetCommands(const std::vector<knCommand*>& commands);
    // Whether the command's item has the thickness of this bar.
    bool Holds(knCommand* command) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The commands held, with null for each separator.
    std::vector<knCommand*> Items() const;
    void BuildButtons();
    void PlaceControls();

    SIZE buttonSize_;
    DWORD builtFor_ = 0;              // the bar style
    std::vector<unsigned short> ids_; // Not pointers: a command may be deleted while it is shown.
};

class knToolBar {
public:
    virtual ~knToolBar() = default;

    void Create(knAppFrame* frame);
    // Follows the preference. When that names no command, the default items are shown.
    void Update();
    // The small segment for 0, else the large one.
    CToolBar* GetCToolBar(int type) { return type == 0 ? &small_ : &large_; }
    // How the preference names a command whose id varies: its menu's caption and its name, without blanks.
    CString MenuKey(const knCommand& command) const;

private:
    std::vector<knCommand*> FindPreferences() const;
    knCommand* FindItem(const CString& item) const;

    knAppFrame* frame_ = nullptr;
    knToolBarSegment small_{knToolBarSegment::kSmallButton};
    knToolBarSegment large_{knToolBarSegment::kLargeButton};
};

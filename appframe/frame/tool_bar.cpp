#include "appframe/frame.h"

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/frame/internal/split_list.h"
#include "platform/gui/resources.h"

#include <algorithm>

namespace {

constexpr int kLargeSegmentId = AFX_IDW_TOOLBAR + 4;
constexpr int kIdsInGroup = 1000;

bool HasToolItem(knCommand* command)
{
    return command && command->ToolItemSize(CBRS_ALIGN_ANY).cx != 0;
}

// A wide bitmap holds several pictures side by side or, with a caption, one in the middle of a large cell.
void AddImages(const knCommand& command, std::vector<CToolBar::Image>& images)
{
    constexpr LONG kLargeCell = 36;
    constexpr LONG kLeftInLargeCell = 11;
    const HBITMAP bitmap = LoadBitmap(command.BitmapID());
    const LONG width = bitmap ? GetPictureSize(bitmap).cx : 0;
    if (!command.BitmapText().IsEmpty())
        return images.push_back(
            {bitmap, width > kLargeCell ? kLeftInLargeCell : 0, command.BitmapText().str()});
    for (LONG picture = 0; picture < std::max(width / CToolBar::kImageSize, 1); ++picture)
        images.push_back({bitmap, picture * CToolBar::kImageSize});
}

} // namespace

bool kn_load_mapped_bitmap(HBITMAP& bitmap, UINT id)
{
    bitmap = LoadBitmap(id);
    return bitmap != nullptr;
}

SIZE knCommand::ToolItemSize(DWORD)
{
    if (!LoadBitmap(BitmapID()))
        return {};
    return bitmapText_.IsEmpty() ? knToolBarSegment::kSmallButton : knToolBarSegment::kLargeButton;
}

void knCommand::SetToolItemInfo(CToolBar* toolBar, short index, short image)
{
    toolBar->SetButtonInfo(index, id_, TBBS_BUTTON, image);
}

void knToolBarSegment::Create(knAppFrame* frame, int id)
{
    CToolBar::Create(*frame, id, buttonSize_);
}

void knToolBarSegment::SetCommands(const std::vector<knCommand*>& commands)
{
    ids_.clear();
    for (const knCommand* command : commands)
        ids_.push_back(command->ID());
    BuildButtons();
}

bool knToolBarSegment::Holds(knCommand* command) const
{
    const DWORD style = GetBarStyle();
    const SIZE size = command->ToolItemSize(style);
    return style & CBRS_ORIENT_VERT ? size.cx == buttonSize_.cx : size.cy == buttonSize_.cy;
}

std::vector<knCommand*> knToolBarSegment::Items() const
{
    std::vector<knCommand*> items;
    int group = 0;
    for (const unsigned short id : ids_) {
        knCommand* const command = KNGetApplication()->FindCommand(id);
        if (!command || !Holds(command))
            continue;
        if (group != 0 && group != id / kIdsInGroup)
            items.push_back(nullptr);
        group = id / kIdsInGroup;
        items.push_back(command);
    }
    return items;
}

void knToolBarSegment::BuildButtons()
{
    builtFor_ = GetBarStyle();
    for (const HWND control : GetChildWindows(m_hWnd))
        if (knCommand* owner =
                KNGetApplication()->FindCommand(static_cast<unsigned short>(GetDlgCtrlID(control))))
            owner->DeleteToolItem();

    const std::vector<knCommand*> items = Items();
    SetButtons(static_cast<int>(items.size()));
    std::vector<Image> images;
    for (short index = 0; index < std::ssize(items); ++index) {
        if (!items[index])
            continue;
        items[index]->SetToolItemInfo(this, index, static_cast<short>(images.size()));
        if (Buttons()[index].style != TBBS_SEPARATOR)
            AddImages(*items[index], images);
    }
    SetImages(std::move(images));
    ShowWindow(m_hWnd, items.empty() ? SW_HIDE : SW_SHOWNA);
    PlaceControls();
}

void knToolBarSegment::PlaceControls()
{
    for (short index = 0; index < std::ssize(Buttons()); ++index) {
        const Button button = Buttons()[index];
        knCommand* const owner = KNGetApplication()->FindCommand(static_cast<unsigned short>(button.id));
        if (owner && button.style == TBBS_SEPARATOR)
            owner->SetToolItemInfo(this, index, static_cast<short>(button.image));
    }
}

LRESULT knToolBarSegment::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_MOVE || message == WM_SIZE) && builtFor_ != GetBarStyle())
        BuildButtons();
    else if (message == WM_SIZE)
        PlaceControls();
    return CToolBar::WindowProc(message, wParam, lParam);
}

void knToolBar::Create(knAppFrame* frame)
{
    frame_ = frame;
    small_.Create(frame, AFX_IDW_TOOLBAR);
    large_.Create(frame, kLargeSegmentId);
    Update();
}

void knToolBar::Update()
{
    const std::vector<knCommand*> commands = FindPreferences();
    small_.SetCommands(commands);
    large_.SetCommands(commands);
}

std::vector<knCommand*> knToolBar::FindPreferences() const
{
    const std::vector<CString> list = kn::PreferenceList("ToolBar", kLongestPreference);
    if (!list.empty() && std::atoi(list.front()) != 1)
        return {};
    std::vector<knCommand*> commands;
    for (size_t index = list.size() > 1 && list[1].GetLength() <= 1 ? 2 : 1; index < list.size(); ++index)
        if (knCommand* command = FindItem(list[index]); HasToolItem(command))
            commands.push_back(command);
    if (commands.empty())
        for (const auto& [id, command] : KNGetApplication()->Commands())
            if (command->DefaultToolItem() && HasToolItem(command))
                commands.push_back(command);
    return commands;
}

knCommand* knToolBar::FindItem(const CString& item) const
{
    const knApplication::CommandMap& commands = KNGetApplication()->Commands();
    auto found =
        std::ranges::find_if(commands, [&](const auto& entry) { return entry.first == std::atoi(item); });
    if (found == commands.end())
        found = std::ranges::find_if(commands, [&](const auto& entry) {
            return entry.second->VariableID() && MenuKey(*entry.second) == item;
        });
    return found == commands.end() ? nullptr : found->second;
}

CString knToolBar::MenuKey(const knCommand& command) const
{
    const std::vector<MenuItem> menus = frame_->GetMenu().Items();
    const auto holder = std::ranges::find_if(
        menus, [&](const MenuItem& menu) { return FindMenuCommand(menu.submenu, command.ID()).has_value(); });
    CString key = (holder == menus.end() ? CString() : kn::WithoutMnemonic(holder->text)) + command.Name();
    std::erase(key.str(), ' ');
    return key;
}

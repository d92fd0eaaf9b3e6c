// What all controls share: one Qt widget that shows the control, and gets only the input that the default
// procedure hands it.
#pragma once

#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/window_object.h"
#include "platform/gui/windows/internal/dialog_keys.h"
#include "platform/sys/text.h"

namespace kn::gui {

template <typename Widget>
class Control : public Window {
public:
    Control(const CREATESTRUCT& create, Widget* made) : Window(create), widget(made)
    {
        outer = client = widget;
        widget->setParent(ParentWidget());
        widget->setAttribute(Qt::WA_NoMousePropagation);
    }

    void ShowText() override {}
    void ShowEnabled() override { widget->setEnabled(!(style & WS_DISABLED)); }
    bool IsClientArea(const QWidget* part) const override { return !part->inherits("QScrollBar"); }

    Widget* const widget;

protected:
    void Notify(WORD code) const
    {
        if (IsAlive())
            SendMessage(parent->handle, WM_COMMAND, MAKELONG(id, code), reinterpret_cast<LPARAM>(handle));
    }

    // For a click. False when the change of focus has destroyed the control or gone elsewhere.
    bool TakeFocus() const
    {
        SetFocus(handle);
        return GetFocus() == handle;
    }
};

inline bool AsksFor(const CREATESTRUCT& create, std::string_view className)
{
    return create.style & WS_CHILD && EqualNoCase(create.className, className);
}

} // namespace kn::gui

// A check box. Its text is "X" or empty. A frameless one, for grids, is only the mark.
#pragma once

#include "screen/detail/fields/field.h"

namespace kn::screen {

class CheckField final : public Field {
public:
    using Field::Field;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    bool ShowsCheck() const { return showsCheck_; }

    void Place() override;
    void Show() override;
    Outcome Handle(const Window& source, const Event& event) override;
    bool OnMouse(const MSG& message) override;
    void OnCommand(int control, WORD notification) override;

private:
    void CreateControls() override;
    void Entered() override { Show(); }

    bool OnKey(const Event& event);
    void Check(bool checked);

    std::string caption_;
    bool bare_ = def_.frameless; // as its control was made
    bool showsCheck_ = false;
};

} // namespace kn::screen

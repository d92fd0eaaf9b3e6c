// The Customize dialog: the general options, the tool bar and the status bar. Its pages read the
// preferences when they are made and write what changed when the sheet is accepted; the bars then follow.
#pragma once

#include "appframe/dialogs.h"
#include "appframe/task.h"
#include "base/functor.h"

#include <memory>

namespace kn::composition {
class SettingsWrites;
}

class knCustomizeTask : public knTask {
public:
    knCustomizeTask() : knTask("Customize", Flag::AllowSecurity | Flag::Common, 7400) {}

    // Called with the sheet once its own pages are in, so that an application adds pages of its own.
    void SetCreateCallback(const CBFunctor1<knPropertySheet*>& created) { created_ = created; }
    void Start() override;

private:
    CBFunctor1<knPropertySheet*> created_;
};

// The general page, the tool bar's and the status bar's, then an application's own.
class knCustomizeDlg : public knOwningPropertySheet {
public:
    static constexpr unsigned short kHelpId = 9600;

    knCustomizeDlg(CWnd* parent, const CBFunctor1<knPropertySheet*>& created);

protected:
    void OnApply() override;
    void Applied(knPropertyPage& page, BOOL answer) override;

private:
    kn::composition::SettingsWrites* writes_ = nullptr; // while OnApply runs
};

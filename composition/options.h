// The Options dialog: date format, audit settings and report defaults, and where they are kept.
#pragma once

#include "appframe/dialogs.h"
#include "appframe/task.h"
#include "base/functor.h"

class knOptionsTask : public knTask {
public:
    knOptionsTask() : knTask("Options", Flag::AllowSecurity | Flag::Common, 7500) {}
    void Start() override;

    // Called with the sheet once its own pages are in, so that an application adds pages of its own.
    void SetCreateCallback(const CBFunctor1<knPropertySheet*>& created) { created_ = created; }

private:
    CBFunctor1<knPropertySheet*> created_;
};

// After a change of location every page writes all of its values, to the new place.
class knOptionsDlg : public knOwningPropertySheet {
public:
    static constexpr unsigned short kHelpId = 9610;

    knOptionsDlg(CWnd* parent, const CBFunctor1<knPropertySheet*>& created);

protected:
    void OnApply() override;
};

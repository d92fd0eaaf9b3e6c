/*
 * Looks an id up in two maps, the updaters first when an item asks, and answers whether it was
 * taken; IsCommandEnabled sends a Question along the same path and reads the answer from it.
 */
#include "platform/gui/classes.h"

namespace {

struct Question : CCmdUI {
    void Enable(BOOL answer) override { enabled = answer; }

    bool enabled = false;
};

} // namespace

BOOL CCmdTarget::OnCmdMsg(UINT id, CCmdUI* item)
{
    if (const auto updater = updaters_.find(id); item && updater != updaters_.end()) {
        updater->second(item);
        return TRUE;
    }
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return FALSE;
    if (item) {
        item->Enable(TRUE);
    } else {
        // The copy keeps the function alive while it runs, even if it deletes this target and the
        // map with it.
        const std::function<void()> handler = found->second;
        handler();
    }
    return TRUE;
}

bool CCmdTarget::IsCommandEnabled(UINT id, bool before)
{
    Question question;
    question.m_nID = id;
    question.enabled = before;
    return OnCmdMsg(id, &question) && question.enabled;
}

/*
 * Moves the active state from one window to another in a fixed order: the old window is told and
 * stops editing, then the new one is raised, recorded as active and told. The message functions
 * run in the middle of this and may close or activate windows, so the state is looked at again
 * after them.
 */
#include "screen/detail/activation.h"

#include "screen/detail/frame.h"
#include "screen/detail/window_table.h"

namespace kn::screen {

void Deactivate(Window& window, short message, short other, short cause, short how)
{
    // Asked once, so that Leave and Send go by the same answer. During an abort both are skipped,
    // yet editing still stops.
    const bool tell = !x_aborting();
    if (window.fields.Edited() && tell)
        window.fields.Leave(message);
    if (tell)
        window.Send(message, other, cause, how);
    // Only one field is edited at a time, whatever the message function did.
    window.fields.StopEditing();
}

void MakeActive(const WindowRef& window, const Window* previous)
{
    Windows().SetActive(window);
    Windows().GroupOf(*window)->activeMember = window->Number();
    // Or-ed in, so that a change already waiting for the bar is not lost.
    window->buttons.barChanged |= window->def.related || (previous && previous->def.related);
    ActivateFrame(*window);
}

void TellActivated(const Window& window, short previous, short cause, short how)
{
    if (!window.closed && !x_aborting())
        window.Send(WindowMessage::Activated, previous, cause, how, Windows().GroupOf(window)->activeMember);
}

void Activate(const WindowRef& window, UserCause cause)
{
    const WindowRef previous = Windows().Active();
    if (window == previous)
        return;
    // The cause counts as the user's when it is present, not when it is nonzero: a click on a
    // title has cause 0 and is still ByUser.
    if (previous)
        Deactivate(*previous, WindowMessage::Deactivated, window->Number(), cause.value_or(0),
                   cause ? Activation::ByUser : Activation::Incidental);
    // The old window's message function may have closed the new one; the active window then stays
    // as that function left it.
    if (window->closed)
        return;
    // The message function may also have activated a third window, whose field must not stay in
    // editing beside the new one's.
    if (const WindowRef meanwhile = Windows().Active())
        meanwhile->fields.StopEditing();
    window->def.hidden = 0;
    Windows().MoveToTop(*window);
    MakeActive(window, previous.get());
    TellActivated(*window, previous ? previous->Number() : 0, cause.value_or(0),
                  cause ? Activation::ByUser : Activation::ByProgram);
}

} // namespace kn::screen

/*
 * Ends the process after a fatal error, with a single thread doing the work. A foreground worker
 * stores its text in handedOver, posts to the primary thread and ends; RunHandedOverAbort picks
 * the text up there. The thread that claims abortingThread logs the reason, shows it, runs the
 * closing work and exits.
 */
#include "base/errors.h"

#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/messages.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr int kAbortExitCode = 1;
constexpr std::string_view kFatalMessages = "kn.err";

// The thread that runs the abort, or 0.
std::atomic<DWORD> abortingThread = 0;
// The text of the first worker that failed. It stays until the process ends.
std::atomic<const std::string*> handedOver = nullptr;

// Returns only when the primary thread would never take the text.
void HandOverToPrimaryThread(std::string_view text)
{
    const std::string* none = nullptr;
    const auto* copy = new std::string(text);
    // A later worker loses the exchange and frees its own copy; the stored one is never replaced.
    if (!handedOver.compare_exchange_strong(none, copy))
        delete copy;
    if (x_aborting() || kn::base::PostAbortToPrimaryThread())
        ExitThread();
}

void Tell(const std::string& text)
{
    // The last branch serves a foreground worker whose post failed.
    if (kn::base::InBackground())
        kn::base::SetStepStatusMessage(text.c_str());
    else if (kn::base::OnPrimaryThread())
        kn::base::ShowFatalError(("Program aborted.\r\r" + text + ".").c_str());
    else
        std::fprintf(stderr, "Program aborted. %s.\n", kn::ToUtf8(text).c_str());
}

} // namespace

void x_abort(short task, const char* text)
{
    // The closing work can fail and come back here; returning lets it go on instead of starting
    // over.
    if (abortingThread == GetCurrentThreadId())
        return;
    // This comes before the claim, since a worker that held it would make the primary thread's own
    // x_abort return at once.
    if (!kn::base::InBackground() && !kn::base::OnPrimaryThread())
        HandOverToPrimaryThread(kn::TextOrEmpty(text));
    if (DWORD none = 0; !abortingThread.compare_exchange_strong(none, GetCurrentThreadId()))
        return;

    const std::string reason(kn::TextOrEmpty(text));
    // The log comes first: a box can stay open until someone kills the program.
    x_log(task, ("Aborted\r" + reason).c_str());
    Tell(reason);
    kn::base::CloseAbortedApplication();
    ExitProcess(kAbortExitCode);
}

void x_abort_message(short, short message)
{
    x_abort(0, kn::MessageText(kFatalMessages, message).c_str());
}

short x_aborting()
{
    return abortingThread != 0;
}

namespace kn {

void Fatal(std::string_view text)
{
    x_abort(0, std::string(text).c_str());
    // Here an abort is already running. Another worker ends only itself, so that the abort can
    // finish.
    if (abortingThread != GetCurrentThreadId() && !base::OnPrimaryThread())
        ExitThread();
    ExitProcess(kAbortExitCode);
}

void Fatal(short message)
{
    Fatal(MessageText(kFatalMessages, message));
}

void Fatal(short message, const std::vector<std::string>& texts)
{
    std::string text = MessageText(kFatalMessages, message);
    size_t at = 0;
    for (const std::string& filling : texts)
        if ((at = text.find("%s", at)) != text.npos) {
            text.replace(at, 2, filling);
            // Skipping the filling keeps a "%s" inside it as plain text. Once none is left, at
            // stays npos and spare texts are ignored.
            at += filling.size();
        }
    Fatal(text);
}

void RunHandedOverAbort()
{
    if (const std::string* text = handedOver)
        x_abort(0, text->c_str());
}

} // namespace kn

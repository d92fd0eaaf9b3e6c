/*
 * Merges posted messages, input, timers and Qt's own events into the one stream that message loops
 * read. Wait decides the order: it fetches, gives Qt a turn, makes the idle call, runs a test
 * step, looks for a due timer, and sleeps inside Qt only when none of these yields anything.
 * GetMessage and MessageLoop::Next hand it different end conditions; PeekMessage does without the
 * idle call, the test step and the sleep. Only the posted messages are guarded by a lock; the rest
 * of the queue must be touched on the windows' thread alone.
 */
#include "platform/gui/windows/detail/driver_hooks.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <deque>
#include <mutex>

namespace kn::gui {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A busy queue still lets Qt paint this often.
constexpr milliseconds kLongestWithoutQt{40};
constexpr milliseconds kShortestTimer{1};

// Either a message or a call. With a call set, the message stays empty.
struct Posted {
    MSG message;
    std::function<void()> call;
};

struct Timer {
    HWND window;
    UINT id;
    milliseconds interval;
    // When the next tick is owed, by the steady clock, so setting the system's time does not
    // disturb it.
    Clock::time_point due;
    std::function<void()> tick;
};

struct Queue {
    std::mutex postedLock;
    std::deque<Posted> posted;
    // Null until the first sleep, then kept. A post while nobody sleeps at worst cuts the next
    // sleep short.
    QAbstractEventDispatcher* sleeper = nullptr; // under the lock

    // Run ahead of the posted messages; see TakePosted.
    std::deque<std::function<void()>> deferred;
    std::function<void()> onIdle;
    std::vector<Timer> timers;
    UINT lastThreadTimer = 0;
    Clock::time_point lastQtTurn;
    MessageLoop* currentLoop = nullptr;
    // Seen by GetMessage, and by PeekMessage when no MessageLoop is current. A MessageLoop runs on
    // regardless.
    bool quitting = false;
};

// Never destroyed: other threads may post while the process ends.
Queue& TheQueue()
{
    static auto& queue = *new Queue;
    return queue;
}

void Post(Posted posted)
{
    Queue& queue = TheQueue();
    const std::scoped_lock lock(queue.postedLock);
    queue.posted.push_back(std::move(posted));
    // Under the same lock in which the sleeper checks the queue and registers. A post thus comes
    // either before the check, which sees it, or after, when there is a dispatcher to wake.
    if (queue.sleeper)
        queue.sleeper->wakeUp();
}

std::optional<Posted> TakePosted()
{
    Queue& queue = TheQueue();
    if (!queue.deferred.empty()) {
        // Taken out of the queue before it runs, so the call may defer others.
        Posted call{{}, std::move(queue.deferred.front())};
        queue.deferred.pop_front();
        return call;
    }
    const std::scoped_lock lock(queue.postedLock);
    if (queue.posted.empty())
        return {};
    Posted posted = std::move(queue.posted.front());
    queue.posted.pop_front();
    return posted;
}

// Whatever is dealt with on the spot comes back as WM_NULL, so that the caller looks at its loop again.
std::optional<MSG> Fetch(bool ended)
{
    if (const std::optional<Posted> posted = TakePosted()) {
        // TakePosted has released the lock by now, so the call may post without blocking itself.
        if (posted->call)
            posted->call();
        return IsWindow(posted->message.hwnd) ? posted->message : MSG{};
    }
    // An ended loop still gets what was posted, but leaves input for the next loop.
    return ended ? std::nullopt : TakeInput();
}

Timer* NextTimer()
{
    std::vector<Timer>& timers = TheQueue().timers;
    // Points into the vector, so it holds only until a timer is added or removed.
    return timers.empty() ? nullptr : &*std::ranges::min_element(timers, {}, &Timer::due);
}

std::optional<MSG> FetchTick()
{
    Timer* timer = NextTimer();
    if (!timer || timer->due > Clock::now())
        return {};
    // Counted from now, not from the missed time, so late ticks merge: with an interval of 100 ms,
    // a tick due at 1000 but fetched at 1350 comes once, and next at 1450. It is set before the
    // function runs, since that may remove the timer.
    timer->due = Clock::now() + timer->interval;
    if (timer->window)
        return MSG{timer->window, WM_TIMER, timer->id};
    // A copy, since the function may kill its timer.
    std::function(timer->tick)();
    return MSG{};
}

void StartTimer(HWND window, UINT id, UINT interval, std::function<void()> tick)
{
    KillTimer(window, id);
    // An interval of 0 becomes 1 ms; otherwise the timer would be due again at once.
    const milliseconds period = std::max(milliseconds(interval), kShortestTimer);
    TheQueue().timers.push_back({window, id, period, Clock::now() + period, std::move(tick)});
}

void GiveQtATurn(QEventLoop::ProcessEventsFlags flags)
{
    StartWindowing();
    // Widgets are deleted only when no Qt code is on the stack that might still use them. The
    // deferred deletions are sent by hand, because processEvents leaves them out.
    if (!InsideQt::Now()) {
        DeleteDeadWidgets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const InsideQt inside;
    MirrorFocus();
    QCoreApplication::processEvents(flags);
    TheQueue().lastQtTurn = Clock::now();
}

void SleepUntilSomethingHappens()
{
    Queue& queue = TheQueue();
    {
        const std::scoped_lock lock(queue.postedLock);
        if (!queue.posted.empty())
            return;
        queue.sleeper = QAbstractEventDispatcher::instance();
    }
    QTimer alarm;
    if (const Timer* timer = NextTimer()) {
        alarm.setTimerType(Qt::PreciseTimer);
        // Rounded up, so 2.3 ms sleeps 3: waking early would find no timer due and go round again.
        // An overdue timer gives 0. The alarm need not do anything when it fires; it only ends
        // Qt's wait.
        alarm.start(std::max(std::chrono::ceil<milliseconds>(timer->due - Clock::now()), milliseconds(0)));
    }
    GiveQtATurn(QEventLoop::WaitForMoreEvents);
}

std::optional<MSG> Wait(const std::function<bool()>& ended)
{
    // A copy that is emptied once used, so the idle call comes at most once for each wait while
    // the stored one remains.
    std::function<void()> onIdle = TheQueue().onIdle;
    if (Clock::now() - TheQueue().lastQtTurn > kLongestWithoutQt)
        ProcessQtEvents();
    for (bool qtIsUpToDate = false;;) {
        // The end is asked for anew each time round, since the calls made in between may bring it
        // about. The branches below that return nothing come back here, as they may have posted
        // something.
        if (const std::optional<MSG> message = Fetch(ended()); message || ended())
            return message;
        if (!std::exchange(qtIsUpToDate, true))
            ProcessQtEvents();
        else if (onIdle)
            std::exchange(onIdle, nullptr)();
        else if (DriverHooks::RunStep())
            return MSG{};
        else if (const std::optional<MSG> tick = FetchTick())
            return tick;
        else
            SleepUntilSomethingHappens();
    }
}

} // namespace

void Defer(std::function<void()> call)
{
    TheQueue().deferred.push_back(std::move(call));
    WakeQueue();
}

void ProcessQtEvents()
{
    GiveQtATurn(QEventLoop::AllEvents);
}

void WakeQueue()
{
    // This is the dispatcher of the calling thread, so it wakes the windows only from their own.
    // Post goes through the stored sleeper instead.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void KillTimersOf(HWND window)
{
    // A null window would take the thread timers with it.
    std::erase_if(TheQueue().timers, [&](const Timer& timer) { return timer.window == window; });
}

} // namespace kn::gui

using namespace kn::gui;

void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Post({{window, message, wParam, lParam}, {}});
}

void PostCall(std::function<void()> call)
{
    Post({{}, std::move(call)});
}

void TranslateMessage(const MSG& message)
{
    // Posted messages are fetched before input, so the character arrives ahead of the next key.
    // The cast to BYTE keeps codes above 127 positive: 0xE9 arrives as 233, not as -23.
    if (message.character && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN))
        PostMessage(message.hwnd, message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                    static_cast<BYTE>(message.character), message.lParam);
}

LRESULT DispatchMessage(const MSG& message)
{
    return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

// Makes this loop the innermost and remembers the one around it. Loops must end their lives in the
// reverse order, since the destructor puts outer_ back.
MessageLoop::MessageLoop(HWND window) : window_(window), outer_(std::exchange(TheQueue().currentLoop, this))
{}

MessageLoop::~MessageLoop()
{
    TheQueue().currentLoop = outer_;
}

std::optional<MSG> MessageLoop::Next()
{
    return Wait([this] { return Ended(); });
}

void MessageLoop::Run()
{
    while (const std::optional<MSG> message = Next()) {
        TranslateMessage(*message);
        DispatchMessage(*message);
    }
}

bool MessageLoop::Ended() const
{
    return ended_ || (window_ && !IsWindow(window_));
}

MessageLoop* MessageLoop::Current()
{
    return TheQueue().currentLoop;
}

std::optional<MSG> PeekMessage()
{
    const auto ended = [] {
        return MessageLoop::Current() ? MessageLoop::Current()->Ended() : TheQueue().quitting;
    };
    if (const std::optional<MSG> message = Fetch(ended()))
        return message;
    // Qt's turn may bring new messages, hence the second fetch. Timers come last, and not after
    // the end.
    ProcessQtEvents();
    const std::optional<MSG> message = Fetch(ended());
    return message || ended() ? message : FetchTick();
}

std::optional<MSG> GetMessage()
{
    const std::optional<MSG> message = Wait([] { return TheQueue().quitting; });
    if (!message)
        TheQueue().quitting = false;
    return message;
}

void PostQuitMessage()
{
    TheQueue().quitting = true;
}

void SetIdleCall(std::function<void()> call)
{
    TheQueue().onIdle = std::move(call);
}

void SetTimer(HWND window, UINT id, UINT interval)
{
    // FetchTick takes a timer with a null window for a thread timer and calls its function, which
    // is empty here.
    if (IsWindow(window))
        StartTimer(window, id, interval, nullptr);
}

UINT SetThreadTimer(UINT interval, std::function<void()> tick)
{
    // Counts from 1. These ids share no space with those of windows, as KillTimer compares the
    // window too.
    const UINT id = ++TheQueue().lastThreadTimer;
    StartTimer(nullptr, id, interval, std::move(tick));
    return id;
}

void KillTimer(HWND window, UINT id)
{
    std::erase_if(TheQueue().timers,
                  [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

// The example's installation, as its set-up makes it, and its printout.
#pragma once

#include "customers_app.h"

#include "platform/gui/classes.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/frames.h"
#include "platform/sys/paths.h"
#include "tests/support/child.h"
#include "tests/support/desktop.h"
#include "tests/support/pdf.h"
#include "tests/support/root.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace kn::test {

constexpr char kCompany[] = R"(C:\Acme)";
constexpr char kControlFile[] = R"(C:\Acme\kn.ctl)";

// Answers what it printed, after its exit code. Under a room left, a file cannot grow past that size, as on
// a disk that fills.
inline std::pair<int, std::string> RunSetup(rlim_t roomLeft = RLIM_INFINITY)
{
    constexpr std::string_view kPrinted = R"(C:\setup.txt)";
    const int code = Child([&] {
                         const std::string program = BuildFolder() / "bin/customers-setup";
                         if (!std::freopen(HostPathOf(kPrinted).c_str(), "w", stdout))
                             return 126;
                         const rlimit limit{roomLeft, roomLeft};
                         if (roomLeft != RLIM_INFINITY && (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                                                           setrlimit(RLIMIT_FSIZE, &limit) != 0))
                             return 126;
                         execl(program.c_str(), program.c_str(), nullptr);
                         return 127;
                     }).Wait();
    return {code, Contents(kPrinted)};
}

// The example application on the company, as a user starts it.
inline Child StartExample()
{
    return Child([] {
        const std::string program = BuildFolder() / "bin/customers";
        setenv("KNFOLDERS", kCompany, true);
        execl(program.c_str(), program.c_str(), nullptr);
        return 127;
    });
}

// Waits, for a minute at most, until the program tells that text; keeps and answers the last one heard.
inline std::string AwaitLine(const ProgramLines& lines, std::string& heard, const std::string& text)
{
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         heard != text && std::chrono::steady_clock::now() < end;)
        if (const auto line = lines.Hear(std::chrono::milliseconds(500)))
            heard = *line;
    return heard;
}

// What the control with the keyboard focus shows, as a program on the desktop tells it whenever it changed.
class FocusTexts {
public:
    // The program's side.
    void Tell(const std::string& text)
    {
        if (text != told_)
            lines_.Tell(told_ = text);
    }

    // Waits until the focus shows that text; answers the last one heard.
    std::string Await(const std::string& text) { return AwaitLine(lines_, heard_, text); }

private:
    ProgramLines lines_;
    std::string told_, heard_;
};

// The captions of the push buttons that the active document shows, as a program on the desktop tells them
// whenever they changed.
class ButtonCaptions {
public:
    // The program's side.
    void Tell(HWND document)
    {
        std::string captions;
        if (document)
            AddCaptions(document, captions);
        if (captions != told_)
            lines_.Tell(told_ = captions);
    }

    // Waits until the captions hold every one of these, each whole; answers the last ones heard.
    std::vector<std::string> Await(const std::vector<std::string>& wanted)
    {
        const auto holds = [&] {
            return std::ranges::all_of(wanted, [&](const std::string& caption) {
                return std::ranges::find(heard_, caption) != heard_.end();
            });
        };
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !holds() && std::chrono::steady_clock::now() < end;)
            if (const auto line = lines_.Hear(std::chrono::milliseconds(500)))
                heard_ = Split(*line);
        return heard_;
    }

private:
    static void AddCaptions(HWND window, std::string& captions)
    {
        for (const HWND child : GetChildWindows(window)) {
            if (!IsWindowVisible(child))
                continue;
            if (GetClassName(child) == WC_BUTTON &&
                (GetWindowStyle(child) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) {
                std::string caption = GetWindowText(child);
                std::erase(caption, '&');
                captions += caption + "|";
            }
            AddCaptions(child, captions);
        }
    }

    static std::vector<std::string> Split(const std::string& line)
    {
        std::vector<std::string> captions;
        for (size_t from = 0, bar; (bar = line.find('|', from)) != line.npos; from = bar + 1)
            captions.push_back(line.substr(from, bar - from));
        return captions;
    }

    ProgramLines lines_;
    std::string told_;
    std::vector<std::string> heard_;
};

// Whether the windows with a scroll bar that stand on the active document's tab control lie inside it, as a
// program on the desktop tells it whenever it changed: "inside", the places of those that do not, or "none"
// when no such window stands on one.
class OnTheTabs {
public:
    // The program's side.
    void Tell(HWND document)
    {
        std::vector<HWND> tabs, scrolled;
        if (document)
            Collect(document, tabs, scrolled);
        std::string told;
        bool any = false;
        for (const HWND tab : tabs) {
            const RECT page = GetWindowRect(tab);
            for (const HWND window : scrolled) {
                const RECT place = GetWindowRect(window);
                const bool overlaps = place.left < page.right && page.left < place.right &&
                                      place.top < page.bottom && page.top < place.bottom;
                any = any || overlaps;
                if (overlaps && (place.left < page.left || place.right > page.right || place.top < page.top ||
                                 place.bottom > page.bottom))
                    told += Told(place) + " on " + Told(page) + " ";
            }
        }
        if (told.empty())
            told = any ? "inside" : "none";
        if (told != told_)
            lines_.Tell(told_ = told);
    }

    // Waits until the program tells that; answers the last heard.
    std::string Await(const std::string& text) { return AwaitLine(lines_, heard_, text); }

private:
    static void Collect(HWND window, std::vector<HWND>& tabs, std::vector<HWND>& scrolled)
    {
        for (const HWND child : GetChildWindows(window)) {
            if (!IsWindowVisible(child))
                continue;
            if (GetClassName(child) == WC_TABCONTROL)
                tabs.push_back(child);
            else if (GetWindowStyle(child) & WS_VSCROLL)
                scrolled.push_back(child);
            Collect(child, tabs, scrolled);
        }
    }

    static std::string Told(const RECT& place)
    {
        return std::to_string(place.left) + "," + std::to_string(place.top) + "-" +
               std::to_string(place.right) + "," + std::to_string(place.bottom);
    }

    ProgramLines lines_;
    std::string told_, heard_;
};

// Whether the whole of the window lies in the area's inside, where no scroll bar is needed to see it.
inline bool Within(HWND window, HWND area)
{
    const RECT outer = GetWindowRect(window), inside = GetClientRect(area);
    const POINT from = ClientToScreen(area, {inside.left, inside.top}),
                to = ClientToScreen(area, {inside.right, inside.bottom});
    return outer.left >= from.x && outer.top >= from.y && outer.right <= to.x && outer.bottom <= to.y;
}

// The example as a user starts it, in a child of the test that tells the documents of its frame, and, when
// asked, what the focus shows.
inline Child StartExample(DocumentWindows& documents, FocusTexts* focus = nullptr,
                          ButtonCaptions* captions = nullptr, OnTheTabs* tabs = nullptr)
{
    struct Watched : ex::CustomersApp {
        DocumentWindows* documents = nullptr;
        FocusTexts* focus = nullptr;
        ButtonCaptions* captions = nullptr;
        OnTheTabs* tabs = nullptr;

        void OnIdle() override
        {
            CustomersApp::OnIdle();
            const HWND frame = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
            const HWND document = frame ? MdiGetActive(GetMdiClient(frame)) : nullptr;
            const POINT inside = document ? ClientToScreen(document, {0, 0}) : POINT{};
            documents->Tell(frame && GetActiveWindow() == frame, document ? GetWindowText(document) : "",
                            inside.x, inside.y, !document || Within(document, GetMdiClient(frame)));
            if (focus)
                focus->Tell(GetFocus() ? GetWindowText(GetFocus()) : "");
            if (captions)
                captions->Tell(document);
            if (tabs)
                tabs->Tell(document);
        }
    };
    return Child([&documents, focus, captions, tabs] {
        // The company as the current folder, as KNFOLDERS makes it for a program started anew: this copy of
        // the test read the variable long ago.
        SetCurrentDirectory(kCompany);
        Watched application;
        application.documents = &documents;
        application.focus = focus;
        application.captions = captions;
        application.tabs = tabs;
        return application.Main();
    });
}

// From a window whose Alt+C adds a condition, the condition Balance GT 0 added; in "Condition Selection".
inline void AddBalanceAboveZero(const Desktop& desktop)
{
    desktop.Press({"alt+c"});
    desktop.AwaitActive("Add Condition");
    desktop.Press({"Down", "Down", "Down", "Tab", "Down", "Down", "Down", "Tab"});
    desktop.Type("0");
    desktop.Press({"F2"});
    desktop.AwaitActive("Condition Selection");
}

// From the hub's "Print Selection", the condition Balance GT 0 added; back in "Print Selection".
inline void ChooseBalanceAboveZero(const Desktop& desktop)
{
    AddBalanceAboveZero(desktop);
    desktop.Press({"F2"});
    desktop.AwaitActive("Print Selection");
}

// The words of each line, from the left.
inline std::vector<std::string> Lines(const PdfPage& page)
{
    std::map<long, std::map<double, std::string>> byHeight;
    for (const PdfWord& word : page.words)
        byHeight[std::lround(word.top)][word.left] = word.text;
    std::vector<std::string> lines;
    for (const auto& [top, words] : byHeight) {
        std::string& line = lines.emplace_back();
        for (const auto& [left, text] : words)
            line += (line.empty() ? "" : " ") + text;
    }
    return lines;
}

// The lines of the one page of the one printout.
inline std::vector<std::string> Printout()
{
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    if (printed.size() != 1)
        return {std::to_string(printed.size()) + " printouts"};
    const auto pages = ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name));
    return pages.size() == 1 ? Lines(pages[0]) : std::vector{std::to_string(pages.size()) + " pages"};
}

} // namespace kn::test

/*
 * Runs a virtual X server with a window manager and drives programs on it through xdotool and
 * Xlib. Start forks a command and hands back its first line of output, which serves both as the
 * sign that a service is ready and as the answer of a tool. The Await methods poll until the
 * screen shows what is expected, and fail with a picture of the active window if it does not.
 * ProgramLines is a pipe from the program under test, over which DocumentWindows learns which
 * document is active and where it lies, things the X server cannot tell.
 */
#include "tests/support/desktop.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <span>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kn::test {
namespace {

using namespace std::chrono_literals;

// The exit code of a child whose exec failed, the same that a shell gives for a command it cannot
// find.
constexpr int kNotStarted = 127;

// How long the desktop is given to show what a test waits for; a busy machine does not come near it.
constexpr auto kPatience = 60s;

// The line is empty if the program ended without printing. Dropping this object kills the program
// if it still runs, so Start(...).firstLine leaves no process behind.
struct Started {
    Child child;
    std::string firstLine;
};

// Returns when the program has printed a line, or has ended.
Started Start(std::vector<std::string> command)
{
    int output[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes on
    // its standard output does not inherit the flag.
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for " + command[0]);
    Child child([&] {
        // Replaces the SIGKILL that Child has set, so that a server can still clean up when the
        // test dies. The setting survives the exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(output[1], STDOUT_FILENO);
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        std::vector<char*> arguments;
        for (std::string& argument : command)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        return kNotStarted;
    });
    // While the parent held this end, the read below would never see the end of file of a program
    // that prints nothing.
    close(output[1]);
    std::string line;
    // Read by single bytes to stop right at the line's end: a service goes on running, and waiting
    // for more would hang.
    for (char c = 0; read(output[0], &c, 1) == 1 && c != '\n';)
        line += c;
    close(output[0]);
    return {std::move(child), line};
}

Started StartService(const std::vector<std::string>& command)
{
    Started service = Start(command);
    if (service.firstLine.empty())
        throw std::runtime_error(command[0] + " did not start");
    return service;
}

// The letters of UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload. For C3 A9 the length is 2, 0xC3 & 0x1F gives 3,
        // and 3 << 6 | 0x29 gives 0xE9. A sequence cut off by the end of the text is decoded from
        // the bytes there are.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int more = 1; more < length && at + more < utf8.size(); ++more)
            point = point << 6 | (static_cast<unsigned char>(utf8[at + more]) & 0x3F);
        points.push_back(point);
        at += length;
    }
    return points;
}

// Latin-1 has keysyms of the same number; every other letter has its number in the Unicode range.
KeySym KeySymOf(char32_t point)
{
    // So U+00E9 stays 0xE9, while U+0151 becomes 0x1000151.
    return (point >= 0x20 && point < 0x7F) || (point >= 0xA0 && point <= 0xFF) ? point : 0x1000000 | point;
}

// Each letter beyond ASCII gets a free key of its own, which keeps it until the layout is changed. Left to
// xdotool, a key would be lent to it for the moment of the press, even where the layout has the letter on
// a key: an application reads the keyboard anew when it hears of a loan, and one that is busy reads it
// once the loan is over, and loses the letter.
void GiveKeysToLetters(const std::string& text)
{
    std::vector<KeySym> letters;
    for (const char32_t point : CodePoints(text))
        if (point >= 0x80)
            letters.push_back(KeySymOf(point));
    if (letters.empty())
        return;
    Display* const display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no connection to the desktop's server");
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* const map = XGetKeyboardMapping(display, first, last - first + 1, &perKey);
    const auto symsOf = [&](int key) {
        // The map is one row of perKey keysyms for each keycode, beginning with the first keycode.
        return std::span(map + static_cast<ptrdiff_t>(key - first) * perKey, static_cast<size_t>(perKey));
    };
    const auto only = [](std::span<KeySym> syms, KeySym letter) {
        return std::ranges::all_of(syms, [&](KeySym sym) { return sym == letter; });
    };
    // Letters that already have a key in the form given below need no second one, so typing the
    // same text again changes nothing in the layout.
    std::erase_if(letters, [&](KeySym letter) {
        for (int key = first; key <= last; ++key)
            if (perKey >= 2 && only(symsOf(key).first(2), letter) && only(symsOf(key).subspan(2), NoSymbol))
                return true;
        return false;
    });
    // Sorted because unique only drops neighbours; a letter that occurs twice in the text takes
    // one key.
    std::ranges::sort(letters);
    letters.erase(std::ranges::unique(letters).begin(), letters.end());
    for (int key = last; key >= first && !letters.empty(); --key)
        if (only(symsOf(key), NoSymbol)) {
            // The same letter with and without Shift, so the state of Shift cannot change what is
            // typed.
            KeySym both[2]{letters.back(), letters.back()};
            XChangeKeyboardMapping(display, key, 2, both, 1);
            letters.pop_back();
        }
    XFree(map);
    // Waits until the server has carried out the changes, so that the xdotool started next finds
    // the new layout.
    XSync(display, False);
    XCloseDisplay(display);
    if (!letters.empty())
        throw std::runtime_error("no free key for a letter to type");
}

// A picture of what was on the screen when a wait ran out, named in the text that the test fails with.
std::runtime_error Failure(const std::string& what)
{
    static int failures = 0;
    // The process id keeps tests that run side by side apart, the counter the failures within one
    // of them.
    const std::string picture = "failed-" + std::to_string(getpid()) + "-" + std::to_string(++failures);
    ShootActiveWindow(picture);
    return std::runtime_error(what + (std::getenv("KN_SCREENSHOTS") ? " (" + picture + ")" : ""));
}

} // namespace

// KN_TEST_DISPLAY names a display of one's own, with its window manager, to watch a test on: nothing is
// started then, and nothing stopped.
Desktop::Desktop()
{
    if (const char* const watched = std::getenv("KN_TEST_DISPLAY"); watched && *watched) {
        setenv("DISPLAY", watched, true);
    } else {
        // With -displayfd the server picks a free display and prints its number once it is ready:
        // a line of "5" makes DISPLAY ":5". Without -noreset it would reset whenever its last
        // client leaves, and each xdotool call is such a short-lived client.
        Started server = StartService({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x900x24", "-noreset"});
        server_.emplace(std::move(server.child));
        setenv("DISPLAY", (":" + server.firstLine).c_str(), true);
    }
    // Otherwise a toolkit could prefer the Wayland session or the Qt platform of whoever runs the
    // tests to this display.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    // Openbox runs the startup command when it is up, so the echoed line is the sign of readiness.
    // It finds the server through DISPLAY, which must be set by now.
    if (server_)
        windowManager_.emplace(StartService({"openbox", "--sm-disable", "--startup", "echo ready"}).child);
}

// Asked politely, the server takes its socket away.
Desktop::~Desktop()
{
    // The window manager goes first, while its server still runs.
    windowManager_.reset();
    if (server_) {
        kill(server_->Id(), SIGTERM);
        // Once this has the exit code, the destructor of the child has nothing left to kill.
        server_->Wait();
    }
    unsetenv("DISPLAY");
}

std::string Desktop::AwaitActive(const std::string& title, Match match) const
{
    std::string seen;
    for (const auto end = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < end;) {
        // xdotool prints nothing when no window is active, so an empty line just means another
        // round.
        const std::string window = Start({"xdotool", "getactivewindow"}).firstLine;
        seen = window.empty() ? "" : Start({"xdotool", "getwindowname", window}).firstLine;
        if (!window.empty() && (match == Match::Whole ? seen == title : seen.find(title) != seen.npos))
            return window;
        std::this_thread::sleep_for(20ms);
    }
    throw Failure("the active window is \"" + seen + "\", not \"" + title + "\"");
}

Child Desktop::Launch(const std::function<int()>& program, const std::string& title) const
{
    Child child(program);
    // If the window never comes, the exception destroys the child, and that kills the program.
    AwaitActive(title);
    return child;
}

void Desktop::AwaitMenu() const
{
    // A menu is a window of the program's class that the window manager does not frame, so it lies on the
    // root itself.
    for (const auto end = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < end;) {
        if (!Start({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--class", "^kncore$"})
                 .firstLine.empty())
            return;
        std::this_thread::sleep_for(20ms);
    }
    throw Failure("no menu opened");
}

int Desktop::AwaitEnd(Child& program) const
{
    return AwaitEnd(
        [&]() -> std::optional<int> { return program.HasEnded() ? program.Wait() : std::optional<int>(); },
        [&] { program.Kill(); });
}

int Desktop::AwaitEnd(const std::function<std::optional<int>()>& ended,
                      const std::function<void()>& end) const
{
    // The program is asked before the clock, so one that ends during the last sleep still counts
    // as ended.
    for (const auto last = std::chrono::steady_clock::now() + kPatience;;) {
        if (const std::optional<int> code = ended())
            return *code;
        if (std::chrono::steady_clock::now() >= last)
            break;
        std::this_thread::sleep_for(20ms);
    }
    // The title and the picture are taken before end(), because the window disappears with the
    // program.
    const std::string window = Start({"xdotool", "getactivewindow"}).firstLine;
    const std::string title = window.empty() ? "" : Start({"xdotool", "getwindowname", window}).firstLine;
    const std::runtime_error failure =
        Failure("the program did not end: the active window is \"" + title + "\"");
    end();
    throw failure;
}

void Desktop::Type(const std::string& text) const
{
    GiveKeysToLetters(text);
    // The two dashes let the text itself begin with a dash without being read as an option.
    Xdotool({"type", "--", text});
}

void Desktop::Press(const std::vector<std::string>& keys) const
{
    for (const std::string& key : keys)
        Xdotool({"key", key});
}

void Desktop::Click(const std::string& window, int x, int y) const
{
    // Coordinates relative to the window; the other Click takes those of the screen.
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

void Desktop::Click(int x, int y) const
{
    Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

std::string Desktop::Xdotool(std::vector<std::string> arguments) const
{
    arguments.insert(arguments.begin(), "xdotool");
    // Start stops listening after the first line, so use this for commands that print no more than
    // one: a tool that writes on may be ended by SIGPIPE, and Wait then answers 141. Unlike a bare
    // Start, this throws when the tool fails.
    Started tool = Start(arguments);
    if (tool.child.Wait() != 0)
        throw std::runtime_error("xdotool " + arguments[1] + " failed");
    return tool.firstLine;
}

Desktop::Place Desktop::PlaceOf(const std::string& window) const
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for xdotool");
    Child tool([&] {
        dup2(output[1], STDOUT_FILENO);
        execlp("xdotool", "xdotool", "getwindowgeometry", "--shell", window.c_str(), nullptr);
        return kNotStarted;
    });
    close(output[1]);
    std::string told;
    // The whole output is wanted here, not just the first line as in Start. It is read to its end
    // before the Wait, so the tool cannot block on a full pipe.
    for (char c; read(output[0], &c, 1) == 1;)
        told += c;
    close(output[0]);
    if (tool.Wait() != 0)
        throw std::runtime_error("xdotool getwindowgeometry failed");
    const auto value = [&](const std::string& name) {
        // The leading newline ties the name to the start of a line, so "X" cannot match inside
        // another name. The number begins after the newline, the name and the equals sign, hence
        // size + 2: 7 for WIDTH. A missing name gives -1.
        const size_t at = told.find("\n" + name + "=");
        return at == told.npos ? -1 : std::atoi(told.c_str() + at + name.size() + 2);
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

int Desktop::ColoursOnScreen(const std::string& window) const
{
    Display* const display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no connection to the desktop's server");
    const auto id = static_cast<Window>(std::stoul(window));
    XWindowAttributes place{};
    int x = 0, y = 0;
    Window under = 0;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, id, &place) &&
        XTranslateCoordinates(display, id, place.root, 0, 0, &x, &y, &under)) {
        // XGetImage fails for an area that reaches beyond the root window, so only the visible
        // part is taken: a window 100 wide at x = -10 gives columns 0 to 90. As the root is read,
        // whatever covers the window is counted too. A window wholly off the screen has 0 colours.
        const int left = std::max(x, 0), top = std::max(y, 0);
        const int right = std::min(x + place.width, WidthOfScreen(place.screen));
        const int bottom = std::min(y + place.height, HeightOfScreen(place.screen));
        if (right > left && bottom > top)
            image = XGetImage(display, place.root, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    }
    std::unordered_set<unsigned long> colours;
    for (int row = 0; image && row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
            colours.insert(XGetPixel(image, column, row));
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return static_cast<int>(colours.size());
}

ProgramLines::ProgramLines()
{
    // Must exist before the program is forked, which then inherits both ends; an exec closes them.
    if (pipe2(ends_, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
}

ProgramLines::~ProgramLines()
{
    close(ends_[0]);
    close(ends_[1]);
}

void ProgramLines::Tell(const std::string& line) const
{
    const std::string text = line + "\n";
    // The line goes out with its newline in one write, so the reader does not have to wait in the
    // middle of it. The text must hold no newline of its own, which would split it in two.
    if (write(ends_[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("not told");
}

std::string ProgramLines::Hear() const
{
    // The test holds the writing end too: a program that has ended before it told sends no end of file.
    const std::optional<std::string> line = Hear(60s);
    if (!line)
        throw std::runtime_error("the program told nothing");
    return *line;
}

std::optional<std::string> ProgramLines::Hear(std::chrono::milliseconds within) const
{
    std::string line;
    for (const auto end = std::chrono::steady_clock::now() + within;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd waiting{.fd = ends_[0], .events = POLLIN};
        // The time is for the whole line, not for each byte. A negative timeout would make poll
        // wait forever, hence the floor of 0, with which a line that already lies in the pipe is
        // still read.
        if (poll(&waiting, 1, static_cast<int>(std::max<long>(left.count(), 0))) != 1)
            return std::nullopt;
        char c = 0;
        if (read(ends_[0], &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

void DocumentWindows::Tell(bool frameActive, const std::string& title, int x, int y, bool fits)
{
    // The title comes last because it may contain spaces: "1 100 80 1 Letter 2". A state equal to
    // the last one told is not sent again.
    std::string line = std::to_string(frameActive) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string(fits) + " " + title;
    if (line != told_)
        lines_.Tell(told_ = std::move(line));
}

void DocumentWindows::Catch(std::chrono::milliseconds within)
{
    // Reads on until the pipe stays quiet for the given time, which starts anew with each line;
    // the last line wins.
    while (const std::optional<std::string> line = lines_.Hear(within)) {
        std::istringstream fields(*line);
        fields >> heard_.frameActive >> heard_.x >> heard_.y >> heard_.fits;
        // Drops only the one separating space, so a title keeps spaces of its own at the front.
        fields.get();
        std::getline(fields, heard_.title);
    }
}

void DocumentWindows::AwaitActive(const Desktop& desktop, const std::string& frame, const std::string& title,
                                  Desktop::Match match)
{
    const auto shown = [&] {
        return heard_.frameActive &&
               (match == Desktop::Match::Whole ? heard_.title == title
                                               : heard_.title.find(title) != title.npos);
    };
    for (const auto end = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < end;) {
        // Whatever the program told since, its last line holds.
        Catch(shown() ? 0ms : 20ms);
        if (shown()) {
            try {
                // The program's word is not enough: the X server must also hold its frame for the
                // active window, or keys would go elsewhere.
                if (desktop.Xdotool({"getactivewindow"}) == frame)
                    return;
            } catch (const std::runtime_error&) {
                // None is active for a moment, between two windows.
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    throw Failure("the active document is \"" + heard_.title + "\", not \"" + title + "\"");
}

void DocumentWindows::Click(const Desktop& desktop, int x, int y)
{
    // Takes in what was told since, as the document may have moved. With the document at 100, 80 a
    // click on 5, 6 lands at 105, 86 of the screen.
    Catch(0ms);
    desktop.Click(heard_.x + x, heard_.y + y);
}

std::string DocumentWindows::At(int x, int y)
{
    Catch(0ms);
    return std::to_string(heard_.x + x) + " " + std::to_string(heard_.y + y);
}

bool DocumentWindows::Fits()
{
    Catch(0ms);
    return heard_.fits;
}

void ShootActiveWindow(const std::string& name)
{
    const char* const folder = std::getenv("KN_SCREENSHOTS");
    // Without the variable no picture is made and no second lost, so Failure can call this every
    // time.
    if (!folder)
        return;
    std::this_thread::sleep_for(1s);
    const std::string command =
        "xwd -silent -id $(xdotool getactivewindow) | xwdtopnm 2>/dev/null | pnmtopng > " +
        std::string(folder) + "/" + name + ".png";
    // The status is that of the last command in the pipe. A missing picture is only reported, so
    // it does not hide the failure that it was to illustrate.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "no screenshot %s\n", name.c_str());
}

} // namespace kn::test

// A way to watch a process that shows a message or aborts, and what it logged.
#pragma once

#include "base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <cstdio>
#include <functional>
#include <string>

namespace kn::test {

inline std::string Log()
{
    return ReadWholeFile(knPath::Miscellaneous("kn.log")).value_or("");
}

// Without a display a box is written as "[caption] text", with its further lines indented.
inline std::string TextsOfBoxes(std::string_view written)
{
    std::string texts;
    for (std::string_view line : Split(written, '\n')) {
        if (line.starts_with('\t') && !texts.empty())
            texts.back() = '\r', line.remove_prefix(1);
        else if (const size_t end = line.find("] "); line.starts_with('[') && end != line.npos)
            line.remove_prefix(end + 2);
        texts.append(line) += '\n';
    }
    texts.pop_back();
    return texts;
}

struct Outcome {
    int exitCode;
    std::string shown; // the texts of its messages, a line each
    std::string log;
};

// Runs a function in a child process, whose messages need no answer. The system must be installed.
inline Outcome Watch(const std::function<void()>& body)
{
    constexpr std::string_view kShown = R"(C:\shown.txt)";
    const int exitCode = Child([&] {
                             if (!std::freopen(HostPathOf(kShown).c_str(), "w", stderr))
                                 return -1;
                             body();
                             return std::fflush(stderr);
                         }).Wait();
    return {exitCode, TextsOfBoxes(Contents(kShown)), Log()};
}

} // namespace kn::test

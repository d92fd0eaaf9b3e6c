// A test application with an installed system, and the macro state of a fresh process.
#pragma once

#include "appframe/macros.h"
#include "base/messages.h"
#include "tests/support/application.h"

#include <gtest/gtest.h>

namespace kn::test {

struct MacroTest : testing::Test {
    MacroTest() { InstallSystem(); }
};

// A step of the application "EX" for a task, with no data.
inline xm_step_def NewStep(const char* task, unsigned short id, const char* application = "EX")
{
    xm_open_background_step();
    xm_step_def step;
    xm_get_step(0, &step);
    CopyText(step.application, application);
    CopyText(step.task_name, task);
    step.task_id = id;
    xm_put_step(0, &step);
    return step;
}

// The text that a fatal message of the library ends the program with.
inline std::string FatalText(int number)
{
    return MessageText("kn.err", number);
}

// The texts of its boxes, without the end of the last line.
inline std::string Shown(const Outcome& outcome)
{
    std::string shown = outcome.shown;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    return shown;
}

} // namespace kn::test

#include "appframe/macros/replay.h"
#include "folders/security/operator_file.h"
#include "platform/sys/files.h"
#include "platform/sys/mailslots.h"
#include "platform/sys/processes.h"
#include "tests/macros/fixture.h"

#include <gmock/gmock.h>

using namespace kn;
using namespace kn::test;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr const char* kWorking = R"(C:\Work.mac)";
constexpr const char* kMacroLog = R"(C:\Books.log)";
constexpr DWORD kPatience = 60'000;

struct Step {
    const char* application;
    const char* task;
    short terminate = 0;
    short status = 0;
};

struct Replay : MacroTest {
    Replay() : reports(CreateMailslot(R"(\\.\mailslot\macro_test)")) { OprFile().Create(); }
    ~Replay() override { CloseHandle(reports); }

    // What the programs told, until one of them has ended that many times.
    std::vector<std::string> Told(int ends) const
    {
        std::vector<std::string> told;
        while (ends > 0) {
            const std::optional<std::string> message = ReadMailslot(reports, kPatience);
            if (!message)
                break;
            told.push_back(*message);
            ends -= message->find(" end") != std::string::npos;
        }
        return told;
    }

    HANDLE reports;
};

int Ends(const std::vector<std::string>& told)
{
    return static_cast<int>(
        std::ranges::count_if(told, [](const std::string& text) { return text.find(" end") != text.npos; }));
}

// The working macro of a macros window for the macro "C:\Books.mac".
xm_window_def WorkingMacro(std::initializer_list<Step> steps)
{
    xm_window_def macro{};
    macro.macro_file = -1;
    CopyText(macro.working_path, kWorking);
    macro.working_file = xm_create_file(kWorking);
    for (const Step& step : steps) {
        xm_step_def record = NewStep(step.task, step.task[0] == 'W' ? 3010 : 3020, step.application);
        record.terminate_on_failure = step.terminate;
        record.status = step.status;
        xm_put_step(0, &record);
        xm_append_step(macro.working_file, macro.offsets);
        xm_free_step_data();
    }
    xm_set_macro_name(R"(C:\Books.mac)");
    return macro;
}

std::vector<std::string> LogTexts(const std::string& log)
{
    std::vector<std::string> texts;
    for (const std::string_view line : SplitLines(log))
        if (const size_t task = line.find(" MX"); task != line.npos)
            texts.emplace_back(line.substr(task + 1));
    return texts;
}

TEST_F(Replay, AMacroChainsBetweenItsProgramsAndTheLastDeletesTheCopy)
{
    xm_window_def macro = WorkingMacro({{"MXA", "Write"}, {"MXB", "Write"}, {"MXA", "Write"}});
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(Told(3),
                ElementsAre("MXA Write", "MXA end", "MXB Write", "MXB end", "MXA Write", "MXA end, no copy"));
    const std::vector<std::string> log = LogTexts(Contents(kMacroLog));
    EXPECT_EQ(std::ranges::count_if(log, [](const std::string& text) { return text.ends_with("Start"); }), 3)
        << Contents(kMacroLog);
    EXPECT_EQ(std::ranges::count_if(log, [](const std::string& text) { return text.ends_with("End"); }), 3);
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& text) { return text.starts_with("MXB"); }));
}

TEST_F(Replay, AFailedStepEndsTheMacroOnlyWhenItSaysSo)
{
    struct Case {
        std::initializer_list<Step> steps;
        std::vector<std::string> told;
        bool terminated;
    };
    const Case cases[] = {
        {{{"MXA", "Fail", 1}, {"MXA", "Write"}}, {"MXA Fail", "MXA end, no copy"}, true},
        {{{"MXA", "Fail", 0}, {"MXA", "Write"}}, {"MXA Fail", "MXA Write", "MXA end, no copy"}, false},
        {{{"MXA", "Write", 1, 101}, {"MXA", "Write"}}, {"MXA end, no copy"}, true},
        {{{"MXA", "Write", 0, 101}, {"MXB", "Write"}}, {"MXA end", "MXB Write", "MXB end, no copy"}, false},
    };
    for (const Case& test : cases) {
        xm_window_def macro = WorkingMacro(test.steps);
        ASSERT_EQ(xm_process_macro(&macro, 0), 1);
        EXPECT_EQ(Told(Ends(test.told)), test.told);
        const std::string log = Contents(kMacroLog);
        EXPECT_EQ(log.find("Macro terminated") != log.npos, test.terminated) << log;
        xm_close_file(macro.working_file);
    }
}

} // namespace

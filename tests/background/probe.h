// The report probe "zb" (fixtures/report.cpp), installed with an operator who must log in, and run as a
// program of its own without a display.
#pragma once

#include "base/path.h"
#include "base/preferences.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/registry.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"

namespace kn::test {

inline constexpr std::string_view kTemporaryFolder = R"(C:\Program Files\Wendmarrow\temp)";
inline constexpr const char* kOperator = "Ann Lee";
inline constexpr const char* kPassword = "s3cret";
// Who may use only what was granted to him, which is nothing.
inline constexpr const char* kRestrictedOperator = "BOB";

inline void InstallProbe()
{
    InstallSystem();
    PutBuiltFile(R"(C:\Program Files\Wendmarrow\screen\ZB.scr)", "tests/background/ZB.scr");

    OprFile().Create();
    OprFile operators;
    SecurityOperator unrestricted(ToUpper(kOperator)), restricted(kRestrictedOperator);
    unrestricted.SetPassword(kPassword);
    unrestricted.SetLevel(AccessLevel::Unrestricted);
    restricted.SetPassword(kPassword);
    restricted.SetLevel(AccessLevel::ByOwnOptions);
    if (!operators.Open(OprFile::Update, true) || !operators.WriteOperator(unrestricted) ||
        !operators.WriteOperator(restricted))
        throw std::runtime_error("The operators cannot be added");
    operators.Close();

    xc_init_control_file();
    xc_control_def company{.name = "Harbour Lights"};
    xc_put_control_def(&company);
    const short control = xc_create_control_file(ControlFileMode::Write);
    if (xc_wr_control_file(control) != 1)
        throw std::runtime_error("The company cannot be made");
    xc_cls_control_file(control);
    xc_free_control_object();

    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "Temporary File Directory",
                 kTemporaryFolder);
    CreateFolders(kTemporaryFolder);
    DeleteFile(knPath::Miscellaneous("kn.log"));
}

struct Ran {
    int exitCode;
    std::string shown; // its boxes
};

// The probe's foreground, handing its report over as the operator.
inline Ran HandOver(std::string_view output, std::string_view lines, const char* operatorId = kOperator)
{
    constexpr std::string_view kWritten = R"(C:\written.txt)";
    const int exitCode = RunBuiltProgram(
        {"zb", "hand-over", std::string(output), std::string(lines), operatorId}, HostPathOf(kWritten));
    std::string shown = TextsOfBoxes(Contents(kWritten));
    while (shown.ends_with('\n'))
        shown.pop_back();
    return {exitCode, shown};
}

// Up to and with the end of the task; fewer when the task manager hears nothing for a minute.
inline std::vector<taskfile::Message> MessagesUntilTheEnd(const FakeTaskManager& manager)
{
    std::vector<taskfile::Message> messages;
    while (messages.empty() || messages.back().Type() != taskfile::MessageType::TaskEnded) {
        const auto message = manager.Next();
        if (!message)
            break;
        messages.push_back(*message);
    }
    return messages;
}

} // namespace kn::test

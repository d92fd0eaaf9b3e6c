/*
 * Decides at start-up who the operator is, and looks operators up later on. The way the program
 * was started selects the login window or an id and password from the parent; either way the
 * result is a filled record, which becomes the current operator before its options are loaded.
 * Lookups open the operator file anew, and each refusal is logged and followed by a pause.
 */
#include "folders/security.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/server_client.h"
#include "folders/security/detail/lookup.h"
#include "folders/security/detail/refusal.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"

#include <span>

using namespace kn;

namespace {

// 0, or the number of the fatal message that refuses the operator.
using Refusal = short;
constexpr Refusal kAccepted = 0;
enum class Run { Interactive, Chained, Macro, Background, OnFile };

// The words chain and macro are tested first, so they are not taken for file names. Running on a
// file needs at least one more argument after the name, and is not recognised in test mode.
Run RunOf(std::span<char*> arguments)
{
    const knApplication& application = *KNGetApplication();
    const std::string_view first = arguments.size() > 1 ? arguments[1] : "";
    if (first == "chain" || first == "macro")
        return first == "chain" ? Run::Chained : Run::Macro;
    if (application.InBackground())
        return Run::Background;
    return !application.TestMode() && arguments.size() > 2 && FileExists(first) ? Run::OnFile
                                                                                : Run::Interactive;
}

// The id is an argument and the password comes through standard input. A process server can give a program
// nothing but its command line, so only while one is configured may the password follow the id there.
Refusal CheckHandOver(Run run, std::span<char*> arguments, xs_oper_def& record)
{
    // The id's place depends on the kind of run, and the password would follow it. A chained
    // program has its id at 3: with four arguments there is no password among them, with five it
    // is at 4.
    const size_t at = run == Run::Macro ? 5 : run == Run::OnFile ? 2 : 3;
    const char* const id = at < arguments.size() ? arguments[at] : "";
    const bool known = xs_find_operator(id, &record);
    const bool passwordArgument = at + 1 < arguments.size();
    // Refused even if the password is right; whether the id is known only selects the line in the
    // log.
    if (passwordArgument && !_KNServerEnabled()) {
        known ? security::RefuseLogin(id) : security::RefuseUnknownLogin();
        return folders::Fault::PasswordOnCommandLine;
    }
    if (!known) {
        security::RefuseUnknownLogin();
        return folders::Fault::UnknownOperator;
    }
    // The password may come long after the id: it is checked against the operator as stored by then.
    const std::string password = passwordArgument ? arguments[at + 1] : ReadStandardInputLine();
    if (xs_find_operator(id, &record) && password == record.password)
        return kAccepted;
    security::RefuseLogin(id);
    return folders::Fault::WrongPassword;
}

bool Identify(Run run, std::span<char*> arguments, xs_oper_def& record)
{
    if (run == Run::Interactive)
        return xs_login_panel(&record);
    const Refusal refusal = CheckHandOver(run, arguments, record);
    // Only a chained program gets the login window as a second chance. The others end with the
    // message of the refusal.
    if (refusal == kAccepted || (run == Run::Chained && xs_login_panel(&record)))
        return true;
    kn::Fatal(refusal);
    return false;
}

} // namespace

short xs_ask_operator(short argc, char** argv)
{
    OprFile file;
    if (!file.Open(OprFile::Read, true))
        return 0;
    const bool inForce = file.OperatorCount() > 0;
    file.Close();

    const std::span arguments(argv, argc);
    const Run run = RunOf(arguments);
    // Without operators nobody is asked, and the record goes on as it is here, unrestricted.
    xs_oper_def record{.level = AccessLevel::Unrestricted};
    if (inForce && !Identify(run, arguments, record))
        return 0;
    // Has to follow the identification, since xs_find_operator resets the current operator.
    xs_set_oper_def(&record);
    if (RestrictionsApply()) {
        xs_load_options("", LoadedOptions());
        if (knAppFrame* const frame = KNGetApplication()->MainWindow(); frame && run != Run::OnFile)
            frame->UpdateMenus();
    }
    return 1;
}

short xs_verify_operator(const char* id, const char* password, xs_oper_def* record)
{
    const bool known = xs_find_operator(id, record);
    // The record is filled by the lookup even when the password turns out wrong, so it is cleared
    // before a refusal is answered.
    if (known && TextOrEmpty(password) == record->password)
        return 1;
    *record = {};
    if (known)
        security::RefuseLogin(TextOrEmpty(id));
    else
        security::RefuseUnknownLogin();
    return 0;
}

namespace {

void LogRefusal(const std::string& line)
{
    // In milliseconds. The caller is held up for this long, so a refusal should not be logged on a
    // thread that must not wait.
    constexpr DWORD kPause = 1000;
    x_log(0, line.c_str());
    Sleep(kPause);
}

} // namespace

void kn::security::RefuseLogin(std::string_view knownId)
{
    // A view need not end in a zero, hence the explicit length in the format.
    const std::string_view shown = knownId.substr(0, kLongestSecurityName);
    LogRefusal(Format("Login failed for %.*s", static_cast<int>(shown.size()), shown.data()));
}

void kn::security::RefuseUnknownLogin()
{
    LogRefusal("Login failed for an unknown operator");
}

void xs_skip_login()
{
    OprFile file;
    // A failed open makes this false, so the program then goes on as if operators were in force.
    const bool withoutOperators = file.Open(OprFile::Read, false) && file.OperatorCount() == 0;
    file.Close();
    if (withoutOperators)
        return;
    HoldNoOperator();
    xs_load_options("", LoadedOptions());
}

// Leaves the current operator alone, unlike xs_find_operator, so it can check a password again in
// mid-session. The id is matched in upper case. On failure the record is empty, not half filled.
bool kn::security::LookUpOperator(std::string_view id, xs_oper_def& record)
{
    const std::string name = ToUpper(id);
    record = {};
    OprFile file;
    // The length is tested first because the entry's constructor makes a longer name fatal.
    if (name.size() > kLongestSecurityName || !file.Open(OprFile::Read, true))
        return false;
    SecurityOperator entry(name);
    if (!file.ReadOperator(entry))
        return false;
    CopyText(record.id, name);
    CopyText(record.password, entry.Password());
    CopyText(record.description, entry.Description());
    record.level = entry.Level();
    // Membership is stored only with the groups, so all of them are gone through.
    for (SecurityGroup group; file.NextGroup(group);)
        if (group.HasMember(name))
            record.groups.push_back(group.Name());
    return true;
}

short xs_find_operator(const char* id, xs_oper_def* record)
{
    xs_reset_oper_def();
    return security::LookUpOperator(TextOrEmpty(id), *record);
}

void xs_make_operator_current(const char* id)
{
    // With an unknown id the former operator does not stay current, because the lookup has already
    // reset it.
    if (xs_oper_def record; xs_find_operator(id, &record))
        xs_set_oper_def(&record);
}

// An application with securable tasks, a frame and an operator file without operators.
#pragma once

#include "folders/security.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/frame/fixture.h"
#include "tests/support/photograph.h"

#include <cstdio>
#include <gmock/gmock.h>

namespace kn::test {

inline constexpr unsigned short kInvoices = 2010, kVoid = 2011, kPayments = 2020, kAgedList = 3025,
                                kBackUp = 7100, kAbout = 9000;

// kn.opr must exist already, as it is opened for update here and not created. A failed assertion
// returns from this function alone, so the calling test goes on.
inline void AddOperator(const char* id, short level, const char* password = "pw")
{
    OprFile file;
    SecurityOperator entry(id);
    entry.SetPassword(password);
    entry.SetLevel(level);
    ASSERT_TRUE(file.Open(OprFile::Update, true) && file.WriteOperator(entry));
}

inline void AddGroup(const char* name, const char* member)
{
    OprFile file;
    // Built anew with this one member; members the group may have in the file are not read.
    SecurityGroup entry(name);
    entry.AddMember(member);
    ASSERT_TRUE(file.Open(OprFile::Update, true) && file.WriteGroup(entry));
}

// The program's name goes in front, as in a real argv, and is counted: three arguments are handed
// over as four. The cast is needed because xs_ask_operator takes char**.
inline short StartWith(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "EX.exe");
    return xs_ask_operator(static_cast<short>(arguments.size()), const_cast<char**>(arguments.data()));
}

// As a program that its parent started for the operator, with the password on standard input.
inline short StartAs(const char* id, const char* password = "pw")
{
    // A file for each id, so that preparing one operator does not overwrite another's input.
    const std::string input = std::string(R"(C:\password of )") + id;
    PutFile(input, ToUtf8(password) + "\n");
    // Standard input stays redirected after the return.
    if (!std::freopen(HostPathOf(input).c_str(), "r", stdin))
        return 0;
    return StartWith({"chain", "step", id});
}

class SecuredApplication : public FrameTest {
protected:
    SecuredApplication()
    {
        using Flag = knTask::Flag;
        OprFile().Create();
        new knSubTask(new Task("Invoices", Flag::AllowSecurity, kInvoices), "Void an invoice", kVoid);
        new Task("Payments", Flag::AllowSecurity, kPayments);
        new Task("Aged List", Flag::AllowSecurity | Flag::VariableID, kAgedList);
        new Task("Back Up", Flag::AllowSecurity | Flag::Common, kBackUp);
        new Task("About", 0, kAbout);
        new Task("Operator Security", Flag::Common, kOperatorSecurityTask);
        // The tasks exist before the menu that names their ids. kVoid, kAbout and
        // kOperatorSecurityTask have no menu item here.
        SetMenu(Open({780, 560}).m_hWnd,
                CMenu::FromTemplate({{"&Tasks", 0, {{"Invoices", kInvoices}, {"Payments", kPayments}}},
                                     {"&Reports", 0, {{"Aged List", kAgedList}}},
                                     {"T&ools", 0, {{"Back Up", kBackUp}}}})
                    .m_hMenu);
        // The window layer is started before its first window is opened; the destructor closes the
        // windows.
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        user.AcknowledgeBoxes();
    }
    ~SecuredApplication() override { _xw_close_all_windows(); }

    bool LogIn(const std::string& keys)
    {
        // Typed ahead, since StartWith returns only when the operator has been asked.
        user.Type(keys);
        return StartWith({});
    }

    // Keeps the order of the ids below, so a test can compare the result with a plain list.
    static std::vector<unsigned short> Allowed()
    {
        std::vector<unsigned short> ids{
            kInvoices, kVoid, kPayments, kAgedList, kBackUp, kAbout, kOperatorSecurityTask};
        std::erase_if(ids, [](unsigned short id) { return !xs_option_allowed(id, nullptr); });
        return ids;
    }

    std::string LastBox() const { return user.Boxes().empty() ? "" : user.Boxes().back().text; }
};

} // namespace kn::test

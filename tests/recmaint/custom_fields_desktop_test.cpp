/*
 * Runs the Custom Fields task in a child process on a real desktop and steers it by key presses
 * alone. InstallClients first leaves a dictionary, a control file and a data file with records on
 * disk, and closes the library. The test waits for a window's title before it types into that
 * window, since the child runs at its own pace. Once the child has ended, the parent opens both
 * files itself and checks the definitions in each and the values in the records.
 */
#include "base/path.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/sys/text.h"
#include "recmaint/custom_fields.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/recmaint/clients.h"
#include "tests/support/application.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"
#include "tests/support/desktop.h"
#include "tests/support/field_definition.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

constexpr short kExtras = 2;
constexpr std::string_view kBooks = R"(C:\Books)";
constexpr std::string_view kPath = R"(C:\Books\CLIENTS.EXF)";

// The example's kind of file: clients with their custom fields, in a company folder, with a fixed name.
void InstallClients()
{
    PutFile(knPath::Miscellaneous("kn.nam"), "exf client clients PRENAMED\n");
    InstallClientFormat();
    InstallDictionary("exf", ClientDictionary(R"(dictionary EX F 1.2.3 "Clients")"));
    CreateFolders(kBooks);
    SetCurrentDirectory(kBooks);
    MakeControlFile({.company = "Books Ltd", .folderSetting = 1, .kinds = {"exf"}, .directory = kBooks});

    xio_initialize();
    const DataFile file = DataFile::Create(kPath, "exf");
    // A field that only this folder's file has, from an earlier definition.
    xio_fld_def zone = AlphaRecordField("AZONE", "Zone", 4, kExtras);
    // The field goes into the data file after that was created, so the dictionary lacks AZONE and
    // the task offers to adopt it.
    xio_add_field(file, &zone);
    file.Add(1, {{"CODE", "ACME"}, {"NAME", "Acme Trading"}});
    file.Add(kExtras, {{"XCODE", "ACME"}, {"XNOTE", "good payer"}, {"AZONE", "N1"}});
    xio_terminate();
}

int RunTheTask()
{
    Application application;
    OpenFrame(application, 1000, 700);
    xio_initialize();
    auto* task = new knCustomFieldsTask;
    task->Start();
    _xw_close_all_windows();
    xio_terminate();
    // The exit code that AwaitEnd compares: 0 only if the task has come to rest.
    return task->Status() == knTask::Idle ? 0 : 1;
}

TEST(CustomFieldsOnARealDesktop, AdoptsAddsAndClosesOverAFileWithRecords)
{
    InstallSystem();
    InstallClients();
    const Desktop desktop;
    Child program(RunTheTask);
    desktop.AwaitActive("Custom Fields");
    ShootActiveWindow("0-first");
    desktop.AwaitActive("Record Selection");
    ShootActiveWindow("1-selection");
    desktop.Press({"Return"});
    desktop.AwaitActive("Example");
    ShootActiveWindow("2-adoption");
    desktop.Press({"Return"}); // Yes
    desktop.AwaitActive("Custom Fields - Client");
    ShootActiveWindow("3-fields");
    desktop.Press({"alt+a"});
    desktop.AwaitActive("Add Field");
    desktop.Type("Web site");
    // The tabs pass over the type, which stays alpha, as the A of AWEBSIT shows below.
    desktop.Press({"Tab", "Tab", "Tab"});
    desktop.Type("40");
    ShootActiveWindow("4-editor");
    desktop.Press({"F2"});
    desktop.AwaitActive("Custom Fields - Client");
    ShootActiveWindow("5-added");
    // A number of five digits, and a choice of two items.
    desktop.Press({"alt+a"});
    desktop.AwaitActive("Add Field");
    desktop.Type("Count");
    // Four steps down show another type's options for the picture; three steps up then leave the
    // type one below alpha, which is numeric and gives NCOUNT its N.
    desktop.Press({"Tab", "Down", "Down", "Down", "Down"});
    ShootActiveWindow("5b-time");
    desktop.Press({"Up", "Up", "Up", "Tab", "Tab"});
    desktop.Type("5");
    desktop.Press({"F2"});
    desktop.AwaitActive("Custom Fields - Client");
    desktop.Press({"alt+a"});
    desktop.AwaitActive("Add Field");
    desktop.Type("Size");
    // The letter C picks the choice type. Each Return after an item's text puts that item on the
    // list, which makes the two items expected of OSIZE.
    desktop.Press({"Tab", "C", "Tab", "Tab"});
    desktop.Type("Small");
    desktop.Press({"Return"});
    desktop.Type("Large");
    desktop.Press({"Return"});
    ShootActiveWindow("6-choice");
    desktop.Press({"F2"});
    ShootActiveWindow("6b-after");
    desktop.AwaitActive("Custom Fields - Client");
    // The new choice is the active field: renamed; then the first row's field is deleted.
    desktop.Press({"alt+n"});
    desktop.AwaitActive("Change Field");
    // Empties the description first, or the new text would be joined to "Size".
    desktop.Press({"Home", "ctrl+Delete"});
    desktop.Type("Size class");
    ShootActiveWindow("6c-change");
    desktop.Press({"F2"});
    desktop.AwaitActive("Custom Fields - Client");
    // The first row is XNOTE, the first user-defined field of the dictionary's source.
    desktop.Press({"Home", "alt+d"});
    desktop.AwaitActive("Example");
    ShootActiveWindow("7a-delete");
    desktop.Press({"alt+y"});
    desktop.AwaitActive("Custom Fields - Client");
    ShootActiveWindow("7-changed");
    desktop.Press({"alt+c"});
    ASSERT_EQ(desktop.AwaitEnd(program), 0);

    xio_initialize();
    const DataFile dictionary = DataFile::OpenDictionary("exf");
    const DataFile file = DataFile::Open(kPath);
    for (const short opened : {short{dictionary}, short{file}}) {
        SCOPED_TRACE(opened == file ? "data file" : "dictionary");
        // xio_num answers 0 for a name the file does not have. AWEBSIT is the type's letter and
        // six letters of "Web site", in capitals and without the space.
        EXPECT_NE(xio_num(opened, OwnerKind::Record, kExtras, "AZONE"), 0);
        EXPECT_NE(xio_num(opened, OwnerKind::Record, kExtras, "AWEBSIT"), 0);
        const auto field = [&](const char* name) {
            xio_fld_def definition{};
            xio_get_fld_def(opened, xio_num(opened, OwnerKind::Record, kExtras, name), &definition, kFull);
            return definition;
        };
        EXPECT_EQ(field("NCOUNT").length, 5);
        EXPECT_EQ(field("OSIZE").items, 2);
        // A rename changes the description alone: the field is still found as OSIZE.
        EXPECT_EQ(TextOf(field("OSIZE").description), "Size class");
        EXPECT_TRUE(field("XNOTE").hidden);
    }
    // The records keep their values.
    EXPECT_EQ(file.Read(kExtras, {{"XCODE", "ACME"}}), Status::Ok);
    // XNOTE is hidden by now, but a deleted field keeps its storage and can still be read.
    EXPECT_EQ(file.Get("XNOTE"), "good payer");
    EXPECT_EQ(file.Get("AZONE"), "N1");
}

} // namespace
} // namespace kn::test

// A frame with an owner window, the data files of three applications, and lists to pick from.
//
//     TS: ledger "tsm"   header settings; customer (id 1), job (id 3), invoice (id 2), note (hidden)
//     TS: archive "tsa"  the same invoice id again, and an order record
//     UV: "uvm"          its own header and record
#pragma once

#include "formula/picker_list.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"

#include <gmock/gmock.h>

namespace kn::test {

// What the owner was told.
struct Told {
    short message, list, a1, a2, a3, a4;
};

class PickerTest : public testing::Test {
public:
    static constexpr short kJobKind = 16;

    PickerTest();
    ~PickerTest() override;

    // Of 12 rows and 40 columns; the Index of 10 and 30.
    static xle_init_def Definition();
    short Open(xle_init_def definition = Definition());
    short AddFile(short list, short kind, short subNumber, short fill = 1);
    static short AddItems(short list, const char* name, std::initializer_list<const char*> texts);

    // The texts of a group's items, or of any window's list field.
    static std::vector<std::string> Texts(short window, short field = 1);
    std::vector<std::string> Items(short list, short group) const;
    static short Window(short list, short group);
    static short Chosen(short window, short field = 1);
    std::vector<short> Heard(std::initializer_list<short> among) const;
    void ClickCell(short window, short row, short column);
    void ClickButton(short window, short id);
    void Screenshot(short window, const std::string& name) const;
    static void Screenshot(HWND window, const std::string& name);

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    short owner = 0;
    std::optional<DataFile> ledger, archive, other;
    std::vector<Told> told;
    std::function<short(const Told&)> answer = [](const Told&) { return 1; };
};

// A catalogue of 75 types over three applications: "AB" has no dictionaries at all, "uvz" is NO_DCT, and
// every other type has a dictionary of a header and a record type.
void InstallManyDictionaries();

} // namespace kn::test

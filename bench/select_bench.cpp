// A group loads only what its window shows, whatever the size of its record type; and the loader costs about
// what reading the dictionaries does.

#include "base/path.h"
#include "bench/measure.h"
#include "datafile/xio.h"
#include "folders/catalogue.h"
#include "platform/gui/windows/test_driver.h"
#include "platform/sys/text.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "select/detail/picker.h"
#include "select/picker_list.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <string>

using namespace kn;
using namespace kn::bench;

namespace {

constexpr short kInserts = 120;
constexpr int kPasses = 4;

std::string Dictionary(int fields)
{
    std::string source =
        "dictionary BN M 1.0.0 Bench\n  record wide code id=1\n    field K0 Key alpha 4 key\n";
    for (int field = 1; field < fields; ++field)
        source += Format("    field F%d \"Field %d\" numeric 6\n", field, field);
    return source;
}

// Groups of 20 fields shown, over a record type of that many fields.
double Inserting(const char* dictionary)
{
    const test::DataFile file = test::DataFile::OpenDictionary(dictionary);
    xle_init_def definition{.group_layout = {.rows = 23, .columns = 40}};
    const short list = xle_init_list(&definition);
    const double seconds = Seconds([&] {
        for (int insert = 0; insert < kInserts; ++insert) {
            xle_group_def group{.kind = PickerGroupKind::Record, .sub_number = 1, .file = file};
            xle_ins_group(list, &group, 1);
        }
    });
    xle_term_list(list);
    return seconds;
}

double Loading()
{
    xle_init_def definition{.group_layout = {.rows = 23, .columns = 40}, .offer_add = 1};
    return Seconds([&] {
        for (int pass = 0; pass < kPasses; ++pass) {
            const short list = xle_init_list(&definition);
            select::WaitForLoaders();
            xle_term_list(list);
        }
    });
}

// What the loader does at least: every dictionary opened, and its headers and record types read.
double Reading()
{
    return Seconds([] {
        for (int pass = 0; pass < kPasses; ++pass) {
            std::vector<x_kn_nam_info> entries(80);
            entries.resize(static_cast<size_t>(xa_get_kn_nam(80, entries.data(), nullptr)));
            for (const x_kn_nam_info& entry : entries) {
                xio_open_dict_def open{.read_only = 1};
                CopyText(open.path, TextOf(entry.id));
                if (entry.no_dct || xio_open_dictionary(&open) != 0)
                    continue;
                xio_file_def file{};
                xio_get_def(open.file, &file);
                for (short header = 1; header <= file.headers; ++header) {
                    xio_head_def definition{};
                    xio_get_head_def(open.file, header, &definition, kFull);
                    Keep(definition);
                }
                for (short record = 1; record <= file.record_types; ++record) {
                    xio_rec_def definition{};
                    xio_get_rec_def(open.file, record, &definition, kFull);
                    Keep(definition);
                }
                xio_cls_file(open.file);
            }
        }
    });
}

void InstallCatalogue()
{
    std::string catalogue;
    for (const char* code : {"ba", "bb", "bc"})
        for (char type = 'a'; type < 'a' + 25; ++type) {
            const std::string id = std::string(code) + type;
            catalogue += id + " Type NAMED\n";
            test::InstallDictionary(id, Format("dictionary %s %c 1.0.0 Many\n  header settings\n"
                                               "    field H Setting alpha 4\n  record kind code id=%d\n"
                                               "    field K Key alpha 4 key\n    field V Value numeric 6\n",
                                               ToUpper(code).c_str(), ToUpper(type), type - 'a' + 1));
        }
    test::PutFile(knPath::Miscellaneous("kn.nam"), catalogue);
    test::PutFile(knPath::Miscellaneous("kn.apl"), "BA One\nBB Two\nBC Three\n");
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    test::InstallDictionary("bnw", Dictionary(2000));
    test::InstallDictionary("bnn", Dictionary(20));
    InstallCatalogue();
    xio_initialize();
    gui::TestDriver user;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    Figure(
        "select.group_insert", 1.5, [] { return Inserting("bnw"); }, [] { return Inserting("bnn"); });
    Figure("select.loader", 1.5, Loading, Reading);
}

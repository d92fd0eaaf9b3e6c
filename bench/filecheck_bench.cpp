// A check of a whole data file against a scan that reads every field of every record through the data-file
// API and finds each record once by each alternate key: the check reads as much, and tests all of it.
// A fix of the same file against a copy of it, record by record with its notes and links, into a new file
// of its dictionary in one bracket: the fix salvages, checks and copies as much. An upgrade of the file to
// its dictionary with a field more against the same copy: the upgrade examines the file, and copies as much.
// The activation of the file's town key against the same copy: the key update copies the file, empties the
// customers of the copy and writes them back, with their notes and links.
#include "base/path.h"
#include "bench/customers.h"
#include "bench/measure.h"
#include "datafile/xio.h"
#include "filecheck/check.h"
#include "filecheck/detail/key_update.h"
#include "filecheck/upgrade.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

namespace {

using namespace kn;
using bench::Keep;
using bench::Require;
using bench::Seconds;

constexpr int kRecords = 100'000;
constexpr short kCacheBlocks = 2048;
constexpr short kCustomer = 1;
constexpr short kFields = bench::kCustomerFields;
constexpr char kPath[] = R"(C:\customers.bck)";

const std::string kDictionary =
    bench::CustomerDictionary("dictionary BC K 5.0.10 Customers", " notes attachments",
                              "      key name NAME duplicates\n"
                              "      key town TOWN ZONE duplicates");

short Open()
{
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, kPath);
    Require(xio_open_file(&open) == Status::Ok);
    return open.file;
}

void MakeFile()
{
    test::DataFile::Create(kPath, "BCK").Close();
    const short file = Open();
    xio_start_writes(file);
    for (int number = 0; number < kRecords; ++number) {
        const std::string texts[] = {Format("C%08d", number * 7919 % kRecords),
                                     Format("Name %d", number % 9973), Format("%d High Street", number % 300),
                                     Format("Town %d", number % 97), Format("Z%d", number % 13)};
        short field = 1;
        for (const std::string& text : texts) {
            x_value_def value{};
            CopyText(value.alpha, text);
            xio_put_field(file, 0, field++, &value);
        }
        for (; field <= kFields; ++field) {
            x_value_def value{.num = double(number % (field * 101))};
            xio_put_field(file, 0, field, &value);
        }
        Require(xio_wr_record(file, kCustomer, nullptr) == Status::Ok);
        if (number % 10 == 0) {
            Require(xio_rd_notes(file, kCustomer, kLock) == Status::Ok);
            xio_put_notes(file, Format("A note on customer %d,\rof two lines.", number).c_str());
            Require(xio_wr_notes(file, kCustomer) == Status::Ok);
            Require(xio_rd_file_links(file, kCustomer, kLock) == Status::Ok);
            xio_put_file_links(file, Format(R"(C:\letters\%d.txt)", number).c_str());
            Require(xio_wr_file_links(file, kCustomer) == Status::Ok);
        }
    }
    Require(xio_end_writes(file) == Status::Ok);
    xio_cls_file(file);
}

double OurCheck()
{
    return Seconds([] {
        knCkRbldRun run({}, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, kPath, "", 1);
        Require(run.Run());
    });
}

double TheirScan()
{
    const short file = Open();
    const double seconds = Seconds([&] {
        int count = 0;
        for (short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock), ++count) {
            for (short field = 1; field <= kFields; ++field) {
                x_value_def value{};
                xio_get_field(file, 0, field, &value);
                Keep(value);
            }
            // Each alternate key finds the record again, as the check looks its entries up.
            for (short key = 1; key <= 2; ++key)
                Require(xio_find_record(file, kCustomer, key) == Status::Ok);
        }
        Require(count == kRecords);
    });
    xio_cls_file(file);
    return seconds;
}

std::string Dictionary()
{
    return knPath::Dictionaries("bck").str() + ".dct";
}

double OurFix()
{
    const std::string dictionary = Dictionary();
    return Seconds([&] {
        knCkRbldRun run({}, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, kPath,
                        dictionary.c_str(), check::kFixMode);
        Require(run.Run());
    });
}

double TheirCopy()
{
    constexpr char kCopy[] = R"(C:\copy.bck)";
    const short from = Open();
    const double seconds = Seconds([&] {
        test::DataFile::Create(kCopy, "BCK").Close();
        xio_open_def open{.share = Share::Exclusive};
        CopyText(open.path, kCopy);
        Require(xio_open_file(&open) == Status::Ok);
        const short to = open.file;
        xio_start_writes(to);
        int count = 0;
        for (short status = xio_rd_first(from, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(from, kCustomer, kPrimaryKey, kNoLock), ++count) {
            xio_move_record(from, kCustomer, to, kCustomer);
            Require(xio_wr_record(to, kCustomer, nullptr) == Status::Ok);
            if (xio_rd_notes(from, kCustomer, kNoLock) == Status::Ok) {
                xio_rd_notes(to, kCustomer, kLock);
                xio_put_notes(to, xio_notes_buffer(from));
                Require(xio_wr_notes(to, kCustomer) == Status::Ok);
            }
            if (xio_rd_file_links(from, kCustomer, kNoLock) == Status::Ok) {
                xio_rd_file_links(to, kCustomer, kLock);
                xio_put_file_links(to, xio_file_links_buffer(from));
                Require(xio_wr_file_links(to, kCustomer) == Status::Ok);
            }
        }
        Require(count == kRecords);
        Require(xio_end_writes(to) == Status::Ok);
        xio_cls_file(to);
        Require(DeleteFile(kCopy));
    });
    xio_cls_file(from);
    return seconds;
}

double OurUpgrade()
{
    const knCkRbldSink sink = [](knCkRbldEvent*) { return 0; };
    return Seconds(
        [&] { Require(check::UpgradeDataFile(sink, kPath, check::RunMode::Reported, 0) == Status::Ok); });
}

// The town key goes off before each run, untimed, and on again in it.
double OurKeyUpdate()
{
    constexpr short kTownKey = 2;
    const knCkRbldSink sink = [](knCkRbldEvent*) { return 0; };
    short file = Open();
    const auto update = [&](short activate) {
        std::vector<xio_key_chg_def> changes = {{&file, kTownKey, activate}};
        Require(check::KeyUpdate(sink, 0, false).Run(changes) == Status::Ok && file != 0);
    };
    update(0);
    const double seconds = Seconds([&] { update(1); });
    xio_cls_file(file);
    return seconds;
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    test::InstallDictionary("bck", kDictionary);
    xio_initialize();
    xio_set_num_buffers(kCacheBlocks);
    MakeFile();
    bench::Figure("filecheck.check", 2.5, OurCheck, TheirScan);
    bench::Figure("filecheck.fix", 3.0, OurFix, TheirCopy);
    std::string longer = kDictionary;
    longer.insert(longer.find("      key name"), "      field RANK    Rank    numeric 3\n");
    test::InstallDictionary("bck", longer);
    bench::Figure("filecheck.upgrade", 2.0, OurUpgrade, TheirCopy);
    bench::Figure("filecheck.key_update", 3.0, OurKeyUpdate, TheirCopy);
    xio_terminate();
}

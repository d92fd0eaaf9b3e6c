/*
 * Checks the shared drive and folder lists, kn.drv and kn.dir, by writing raw bytes, running one
 * call and comparing the bytes or masks that result. The fixture sets up a system and a station
 * name, and its helpers read and replace kn.drv. Calls expected to end the program run inside
 * Watch, which hands back the exit code and the text shown. The last two tests use child programs
 * and events to hold a file or to make two writers start together.
 */
#include "appframe/macros.h"
#include "base/path.h"
#include "folders/data_folders.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kn::test {
namespace {

using namespace std::string_literals;

// A record is 20 bytes: the name from byte 0, padded with zeros, and the mask from byte 16. The
// name must therefore fit in 16 bytes, or the mask would overwrite its end.
std::string Record(const char* station, DriveMask drives)
{
    std::string record(20, '\0');
    std::memcpy(record.data(), station, std::strlen(station));
    std::memcpy(record.data() + 16, &drives, sizeof drives);
    return record;
}

class DriveFile : public testing::Test {
protected:
    DriveFile()
    {
        InstallSystem();
        // The name must equal the one given to Record in the tests, since the station's own record
        // is found by it.
        application.SetStationName("Station");
    }

    static std::string Drives() { return Contents(knPath::Miscellaneous("kn.drv")); }
    static void PutDrives(std::string_view contents) { PutFile(knPath::Miscellaneous("kn.drv"), contents); }

    Application application;
};

// With no record for the station, one is appended; otherwise the bits are joined, so 0x8 and 0x4
// give 0xC. The short 0x8001 is negative and widens to 0xFFFF8001, which with 0x8 gives
// 0xFFFF8009.
TEST_F(DriveFile, AddedDrivesAreWidenedAndMergedIntoTheStationsRecord)
{
    const std::string other = Record("Other", 0x10);
    const struct {
        std::string before;
        short drives;
        DriveMask after;
    } cases[] = {
        {other, 0x0004, 0x4},
        {other + Record("Station", 0x8), 0x0004, 0xC},
        {other + Record("Station", 0x8), static_cast<short>(0x8001), 0xFFFF8009},
    };
    for (const auto& [before, drives, after] : cases) {
        PutDrives(before);
        x_add_drive(drives);
        EXPECT_EQ(Drives(), other + Record("Station", after)) << drives;
    }
}

// Loading from C drops the absent D but keeps A untested; loading from A drops A as well. The file
// keeps all three bits, so the narrowing is in memory alone.
TEST_F(DriveFile, DrivesBeforeTheFirstTestedOneAreKept)
{
    AddDrive('E');
    PutDrives(Record("Station", DriveBit('A') | DriveBit('D') | DriveBit('E')));
    x_load_drive_record(kDriveC);
    EXPECT_EQ(search_drive_mask, DriveBit('A') | DriveBit('E'));
    x_load_drive_record(kDriveA);
    EXPECT_EQ(search_drive_mask, DriveBit('E'));
    EXPECT_EQ(Drives(), Record("Station", DriveBit('A') | DriveBit('D') | DriveBit('E')));
}

TEST_F(DriveFile, WhatCannotGoOnEndsTheProgramWithItsMessage)
{
    const Outcome macro = Watch([] {
        _xm_set_status(knApplication::RunningMacro);
        x_select_folder(0, 0);
    });
    EXPECT_THAT(macro.shown, testing::HasSubstr("A macro can only run in a data folder"));

    const Outcome unwritten = Watch([] {
        const ScopedFault fault(DiskOperation::Write, 1);
        x_load_drive_record(kDriveC);
    });
    EXPECT_THAT(unwritten.shown, testing::HasSubstr("kn.drv, cannot be written"));

    std::filesystem::remove(HostPathOf(knPath::Miscellaneous("kn.drv")));
    // A link that points to itself can't be resolved, so the open fails whatever the user's
    // rights.
    std::filesystem::create_symlink("kn.drv", HostPathOf(knPath::Miscellaneous("kn.drv")));
    const Outcome unopened = Watch([] { x_add_drive(4); });
    EXPECT_THAT(unopened.shown, testing::HasSubstr("kn.drv, cannot be opened"));
    for (const Outcome* outcome : {&macro, &unwritten, &unopened})
        EXPECT_NE(outcome->exitCode, 0);
}

TEST_F(DriveFile, OneHeldByAnotherProcessIsWaitedForOnlySoLong)
{
    PutDrives(Record("Station", 0x4));
    const Event holding, done;
    Child holder([&] {
        const File file(knPath::Miscellaneous("kn.drv"), kReadWrite, kShareNone);
        holding.Set();
        done.Wait();
        return file ? 0 : 1;
    });
    // Without this wait the add could run before the holder has the file.
    holding.Wait();
    const Outcome outcome = Watch([] { x_add_drive(0x8); });
    // Released after the add has given up, so the file was held throughout. The mask stays 0x4,
    // not 0xC.
    done.Set();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_THAT(outcome.shown, testing::HasSubstr("kn.drv, cannot be opened"));
    EXPECT_EQ(Drives(), Record("Station", 0x4));
}

TEST_F(DriveFile, FoldersAddedToTheListAtOnceAreEachListedOnce)
{
    // Two programs that open one folder at the same moment must not list it twice, nor lose another.
    constexpr int kRounds = 20;
    const struct {
        const char* first;
        const char* second;
        const char* listed;
    } cases[] = {
        {R"(C:\ACME)", R"(C:\ACME)", "\\ACME\r\n"},
        {R"(C:\ACME)", R"(C:\BETA)", nullptr},
    };
    for (const char* folder : {R"(C:\ACME)", R"(C:\BETA)"})
        ASSERT_TRUE(CreateDirectory(folder));
    for (const auto& [first, second, listed] : cases)
        for (int round = 0; round < kRounds; ++round) {
            // Every round starts without a list, so both adders compete to create it.
            std::filesystem::remove(HostPathOf(knPath::Miscellaneous("kn.dir")));
            const Event go;
            std::vector<Child> adders;
            for (const char* folder : {first, second})
                adders.emplace_back([&go, folder] {
                    // Done before the wait, which leaves just the adding to race.
                    SetCurrentDirectory(folder);
                    go.Wait();
                    x_add_current_folder();
                    return 0;
                });
            // One Set for each of the two waiting adders.
            go.Set();
            go.Set();
            for (Child& adder : adders)
                ASSERT_EQ(adder.Wait(), 0);
            const std::string list = Contents(knPath::Miscellaneous("kn.dir"));
            // Two different folders may be listed in either order, so that case has no single
            // expected text.
            if (listed)
                ASSERT_EQ(list, listed) << "round " << round;
            else
                ASSERT_THAT(list, testing::AnyOf("\\ACME\r\n\\BETA\r\n", "\\BETA\r\n\\ACME\r\n"))
                    << "round " << round;
        }
}

} // namespace
} // namespace kn::test

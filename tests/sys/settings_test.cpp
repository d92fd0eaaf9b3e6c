/*
 * Stores values in profile files and in the registry and reads them back, with awkward bytes,
 * damaged files, and writers that compete and are killed. Both stores are files under the root, so
 * the tests can place, cut or compare them directly. The damage in the registry test comes after
 * the good values are stored and read, because from then on the key refuses reads and writes.
 */
#include "platform/sys/detail/faults.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/paths.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

constexpr std::string_view kKey = R"(Software\Wendmarrow\General)";

TEST(Profiles, KeepValuesVerbatimAndForeignLinesInPlace)
{
    // The length is given because the string holds a null byte, at which the literal would
    // otherwise end.
    const std::string rubbish("\xFF\0[=\r\n", 6);
    PutFile("kn.ini", "; note\n[General]\nBy Hand = YES \n\n[broken\n" + rubbish);
    for (const char* value : {"\"quoted\"", " a=b ;c #d ", "[x]", ""}) {
        EXPECT_TRUE(WritePrivateProfileString("GENERAL", "Key", value, "KN.INI"));
        EXPECT_EQ(GetPrivateProfileString("general", "KEY", "kn.ini"), value);
    }
    EXPECT_EQ(GetPrivateProfileString("General", "By Hand", "kn.ini"), "YES");
    // A line break in the value would put a line of its own, here a section heading, into the
    // file, so the write is refused.
    EXPECT_FALSE(WritePrivateProfileString("General", "Key", "x\n[Other]", "kn.ini"));
    EXPECT_FALSE(WritePrivateProfileString("General", "Key", "x", R"(missing\kn.ini)"));
    EXPECT_TRUE(WritePrivateProfileString("General", "By Hand", std::nullopt, "kn.ini"));
    // Line ends become \r\n, while the comment, the broken heading and the rubbish stay in place.
    // "Key=" holds the last value of the loop, the empty one, and no value at all has removed "By
    // Hand".
    EXPECT_EQ(Contents("kn.ini"), "; note\r\n[General]\r\nKey=\r\n\r\n[broken\r\n" + rubbish);

    EXPECT_TRUE(WriteProfileString("intl", "sDecimal", ","));
    EXPECT_EQ(GetProfileString("intl", "sDecimal"), ",");
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 0), 1);
}

TEST(Registry, KeepsAnyBytesAndNeverOverwritesADamagedKey)
{
    RegistryValue bytes{REG_BINARY};
    for (int code = 0; code < 256; ++code)
        bytes.data += static_cast<char>(code);
    EXPECT_TRUE(RegSetValue(HKEY_CURRENT_USER, kKey, "a=b\n", bytes));
    EXPECT_TRUE(RegSetString(HKEY_CURRENT_USER, kKey, "", "default"));
    EXPECT_EQ(RegQueryValue(HKEY_CURRENT_USER, ToUpper(kKey), "A=B\n"), bytes);
    EXPECT_EQ(RegQueryString(HKEY_CURRENT_USER, kKey, "a=b\n"), std::nullopt);
    EXPECT_EQ(RegQueryString(HKEY_LOCAL_MACHINE, kKey, ""), std::nullopt);
    EXPECT_TRUE(RegDeleteValue(HKEY_CURRENT_USER, kKey, ""));
    EXPECT_FALSE(RegDeleteValue(HKEY_CURRENT_USER, kKey, ""));

    const std::string file = HostRoot() + "/registry/user/software/wendmarrow/general/+values";
    // The value alone has 256 bytes, so a file cut to 100 cannot hold it whole. The unchanged size
    // below shows that the refused write left the rest as it was.
    std::filesystem::resize_file(file, 100);
    EXPECT_EQ(RegQueryValue(HKEY_CURRENT_USER, kKey, "a=b\n"), std::nullopt);
    EXPECT_FALSE(RegSetString(HKEY_CURRENT_USER, kKey, "x", "y"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_EQ(std::filesystem::file_size(file), 100u);

    EXPECT_TRUE(FolderExists(RegQueryString(HKEY_CURRENT_USER, kShellFoldersKey, "Start Menu").value() +
                             R"(\Programs)"));
}

TEST(Settings, WritersLoseNothingToEachOtherOrToAKill)
{
    constexpr int kWriters = 4, kKeys = 15;
    std::vector<Child> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([=] {
            for (int key = 0; key < kKeys; ++key) {
                const std::string name = Format("%d.%d", writer, key);
                RegSetString(HKEY_CURRENT_USER, kKey, name, name);
                WritePrivateProfileString("General", name, name, writer % 2 ? "KNWIN.INI" : "knwin.ini");
            }
            // The fault is set after the loop, so the kill strikes a further write while the 15
            // entries of this writer are already stored. Odd writers die in the registry, even
            // ones in the profile.
            const ScopedFault fault(DiskOperation::Write, 1, FaultEffect::Kill);
            return writer % 2 ? RegSetString(HKEY_CURRENT_USER, kKey, "last", "")
                              : WritePrivateProfileString("General", "last", "", "knwin.ini");
        });
    }
    for (Child& writer : writers)
        EXPECT_EQ(writer.Wait(), Child::kKilled);
    for (int n = 0; n < kWriters * kKeys; ++n) {
        // Turns the running number back into writer and key: 16 gives "1.1", since 16 / 15 is 1
        // and 16 % 15 is 1.
        const std::string name = Format("%d.%d", n / kKeys, n % kKeys);
        EXPECT_EQ(RegQueryString(HKEY_CURRENT_USER, kKey, name), name);
        EXPECT_EQ(GetPrivateProfileString("General", name, "KnWin.ini"), name);
    }
}

} // namespace
} // namespace kn::test

#include "base/preferences.h"
#include "base/values.h"
#include "platform/sys/registry.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <numeric>

using namespace kn;
using namespace kn::test;

namespace {

constexpr short kWritable[] = {PrefStore::User, PrefStore::General, PrefStore::WorkingFolder,
                               PrefStore::SystemFolder};

struct Preferences : testing::Test {
    Preferences() { InstallSystem(); }
};

TEST_F(Preferences, EveryTypeSurvivesARestartInEveryStore)
{
    constexpr char kText[] = "\"caf\xE9; a=b #\"";
    Bytes data(512);
    std::iota(data.begin(), data.end(), uint8_t{77}); // begins with a quote in an INI file
    for (const short store : kWritable) {
        SCOPED_TRACE(store);
        const CString section = Format("Store %d", store);
        ASSERT_EQ(0, Child([&] {
                         x_value_def value{.num = -12.6, .yes_no = 1};
                         xpref_put_value(store, section, "Number", PrefType::Number, &value);
                         xpref_put_value(store, section, "Flag", PrefType::YesNo, &value);
                         return !xpref_put_string(store, section, "Text", kText) ||
                                !xpref_put_data(store, section, "Data", data.data(), 512);
                     }).Wait());

        const char* const sections[] = {section, section, section};
        const char* const keys[] = {"TEXT", "Number", "Flag"};
        const short types[] = {PrefType::Text, PrefType::Number, PrefType::YesNo};
        x_value_def values[3];
        xpref_get_values(store, 3, sections, keys, types, values);
        EXPECT_STREQ(values[0].alpha, kText);
        EXPECT_EQ(values[1].num, 13);
        EXPECT_EQ(values[2].yes_no, 1);
        EXPECT_EQ(xpref_get_value(store, section, "Flag", PrefType::YesNo, values), 1);

        Bytes read(512);
        EXPECT_TRUE(xpref_get_data(store, section, "Data", read.data(), 512));
        EXPECT_EQ(read, data);
        EXPECT_FALSE(xpref_get_data(store, section, "Data", read.data(), 511));
        EXPECT_TRUE(xpref_put_string(store, section, "Text", nullptr));
        EXPECT_FALSE(PreferenceText(store, section, "Text"));
    }
}

TEST_F(Preferences, TheWorkingFolderFallsBackOnTheSystemFolder)
{
    PutFile(knPath::System("kn.ini"), "[S]\r\nEmpty=system\r\nBoth=system\r\nData=$9!!\r\nFlag=Yes\r\n");
    PutFile("KNWIN.INI", "[S]\r\nEmpty=\r\nBoth=local\r\nData=!!\r\n");
    EXPECT_EQ(PreferenceText(PrefStore::General, "S", "Empty"), "system");
    EXPECT_EQ(PreferenceText(PrefStore::General, "S", "Both"), "local");
    EXPECT_FALSE(PreferenceFlag(PrefStore::General, "S", "Flag"));
    Bytes data(2);
    EXPECT_TRUE(xpref_get_data(PrefStore::WorkingFolder, "S", "Data", data.data(), 2));
    EXPECT_EQ(data, (Bytes{255, 0}));

    xpref_put_string(PrefStore::SystemFolder, "General", "Preferences Storage", "1");
    EXPECT_EQ(PreferenceText(PrefStore::General, "S", "Both"), "system");
    xpref_put_string(PrefStore::General, "S", "New", "shared");
    EXPECT_EQ(PreferenceText(PrefStore::SystemFolder, "S", "New"), "shared");
}

TEST_F(Preferences, MissesAndLimits)
{
    char buffer[4] = "old";
    xpref_put_string(PrefStore::User, "S", "Long", "four");
    EXPECT_FALSE(xpref_get_string(PrefStore::User, "S", "Long", buffer, sizeof buffer));
    EXPECT_FALSE(xpref_get_string(PrefStore::User, "S", "None", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "old");
    xpref_put_data(PrefStore::User, "S", "Binary", "xy", 2);
    EXPECT_TRUE(xpref_get_string(PrefStore::User, "S", "Binary", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "xy");

    EXPECT_FALSE(xpref_put_string(PrefStore::SystemFolder, "S", "Long", std::string(513, 'x').c_str()));
    EXPECT_TRUE(xpref_put_string(PrefStore::SystemFolder, "S", "Long", std::string(512, 'x').c_str()));
    EXPECT_TRUE(xpref_get_string(PrefStore::SystemFolder, "S", "Long", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "xxx");
    EXPECT_FALSE(xpref_get_string(PrefStore::SystemFolder, "S", "None", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(PreferenceText(PrefStore::Machine, "General", "System Directory"), kSystemFolder);
    EXPECT_FALSE(xpref_put_string(PrefStore::Machine, "S", "K", "v"));
    EXPECT_FALSE(xpref_put_string(6, "S", "K", "v"));
    EXPECT_FALSE(xpref_put_string(PrefStore::General, nullptr, "K", "v"));
}

TEST_F(Preferences, TwoWritersLoseNothing)
{
    constexpr int kKeys = 15;
    const auto writer = [](int first) {
        return Child([first] {
            int failures = 0;
            for (int key = first; key < first + kKeys; ++key)
                for (const short store : {PrefStore::User, PrefStore::SystemFolder})
                    failures += !xpref_put_string(store, "S", std::to_string(key).c_str(), "YES");
            return failures;
        });
    };
    Child a = writer(0), b = writer(kKeys);
    ASSERT_EQ(a.Wait() + b.Wait(), 0);
    for (int key = 0; key < 2 * kKeys; ++key)
        for (const short store : {PrefStore::User, PrefStore::SystemFolder})
            EXPECT_TRUE(PreferenceFlag(store, "S", std::to_string(key).c_str())) << store << " " << key;
}

TEST_F(Preferences, ADamagedFileKeepsWhatItHasAndAMissingFolderFails)
{
    using namespace std::string_literals;
    const std::string damage = "[broken\n\0\xFF\xFE=\n"s + std::string(5000, '=') + "\n";
    PutFile("KNWIN.INI", damage + "[S]\nKept=1");
    EXPECT_TRUE(xpref_put_string(PrefStore::WorkingFolder, "S", "New", "2"));
    EXPECT_FALSE(xpref_put_string(PrefStore::WorkingFolder, "S", "New", "3\nKept=0"));
    EXPECT_EQ(PreferenceNumber(PrefStore::WorkingFolder, "S", "Kept"), 1);
    EXPECT_EQ(PreferenceNumber(PrefStore::WorkingFolder, "S", "New"), 2);

    std::filesystem::remove_all(HostPathOf(kSystemFolder));
    EXPECT_FALSE(xpref_put_string(PrefStore::SystemFolder, "S", "K", "v"));
    EXPECT_FALSE(PreferenceText(PrefStore::SystemFolder, "S", "K"));
}

TEST_F(Preferences, ADamagedRegistryKeyMissesAndIsNotOverwritten)
{
    ASSERT_TRUE(xpref_put_string(PrefStore::User, "S", "First", "1"));
    ASSERT_TRUE(xpref_put_string(PrefStore::User, "S", "Second", "2"));
    const std::string file = HostRoot() + "/registry/user/software/wendmarrow/s/+values";
    const auto cut = std::filesystem::file_size(file) / 2;
    std::filesystem::resize_file(file, cut);

    char buffer[4] = "old";
    EXPECT_FALSE(xpref_get_string(PrefStore::User, "S", "Second", buffer, sizeof buffer));
    EXPECT_FALSE(xpref_get_data(PrefStore::User, "S", "Second", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "old");
    EXPECT_FALSE(xpref_put_string(PrefStore::User, "S", "Third", "3"));
    EXPECT_FALSE(xpref_put_string(PrefStore::User, "S", "First", nullptr));
    EXPECT_EQ(std::filesystem::file_size(file), cut);
    EXPECT_TRUE(xpref_put_string(PrefStore::User, "Other", "First", "1"));
}

TEST(SystemFolder, IsCompletedFromTheRegistryAndReadOnce)
{
    const auto set = [](const char* text) {
        RegSetString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory", text);
    };
    using Case = std::pair<const char*, std::string>;
    for (const Case& c : {Case{" ", R"(C:\Program Files\Wendmarrow\)"},
                          {R"( D:\Apps; )", R"(D:\Apps\)"},
                          {R"(\Apps\)", R"(C:\Apps\)"},
                          {"Apps", R"(C:\Apps\)"},
                          {R"(\\srv\share\Apps)", R"(\\srv\share\Apps\)"},
                          {"E:", R"(E:\Program Files\Wendmarrow\)"}}) {
        Child child([&] {
            set(c.first);
            const CString folder = knPath::System();
            set("Elsewhere");
            return folder.str() != c.second ||
                   knPath::Screens("kn.scr").str() != c.second + R"(screen\kn.scr)";
        });
        EXPECT_EQ(child.Wait(), 0) << c.first;
    }
}

} // namespace

#include "base/path.h"
#include "folders/security/application_file.h"
#include "folders/security/operator_file.h"
#include "folders/security/scrambler.h"
#include "platform/sys/paths.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

SecurityOperator Operator(const char* name, const char* password = "p")
{
    SecurityOperator entry(name);
    entry.SetPassword(password);
    return entry;
}

size_t SizeOf(const char* name)
{
    return Contents(knPath::Security(name)).size();
}

TEST(Scrambler, IsReversibleChangesEveryByteAndMakesNoZero)
{
    std::string clear;
    for (int index = 0; index < 2000; ++index)
        clear += static_cast<char>(1 + index * 7 % 255);
    std::string text = clear;
    xs_encrypt(text.data());
    for (size_t index = 0; index < text.size(); ++index)
        ASSERT_TRUE(text[index] != '\0' && text[index] != clear[index]) << index;
    xs_decrypt(text.data());
    EXPECT_EQ(text, clear);
}

TEST(OperatorFile, KeepsItsEntriesPackedAndItsGroupsTrue)
{
    InstallSystem();
    OprFile file, reader;
    ASSERT_TRUE(file.Create() && reader.Open(OprFile::Read, true));
    EXPECT_EQ(SizeOf("kn.opr"), 33u);
    EXPECT_TRUE(file.WriteOperator(Operator("BC")));
    EXPECT_EQ(SizeOf("kn.opr"), 97u);

    SecurityGroup group("CLERKS");
    group.AddMember("A");
    group.AddMember("BC");
    EXPECT_TRUE(file.WriteGroup(group));
    EXPECT_EQ(SizeOf("kn.opr"), 97u + 27 + 40);
    SecurityOperator first = Operator("A", "secret");
    first.AddOption(7100);
    first.AddVariableOption("7000,Weekly Totals");
    EXPECT_TRUE(file.WriteOperator(first));
    EXPECT_EQ(Contents(knPath::Security("kn.opr")).find("secret"), std::string::npos);

    SecurityOperator entry;
    ASSERT_TRUE(reader.FirstOperator(entry));
    EXPECT_TRUE(entry.Password() == "secret" && entry.HasOption(7100) &&
                entry.HasVariableOption("7000,Weekly Totals"));
    EXPECT_TRUE(file.DeleteOperator("A"));
    EXPECT_TRUE(reader.NextOperator(entry) && entry.Name() == "BC" && !entry.HasOption(7100));
    EXPECT_FALSE(reader.NextOperator(entry));
    EXPECT_TRUE(reader.ReadGroup(group));
    EXPECT_EQ(group.Members(), std::vector<CString>{"BC"});
}

TEST(ApplicationFile, SharedWritersLoseNothingAndAnEmptyFileGoes)
{
    InstallSystem();
    constexpr int kWriters = 4, kEntries = 10;
    std::vector<Child> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([=] {
            for (int number = 0; number < kEntries; ++number) {
                SecFile onlooker, file;
                GroupOptions entry(Format("%d.%d", number, writer));
                for (int id = 0; id <= number; ++id)
                    entry.AddOption(1000 + id);
                if (!onlooker.Open("qb", SecFile::Read) || !file.Open("QB", SecFile::SharedUpdate) ||
                    !file.WriteGroupOptions(entry))
                    return 1;
            }
            return 0;
        });
    }
    for (Child& writer : writers)
        EXPECT_EQ(writer.Wait(), 0);

    const SecNamesIterator names;
    SecFile file;
    ASSERT_TRUE(names.Valid() && file.Open(names.Abbr(), SecFile::Update));
    EXPECT_EQ(std::ssize(file.GroupNames()), kWriters * kEntries);
    for (const CString& name : file.GroupNames()) {
        GroupOptions entry(name);
        EXPECT_TRUE(file.ReadGroupOptions(entry) && file.DeleteGroupOptions(name));
        EXPECT_EQ(std::ssize(entry.Options().Ids().Values()), ParseInt(name) + 1) << name;
    }
    file.Close();
    EXPECT_FALSE(FileExists(knPath::Security("QB.sec")));
}

} // namespace
} // namespace kn::test

#include "datafile/internal/work_files.h"
#include "platform/sys/files.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace kn::test {
namespace {

using WorkFiles = MasterFile;

// What a killed run made under a name it listed goes with the next run on the data file, with its rollback
// file; a file under it that someone holds open stays, and so does its rollback file, which its holder may
// still need. A name that the run listed but had not listed as made is another's once someone makes it: it
// stays, unless it is empty, as what the run was killed in making would be.
TEST_F(WorkFiles, OnlyWhatAKilledRunMadeGoesAndNotWhatIsInUse)
{
    constexpr std::string_view kRollback = "\xE2\x88\xB6rollback";
    file.Close();
    std::vector<std::string> names;
    for (long number = 1; names.size() < 4; ++number)
        names.push_back(datafile::FreeWorkName(kPath, number));
    const std::string& held = names[0];
    const std::string& left = names[1];
    const std::string& taken = names[2];
    const std::string& empty = names[3];
    ASSERT_EQ(Child([&] {
                  const datafile::WorkFileList list(kPath);
                  for (const std::string& name : {held, left}) {
                      datafile::NoteWorkFileName(name);
                      CloseHandle(CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
                  }
                  datafile::NoteWorkFileName(taken);
                  datafile::NoteWorkFileName(empty);
                  std::_Exit(0); // as a run killed before it made the last two: its list stays
                  return 1;
              }).Wait(),
              0);
    const File holder(held, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_TRUE(holder);
    PutFile(taken, "another's");
    CloseHandle(CreateFile(empty, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
    for (const std::string& name : names)
        CloseHandle(CreateSideFile(name, kRollback, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));

    {
        const File data(kPath, GENERIC_READ, 0);
        ASSERT_TRUE(data);
        datafile::RemoveLeftWorkFiles(kPath, data.Handle());
    }
    for (const std::string& name : {left, empty})
        EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << name;
    DeleteSideFile(empty, kRollback);
    for (const std::string& name : {held, taken}) {
        EXPECT_NE(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << name;
        const HANDLE rollback = CreateSideFile(name, kRollback, GENERIC_READ, OPEN_EXISTING);
        EXPECT_NE(rollback, INVALID_HANDLE_VALUE) << name;
        if (rollback != INVALID_HANDLE_VALUE)
            CloseHandle(rollback);
        DeleteSideFile(name, kRollback);
    }
}

// A work file that the killed run deleted frees its name, and often its identity, which the host may give
// the next file it makes: a file that another made under the name since stays.
TEST_F(WorkFiles, ANameThatAKilledRunFreedIsAnothersOnceTaken)
{
    file.Close();
    long number = 1;
    const std::string name = datafile::FreeWorkName(kPath, number);
    ASSERT_EQ(Child([&] {
                  const datafile::WorkFileList list(kPath);
                  datafile::NoteWorkFileName(name);
                  CloseHandle(CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
                  DeleteFile(name);
                  std::_Exit(0);
                  return 1;
              }).Wait(),
              0);
    PutFile(name, "another's");

    {
        const File data(kPath, GENERIC_READ, 0);
        ASSERT_TRUE(data);
        datafile::RemoveLeftWorkFiles(kPath, data.Handle());
    }
    ASSERT_NE(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Contents(name), "another's");
}

} // namespace
} // namespace kn::test

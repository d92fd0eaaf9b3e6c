#include "datafile/work_files.h"
#include "platform/sys/file.h"
#include "platform/sys/files.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <cstdlib>

namespace kn::test {
namespace {

using WorkFiles = MasterFile;

// A name that a killed run listed as about to be made goes with the next run on the data file, with its
// rollback file; a file under it that someone holds open stays, and so does its rollback file, which its
// holder may still need.
TEST_F(WorkFiles, AListedFileInUseKeepsItsRollbackFile)
{
    constexpr std::string_view kRollback = "\xE2\x88\xB6rollback";
    file.Close();
    long number = 1;
    const std::string held = datafile::FreeWorkName(kPath, number);
    ++number;
    const std::string left = datafile::FreeWorkName(kPath, number);
    ASSERT_EQ(Child([&] {
                  const datafile::WorkFileList list(kPath);
                  datafile::NoteWorkFileName(held);
                  datafile::NoteWorkFileName(left);
                  std::_Exit(0); // as a killed run: its list stays
                  return 1;
              }).Wait(),
              0);
    const File holder(held, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_TRUE(holder);
    CloseHandle(CreateFile(left, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW));
    for (const std::string& name : {held, left})
        CloseHandle(CreateSideFile(name, kRollback, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));

    {
        const File data(kPath, GENERIC_READ, 0);
        ASSERT_TRUE(data);
        datafile::RemoveLeftWorkFiles(kPath, data.Handle());
    }
    EXPECT_EQ(GetFileAttributes(left), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributes(held), INVALID_FILE_ATTRIBUTES);
    const HANDLE rollback = CreateSideFile(held, kRollback, GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(rollback, INVALID_HANDLE_VALUE);
    if (rollback != INVALID_HANDLE_VALUE)
        CloseHandle(rollback);
    DeleteSideFile(held, kRollback);
}

} // namespace
} // namespace kn::test

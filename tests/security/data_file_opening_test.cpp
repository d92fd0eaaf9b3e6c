// A data file's password and security id, as the operator who opens it is let in by them.
#include "folders/security.h"
#include "tests/datafile/master_file.h"

namespace kn::test {
namespace {

using DataFileOpening = MasterFile;

TEST_F(DataFileOpening, NeedsThePasswordAndTheRight)
{
    // Ten characters of the password count: sesame-123 opens the file below, though it was set
    // longer.
    ASSERT_EQ(xio_chg_password(file, "sesame-1234-too-long"), Status::Ok);
    EXPECT_EQ(TryOpen(), Status::WrongPassword);
    // Upper and lower case count as well.
    EXPECT_EQ(TryOpen("SESAME-123"), Status::WrongPassword);
    EXPECT_EQ(TryOpen("sesame-123"), Status::Ok);
    ASSERT_EQ(xio_chg_security_id(file, "PAYROLL"), Status::Ok);
    // ANN has the password but not the group, BOB has both. BOSS gets in unrestricted, but the
    // same level without an id does not.
    for (const auto& [user, status] :
         {std::pair<xs_oper_def, short>{{.id = "ANN", .groups = {"SALES"}}, Status::NoAccess},
          {{.id = "BOB", .groups = {"PAYROLL"}}, Status::Ok},
          {{.id = "BOSS", .level = AccessLevel::Unrestricted}, Status::Ok},
          {{.level = AccessLevel::Unrestricted}, Status::NoAccess}}) {
        // The check goes by the current operator, so he is set before the open.
        xs_set_oper_def(&user);
        EXPECT_EQ(TryOpen(user.level == AccessLevel::Unrestricted ? "" : "sesame-123"), status) << user.id;
    }
    EXPECT_EQ(xio_file_shared(file), 0) << "a refused file is closed again";

    xio_file_def definition;
    xio_get_def(file, &definition);
    EXPECT_STREQ(definition.security_id, "PAYROLL");
    EXPECT_STREQ(definition.path, R"(C:\BOOKS.TSM)");
    // The start of the password is enough to look for, since the file might hold it shortened.
    for (const char* secret : {"sesame", "PAYROLL"})
        EXPECT_EQ(Contents(kPath).find(secret), std::string::npos);
}

} // namespace
} // namespace kn::test

// The company control file for tests (link test_control_file). It throws when it fails.
#pragma once

#include <string_view>
#include <vector>

namespace kn::test {

// What the company control file of the current folder holds: the company (when named or given a folder
// setting), and the folder where the files of each kind lie, which may then be given names of their own.
struct CompanyControl {
    std::string_view company;
    short folderSetting = 0;
    std::vector<std::string_view> kinds;
    std::string_view directory;
    bool mayBeNamed = false;
};
void MakeControlFile(const CompanyControl& control);
// With the files of one kind.
void MakeControlFile(std::string_view kind, std::string_view directory, std::string_view company = {});

} // namespace kn::test

// An installation medium: a host folder outside the drives, laid out as the system folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kn::test {

struct Medium {
    Medium() { std::filesystem::create_directories(folder); }
    ~Medium() { std::filesystem::remove_all(folder); }
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    void Put(const std::filesystem::path& name, const std::string& contents) const
    {
        std::filesystem::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << contents;
    }

    // The file as a medium made at that time holds it.
    void Put(const std::filesystem::path& name, const std::string& contents,
             std::filesystem::file_time_type made) const
    {
        Put(name, contents);
        std::filesystem::last_write_time(folder / name, made);
    }

    const std::filesystem::path folder = std::filesystem::path(std::getenv("KNROOT")) / "medium";
};

} // namespace kn::test

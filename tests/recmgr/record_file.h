// A record file for tests, with text keys and data as strings.
#pragma once

#include "platform/sys/files.h"
#include "recmgr/internal/ixf.h"
#include "tests/support/root.h"

#include <gtest/gtest.h>

#include <map>

using namespace kn::recmgr;

inline constexpr char kPath[] = "books.dat";
using Records = std::map<std::string, std::string>;

// Long keys make a tree of several levels from few records.
inline std::string KeyOf(int n)
{
    return kn::Format("%0120d", n);
}

class RecordFile : public ixf_control_block {
public:
    RecordFile() : ixf_control_block{} {}
    RecordFile(const RecordFile&) = delete;
    ~RecordFile() { ixf_close_shared_handle(this); }

    int Open(char letter = kExclusive, int mode = kUpdateAccess, const char* path = kPath)
    {
        return ixf_open(this, path, letter, mode, nullptr);
    }
    int Add(const std::string& name, const std::string& data)
    {
        return ixf_add(this, 1, name.c_str(), 0, data.data(), static_cast<int>(data.size()));
    }
    int Write(const std::string& name, const std::string& data)
    {
        return ixf_write(this, 1, name.c_str(), 0, data.data(), static_cast<int>(data.size()));
    }
    int Find(const std::string& name) { return ixf_find(this, 1, name.c_str(), 0, buffer, sizeof buffer); }
    int Move(decltype(ixf_next) move, int on = 1) { return move(this, on, buffer, sizeof buffer); }
    std::string Data() const { return {buffer, static_cast<size_t>(length)}; }

    Records All()
    {
        Records records;
        for (int moved = Move(ixf_first); moved == kOk; moved = Move(ixf_next))
            records[KeyText()] = Data();
        EXPECT_EQ(result, kNotFound);
        return records;
    }

    char buffer[kMaxSegments * kSegmentRoom];
};

// Index 1 has a tree of its own, or lives in tree 0, and the records 0, 2, 4 and so on.
inline Records MakeFile(int count, size_t dataLength, bool ownTree = true)
{
    RecordFile file;
    Records records;
    EXPECT_EQ(ixf_create_default(&file, kPath), kOk);
    ixf_set_commit_mode(&file, kCommitDeferred);
    if (ownTree)
        ixf_add_index(&file, 1, 1);
    for (int n = 0; n < count; ++n) {
        const std::string& data = records[KeyOf(2 * n)] =
            std::string(dataLength, static_cast<char>('a' + n % 26));
        EXPECT_EQ(file.Add(KeyOf(2 * n), data), kOk);
    }
    EXPECT_EQ(ixf_close(&file), kOk);
    return records;
}

// What the recovery and the sequence repair make of the file, whose leaves may be damaged, with the caller's
// rule for keys that the data do not tell.
inline Records Recover(bool damaged = false, const ixf_untold_keys* untold = nullptr)
{
    constexpr char kRecovered[] = "recovered.dat";
    RecordFile file;
    DeleteFile(kRecovered);
    EXPECT_EQ(ixf_create_default(&file, kRecovered), kOk);
    file.untold_keys = untold;
    const int recovered = ixf_recover_header_quiet(kPath, &file, kMachineOrder);
    EXPECT_TRUE(recovered == kOk || (damaged && recovered == kDamagedTree)) << recovered;
    const int repaired = ixf_rebuild_file(kRecovered, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(repaired == kOk || repaired == kEntriesMoved) << repaired;
    EXPECT_EQ(file.Open(kExclusive, kReadAccess, kRecovered), kOk);
    EXPECT_EQ(ixf_check_file_quiet(&file), kOk) << file.check_code;
    return file.All();
}

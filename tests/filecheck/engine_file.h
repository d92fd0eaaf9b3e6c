// A data file opened directly in the record manager, to damage it the way disks and programs do.
#pragma once

#include "datafile/dictionary.h"
#include "recmgr/file_format.h"
#include "recmgr/internal/ixf.h"
#include "tests/support/root.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kn::test {

class EngineFile {
public:
    explicit EngineFile(const char* path) : cb_{}
    {
        EXPECT_EQ(ixf_open_unchecked(&cb_, path, recmgr::kExclusive, recmgr::kUpdateAccess), recmgr::kOk);
    }
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;
    ~EngineFile() { EXPECT_EQ(ixf_close(&cb_), recmgr::kOk); }

    std::string Read(int index, const std::string& key, int32_t number)
    {
        std::string data(16384, '\0');
        if (ixf_find(&cb_, index, key.c_str(), number, data.data(), static_cast<int>(data.size())) !=
            recmgr::kOk)
            return {};
        data.resize(static_cast<size_t>(cb_.length));
        return data;
    }
    void Write(int index, const std::string& key, int32_t number, const std::string& data)
    {
        ASSERT_EQ(ixf_write(&cb_, index, key.c_str(), number, data.data(), static_cast<int>(data.size())),
                  recmgr::kOk);
    }
    void Delete(int index, const std::string& key, int32_t number)
    {
        ASSERT_EQ(ixf_delete(&cb_, index, key.c_str(), number), recmgr::kOk);
    }
    // The dictionary's records.
    std::string Section(int32_t number) { return Read(datafile::kDictionaryIndex, "", number); }
    void PutSection(int32_t number, const std::string& data)
    {
        Write(datafile::kDictionaryIndex, "", number, data);
    }

    ixf_control_block* Block() { return &cb_; }

private:
    ixf_control_block cb_;
};

// Every entry of every index of a record-manager file, by index, key and number, with what a read of it
// gives.
inline std::map<std::string, std::string> EntriesOf(const char* path)
{
    EngineFile file(path);
    ixf_control_block* cb = file.Block();
    std::map<std::string, std::string> entries;
    std::string data(1 << 16, '\0');
    const int size = static_cast<int>(data.size());
    for (int index = 1; index <= recmgr::kLastIndex; ++index)
        for (int result = ixf_first(cb, index, data.data(), size); result >= recmgr::kOk;
             result = ixf_next(cb, index, data.data(), size)) {
            const std::string key = std::to_string(index) + " " + cb->cursors[index].KeyText() + " " +
                                    std::to_string(cb->cursors[index].number);
            entries[key] = std::to_string(result) + ":" + data.substr(0, static_cast<size_t>(cb->length));
        }
    return entries;
}

// A node block of the file, in its image, as the record manager lays it out.
struct NodeAt {
    std::string& image;
    size_t at;

    int Word(size_t offset) const
    {
        int16_t word = 0;
        std::memcpy(&word, image.data() + at + offset, sizeof word);
        return word;
    }
    int32_t Next() const
    {
        int32_t next = 0;
        std::memcpy(&next, image.data() + at + 4, sizeof next);
        return next;
    }
    int Level() const { return Word(12); }
    int Count() const { return Word(14); }
    size_t Entry(int slot) const
    {
        size_t entry = at + 18;
        for (; slot > 0; --slot)
            entry += static_cast<unsigned char>(image[entry]) + 1;
        return entry;
    }
    int FirstIndex() const { return static_cast<unsigned char>(image[Entry(0) + 1]); }
    bool EndsRecords() const { return (image[Entry(Count() - 1) + 2] & 0x80) != 0; }
    int32_t Block() const { return static_cast<int32_t>(at / recmgr::kBlockSize) - 1; }
};

// Changes the first node of the index's tree that `wanted` picks, in the file itself; false when none is.
inline bool ChangeNodeOf(const char* path, int index, const std::function<bool(NodeAt node)>& wanted,
                         const std::function<void(NodeAt node)>& change)
{
    std::string image = Contents(path);
    for (size_t at = 2 * recmgr::kBlockSize; at + recmgr::kBlockSize <= image.size();
         at += recmgr::kBlockSize) {
        const NodeAt node{image, at};
        if (node.Level() >= 0 && node.Count() > 0 && node.FirstIndex() == index && wanted(node)) {
            change(node);
            PutFile(path, image);
            return true;
        }
    }
    return false;
}

} // namespace kn::test

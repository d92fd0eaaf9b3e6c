// An external merge sort. Records gather in a tree, which is written out as a run whenever it has grown too
// big; reading merges the runs and the tree through a heap.
//
// An entry is the text of a record's primary key, padded to its full width, then, of a merged set, the file
// number of the member that holds the record, and then its sort key.
#pragma once

#include "formula/detail/run_file.h"
#include "formula/detail/sort_key.h"

#include <set>

namespace kn::formula {

class RecordSort {
public:
    RecordSort(short handle, const xs_init_def& definition);

    const xs_init_def& Definition() const { return definition_; }
    bool Reading() const { return position_.started; }
    short Percentage() const;

    void Write();
    short Read(short lock);
    void Reset() { position_ = {}; }
    void Save();
    void Restore();

private:
    struct Node {
        std::string entry;
        Bytes record; // none of a merged set, whose members' records may differ
    };
    struct ByKey {
        bool operator()(const Node& a, const Node& b) const { return sort->Compare(a.entry, b.entry) < 0; }
        const RecordSort* sort;
    };
    using Tree = std::multiset<Node, ByKey>;

    // A run's next entry and what follows it.
    struct Head {
        std::string entry;
        RunFile::Run rest;
    };
    // All that reading changes, so that a copy is a saved position.
    struct Position {
        bool started = false;
        Tree::const_iterator node{};
        std::vector<Head> heap;
        int64_t read = 0;
    };

    short OwnRecordType() const;
    int Compare(std::string_view a, std::string_view b) const;
    bool Later(const Head& a, const Head& b) const;
    void WriteRun();
    void StartReading();
    std::string TakeFromRuns();
    short ReadNode(const Node& node, short lock) const;
    short ReadEntry(std::string_view entry, short lock) const;
    short ReadFromMember(std::string_view primary, short member, short lock) const;

    short handle_;
    xs_init_def definition_;
    SortKey key_;
    size_t primaryWidth_ = 0;
    size_t headWidth_ = 0; // the primary key and the member
    size_t bytesPerRecord_ = 0;
    size_t bytesHeld_ = 0;
    int64_t written_ = 0;
    Tree tree_{ByKey{this}};
    RunFile runs_;
    Position position_;
    std::vector<Position> saved_;
};

} // namespace kn::formula

// A cursor's position and record, to return to or to compare with.
#pragma once

#include "datafile/access.h"

#include <memory>

class knioBookmark {
public:
    explicit knioBookmark(knioCursor& cursor, bool unused = false);
    knioBookmark(const knioBookmark&) = delete;
    knioBookmark& operator=(const knioBookmark&) = delete;
    ~knioBookmark() { Discard(); }

    // Marks the record in the buffer.
    void Set();
    // The same, but comparisons still see the values of the last Set.
    void SaveContents();
    knioStatus::Status GoTo() { return RestoreContents(true); }
    knioStatus::Status RestoreContents(bool reposition);

    bool operator==(const knioBookmark& other) const;

private:
    void Discard();

    knioCursor& cursor_;
    short file_;
    short table_;
    short snapshot_ = 0;
    short firstField_;
    std::vector<std::unique_ptr<knData>> values_;
};

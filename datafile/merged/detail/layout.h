// How a merged set's numbers become those of its members.
//
// The merged record types stand at positions from 0, the top one first, and callers name them by the first
// member's numbers. Fields are numbered through the positions. Key k is each member's k-th key that belongs
// to a merged record type.
#pragma once

#include "datafile/knio.h"

#include <optional>
#include <span>
#include <vector>

namespace kn::datafile {

inline constexpr int kTopPosition = 0;

struct FieldPlace {
    int position;
    int offset; // from the record type's first field
};

struct MemberLayout {
    struct RecordType {
        short number;
        xio_rec_def definition;
    };
    struct Key {
        short number;
        xio_key_def definition;
        bool usable = true;
    };

    short Top() const { return types[kTopPosition].number; }
    bool CanUse(int key) const { return key < std::ssize(keys) && keys[key].usable; }
    // 0 when this member's record type ends before that place.
    short Field(FieldPlace place) const;
    std::optional<FieldPlace> PlaceOf(int field) const;

    short file;
    std::vector<RecordType> types; // by position
    std::vector<Key> keys;         // by merged number, the primary key first
};

class MergedLayout {
public:
    // NotAvailable when the record types are not of the first member's kinds.
    short AddMember(short file, std::span<const short> recordTypes);

    const std::vector<MemberLayout>& Members() const { return members_; }
    const MemberLayout& First() const { return members_.front(); }
    int Positions() const { return static_cast<int>(First().types.size()); }
    short KeyCount() const { return keyCount_; }
    bool HasKey(int key) const { return key >= kPrimaryKey && key <= keyCount_; }
    bool AllCanUse(int key) const;

    // A record type of the first member that is not merged stands for the top one.
    std::optional<int> PositionOf(int recordType) const;
    int FieldCount(int position) const { return members_.back().types[position].definition.field_count; }
    std::optional<FieldPlace> PlaceOf(int field) const;
    short NumberOf(FieldPlace place) const;
    // Of a key that the first member can use. The primary key is that of the position.
    std::vector<FieldPlace> KeyFields(int key, int position = kTopPosition) const;

private:
    void CompareKeys(MemberLayout& member);

    std::vector<MemberLayout> members_;
    short recordTypeCount_ = 0;
    short keyCount_ = 0;
};

} // namespace kn::datafile

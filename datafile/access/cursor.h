// A cursor reads and writes one record type in the order of one key, through its columns. Conditions and a
// range set narrow its sequential fetches. Cursors on one record type share the file's buffer and position.
#pragma once

#include "datafile/access/tables.h"

#include <optional>

class knioCursor {
public:
    using Status = knioStatus::Status;

    // Checked compares the record's date and time stamps with the columns bound to them. Without such
    // columns, it always answers ChangedByOther.
    enum UpdateMethod : int32_t { Unchecked = 0, Checked = 1 };
    enum ConditionConnector : int32_t { And = 0, Or = 1 };

    knioCursor(knioDataFile& file, short table, short index = kn::kPrimaryKey)
        : file_(file), table_(table), index_(index)
    {}
    explicit knioCursor(const knioTable& table, short index = kn::kPrimaryKey);
    knioCursor(const knioCursor&) = delete;
    knioCursor& operator=(const knioCursor&) = delete;
    virtual ~knioCursor() = default;

    knioDataFile& File() const { return file_; }
    short TableID() const { return table_; }
    short IndexID() const { return index_; }

    void AttachColumn(const CString& name, knData& value) { columns_.Attach(Number(), name, value); }
    // A field of the buffer that need not be a column. One that the record type lacks is empty.
    void GetColumnData(const CString& name, knData& value) const;
    void SetColumnData(const CString& name, const knData& value);

    virtual Status FetchFirst(bool lock = false);
    virtual Status FetchLast(bool lock = false);
    virtual Status FetchNext(bool lock = false);
    virtual Status FetchCurrent(bool lock = false);
    virtual Status FetchPrev(bool lock = false);
    // These look for the key in the columns. Seeking leaves the columns alone.
    virtual Status FetchEQ(bool lock = false);
    virtual Status FetchGE(bool lock = false);
    virtual Status FetchGT(bool lock = false);
    virtual Status SeekEQ();

    // After DuplicateKey, `failedKey` names the key.
    virtual Status Insert(short* failedKey = nullptr);
    virtual Status Update(short* failedKey = nullptr, UpdateMethod method = Unchecked);
    virtual Status Delete();
    virtual Status Lock();
    virtual Status Unlock();
    // InUse while another user holds the record.
    virtual Status Locked();

    // Buffer and columns get their defaults, or become empty.
    virtual void Initialize();
    virtual void Clear();
    // From the buffer to the columns, and back.
    virtual void Refresh() { columns_.Load(Number()); }
    virtual void SetBuffer() { columns_.Store(Number()); }

    bool AttachmentsExist();
    void ClearFileBuffers() { file_.ClearBuffers(); }

    // Conditions are joined from the left, without precedence. The first flag serves as both of those of
    // xc_meets_conditions.
    void AttachCondition(short conditions, bool flag = false, bool unused = false,
                         ConditionConnector connector = And);
    // 0 detaches all.
    void DetachCondition(short conditions = 0);
    void AttachRange(short ranges) { ranges_ = ranges; }
    void DetachRange() { ranges_ = 0; }

private:
    enum class Direction { Forward, Backward };
    struct Condition {
        short set;
        bool flag;
        ConditionConnector connector;
    };

    short Number() const { return file_.FileNum(); }
    Status Deliver(short status);
    Status Filter(short status, Direction direction, bool lock);
    short Step(Direction direction) const;
    short JumpToRange(Direction direction) const;
    bool MeetsConditions() const;
    const std::vector<short>& StampFields();
    Status CheckStamps();
    Status AfterWrite(short status);

    knioDataFile& file_;
    short table_;
    short index_;
    short ranges_ = 0;
    kn::datafile::Columns columns_;
    std::vector<Condition> conditions_;
    std::optional<std::vector<short>> stampFields_;
};

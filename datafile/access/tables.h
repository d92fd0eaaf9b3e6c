// Columns: typed values that are bound to fields by name, and the record types and headers that hold them.
// The file and the values stay their owners', and must outlive what they are bound to.
#pragma once

#include "base/values/data.h"
#include "datafile/access/files.h"

#include <vector>

class knioCursor;

namespace kn::datafile {

// Between a typed value and a field's buffer.
void LoadValue(short file, short field, knData& value);
void StoreValue(short file, short field, const knData& value);

class Columns {
public:
    struct Column {
        short field;
        CString name;
        knData* value;
    };

    // Fatal for a name that no field has.
    void Attach(short file, const CString& name, knData& value);
    void Load(short file) const;
    void Store(short file) const;
    // Null when nothing is bound to it.
    knData* ValueOf(short field) const;
    const std::vector<Column>& All() const { return columns_; }

private:
    std::vector<Column> columns_;
};

} // namespace kn::datafile

class knioDataTable {
public:
    knioDataTable(knioDataFile& file, short table) : file_(file), table_(table) {}
    knioDataTable(const knioDataTable&) = delete;
    knioDataTable& operator=(const knioDataTable&) = delete;
    virtual ~knioDataTable() = default;

    virtual short TableID() const = 0;
    knioDataFile& File() const { return file_; }
    void AttachColumn(const CString& name, knData& value) { columns_.Attach(file_.FileNum(), name, value); }

protected:
    knioDataFile& file_;
    short table_;
    kn::datafile::Columns columns_;
};

// A record type, with the columns that its cursors share.
class knioTable : public knioDataTable {
public:
    using knioDataTable::knioDataTable;

    short TableID() const override { return table_; }
    void AttachCursor(knioCursor& cursor) const;
};

class knioHeader : public knioDataTable {
public:
    using knioDataTable::knioDataTable;
    ~knioHeader() override;

    short TableID() const override { return table_; }
    // With lock, the header is held until Update or the end of this object.
    knioStatus::Status Get(bool lock = false);
    knioStatus::Status Update();

private:
    bool held_ = false;
};

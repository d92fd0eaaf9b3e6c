// The data-access classes: objects that own or describe an open data file, columns bound to its fields,
// cursors over a record type, and a record's attachments.
//
// In this order: status; files; columns, record types and headers; cursors; attachments.
#pragma once

#include "base/values.h"
#include "base/version.h"
#include "datafile/definitions.h"
#include "datafile/status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// --- Status ------------------------------------------------------------------------------------------------
// What the data-access classes answer, and how it corresponds to the kn::Status of the xio_ calls.

class knioStatus {
public:
    enum Status : int32_t {
        Ok = 0,
        IoError = 1, // also every status that has no counterpart here
        DriveNotAvailable = 2,
        FileNotFound = 3,
        FileExists = 4,
        NoRoom = 7,
        WriteProtected = 8,
        InUse = 9,
        AtStart = 11,
        AtEnd = 12,
        NotFound = 13,
        DuplicateKey = 13,
        WrongPassword = 14,
        Cancelled = 15,
        Corrupt = 16,
        Incompatible = 17,
        NoAccess = 18,
        TooManyFiles = 19,
        ChangedByOther = 20, // since the cursor read the record
    };

    knioStatus(Status status = Ok) : status_(status) {}
    operator Status() const { return status_; }

    static constexpr Status ConvertToKnio(short status)
    {
        if (status < kn::Status::Ok || status > kn::Status::TooManyFiles)
            return IoError;
        return static_cast<Status>(status < kn::Status::NoRoom ? status : status + kShift);
    }

    static constexpr short ConvertToXio(Status status)
    {
        if (status < Ok || status > TooManyFiles)
            return kn::Status::IoError;
        if (status > FileExists && status < NoRoom)
            return kn::Status::NotFound;
        return static_cast<short>(status < NoRoom ? status : status - kShift);
    }

private:
    static constexpr int kShift = +NoRoom - kn::Status::NoRoom;

    Status status_;
};

// --- Files -------------------------------------------------------------------------------------------------
// Objects that own an open data file or dictionary, borrow one, describe one or name one.

// Every operation keeps its answer as IOStatus. Opening closes the file that was open before.
class knioFile {
public:
    enum OpenMode : int32_t { ReadWrite = 0, ReadOnly = 1 };
    enum ShareMode : int32_t { Shared = 0, Exclusive = 1, DenyWrite = 2 };

    knioFile(const knioFile&) = delete;
    knioFile& operator=(const knioFile&) = delete;
    virtual ~knioFile() { knioFile::Close(); }

    virtual knioStatus::Status Open(const CString& path) = 0;
    virtual void Close();

    knioStatus::Status IOStatus() const { return status_; }
    // 0 without a file.
    short FileNum() const { return file_; }

protected:
    explicit knioFile(OpenMode openMode = ReadWrite, ShareMode shareMode = Shared)
        : readOnly_(openMode == ReadOnly),
          share_(shareMode == Exclusive || shareMode == DenyWrite ? shareMode : Shared)
    {}

    knioStatus::Status Answer(short status) { return status_ = knioStatus::ConvertToKnio(status); }
    knioStatus::Status Take(short status, short file);

    short file_ = 0;
    short readOnly_;
    short share_;

private:
    knioStatus::Status status_ = knioStatus::FileNotFound;
};

class knioDictFile : public knioFile {
public:
    knioDictFile(const CString& path, OpenMode openMode = ReadOnly, ShareMode shareMode = Shared);
    explicit knioDictFile(OpenMode openMode = ReadOnly, ShareMode shareMode = Shared)
        : knioFile(openMode, shareMode)
    {}

    knioStatus::Status Open(const CString& path) override;
};

class knioDataFile : public knioFile {
public:
    // Macros and the file chooser know the file by its id.
    knioDataFile(const CString& path, OpenMode openMode = ReadWrite, ShareMode shareMode = Shared,
                 short fileId = 0);
    explicit knioDataFile(OpenMode openMode = ReadWrite, ShareMode shareMode = Shared, short fileId = 0)
        : knioFile(openMode, shareMode), fileId_(fileId)
    {}
    // Takes over an open file, and will close it.
    knioDataFile(short file, short fileId);

    // Gives no password: a file that has one needs PromptedOpen.
    knioStatus::Status Open(const CString& path) override;
    virtual knioStatus::Status Create(const CString& path, const CString& dictionary);
    // Lets the user choose the file. The text is not used.
    virtual knioStatus::Status PromptedOpen(const CString& fileAbbr, short task, const CString& text,
                                            short fileCode, bool create, bool required);
    // Deletes the file. The object has none afterwards, whatever the status.
    virtual knioStatus::Status Remove();

    knioStatus::Status BeginTransaction();
    knioStatus::Status EndTransaction();
    knioStatus::Status SetSecurityID(const CString& id);
    knioStatus::Status SetFileCode(unsigned short code);
    void ClearBuffers();
    short FileID() const { return fileId_; }

private:
    short fileId_;
};

// Somebody else's open file. It is never closed, replaced or removed through this.
class knioDataFileReference : public knioDataFile {
public:
    explicit knioDataFileReference(short file);
    knioDataFileReference(const knioDataFile& file) : knioDataFileReference(file.FileNum()) {}
    knioDataFileReference(const knioDataFileReference& other) : knioDataFileReference(other.FileNum()) {}
    ~knioDataFileReference() override { file_ = 0; }

    void Close() override { file_ = 0; }
    knioStatus::Status Open(const CString&) override { return knioStatus::IoError; }
    knioStatus::Status Create(const CString&, const CString&) override { return knioStatus::IoError; }
    knioStatus::Status Remove() override { return knioStatus::IoError; }
};

// A file's description as it was when this was made. Empty for file 0.
class knioFileInfo {
public:
    explicit knioFileInfo(const knioFile& file) : knioFileInfo(file.FileNum()) {}
    explicit knioFileInfo(unsigned short file);
    virtual ~knioFileInfo() = default;

    CString Description() const { return definition_.description; }
    knVersion Version() const { return definition_.version; }
    CString ApplAbbr() const { return definition_.application; }
    CString FileAbbr() const;
    CString FileName() const { return definition_.path; }
    unsigned short FileCode() const { return definition_.file_code; }
    short NumHeaders() const { return definition_.headers; }
    short NumTables() const { return definition_.record_types; }
    short NumAltIndexes() const { return definition_.keys; }
    short CountryCode() const { return definition_.code_word; }

private:
    xio_file_def definition_{};
};

// Names a data file by its path, or by its kind and file code. Code 0 stands for any.
class knioFileSpec {
public:
    knioFileSpec(const CString& fileAbbr, short fileCode, short fileId = 0)
        : abbreviation_(fileAbbr), fileCode_(fileCode), fileId_(fileId)
    {}
    explicit knioFileSpec(const CString& path) : path_(path) {}

    bool operator==(const knioFileSpec&) const = default;
    bool IsMatchingFile(const knioDataFile& file) const;

    const CString& FileAbbr() const { return abbreviation_; }
    const CString& Path() const { return path_; }
    short FileCode() const { return fileCode_; }
    short FileID() const { return fileId_; }

private:
    CString abbreviation_;
    CString path_;
    short fileCode_ = 0;
    short fileId_ = 0;
};

// --- Columns, record types and headers ---------------------------------------------------------------------
// Columns: typed values that are bound to fields by name, and the record types and headers that hold them.
// The file and the values stay their owners', and must outlive what they are bound to.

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
    // Writes every attached column over the header as it stands now. After a Get without lock, that is also
    // over what another user stored in those columns meanwhile: get with lock to keep it.
    knioStatus::Status Update();

private:
    bool held_ = false;
};

// --- Cursors -----------------------------------------------------------------------------------------------
// A cursor reads and writes one record type in the order of one key, through its columns. Conditions and a
// range set narrow its sequential fetches. Cursors on one record type share the file's buffer and position.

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
    // `heldAlready`: the record at hand was read with the lock.
    Status Filter(short status, Direction direction, bool lock, bool heldAlready = false);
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

// --- Attachments -------------------------------------------------------------------------------------------
// A record's notes and linked files in memory, between fetching and writing them. NotFound means that the
// record has none.

class knDropTarget;

// The record is the one in the cursor's columns or, without a cursor, the one in the file's buffer.
class knioAttachmentBase {
public:
    knioAttachmentBase(short file, short recordType) : file_(file), recordType_(recordType) {}
    knioAttachmentBase(const knioDataFileReference& file, short recordType)
        : knioAttachmentBase(file.FileNum(), recordType)
    {}
    explicit knioAttachmentBase(knioCursor& cursor)
        : file_(cursor.File().FileNum()), recordType_(cursor.TableID()), cursor_(&cursor)
    {}
    virtual ~knioAttachmentBase() = default;

    virtual bool Find() = 0;
    virtual knioStatus::Status Fetch(bool lock = false) = 0;
    virtual knioStatus::Status Delete() = 0;
    // Writing nothing deletes what was stored.
    virtual knioStatus::Status Write() = 0;
    virtual void Clear() = 0;
    // Releases the file's buffer and the lock.
    virtual void Free() = 0;

    short FileNum() const { return file_; }
    short RecNum() const { return recordType_; }

protected:
    // Does the work with the record's key in the buffer, and leaves the buffer as it was.
    knioStatus::Status OnRecord(const std::function<short()>& work) const;

    short file_;
    short recordType_;

private:
    knioCursor* cursor_ = nullptr;
};

class knioNotes : public knioAttachmentBase {
public:
    using knioAttachmentBase::knioAttachmentBase;

    bool Find() override;
    knioStatus::Status Fetch(bool lock = false) override;
    knioStatus::Status Delete() override;
    knioStatus::Status Write() override;
    void Clear() override { text_ = ""; }
    void Free() override;

    const CString& Text() const { return text_; }
    void SetText(const CString& text) { text_ = text; }
    void SetNotes(const knioNotes& other) { text_ = other.text_; }
    void Append(const CString& text) { text_ += text; }
    void Append(const knioNotes& other) { Append(other.text_); }
    bool operator==(const knioNotes& other) const { return text_ == other.text_; }

private:
    CString text_;
};

// The records of a merged set show none.
class knioFileLinks : public knioAttachmentBase {
public:
    using knioAttachmentBase::knioAttachmentBase;

    bool Find() override;
    knioStatus::Status Fetch(bool lock = false) override;
    knioStatus::Status Delete() override;
    knioStatus::Status Write() override;
    void Clear() override { paths_.clear(); }
    void Free() override;

    short NumLinks() const { return static_cast<short>(paths_.size()); }
    // From 1; fatal beyond the list.
    CString LinkName(short number) const;
    // In its universal form, unless it is there already.
    void Append(const CString& path);
    void Append(const knioFileLinks& other);
    void SetLinks(const knioFileLinks& other) { paths_ = other.paths_; }
    bool operator==(const knioFileLinks& other) const { return paths_ == other.paths_; }

private:
    std::vector<CString> paths_;
};

// Both together.
class knioAttachments {
public:
    knioAttachments(short file, short recordType) : notes_(file, recordType), links_(file, recordType) {}
    knioAttachments(const knioDataFileReference& file, short recordType)
        : knioAttachments(file.FileNum(), recordType)
    {}
    explicit knioAttachments(knioCursor& cursor) : notes_(cursor), links_(cursor) {}
    virtual ~knioAttachments() = default;

    bool Find() { return notes_.Find() || links_.Find(); }
    // The lock is that of the notes.
    knioStatus::Status Fetch(bool lock = false);
    knioStatus::Status Delete();
    knioStatus::Status Write();
    void Clear();
    void Free();

    void Append(const knioAttachments& other);
    void SetAttachments(const knioAttachments& other);
    // Dropped files become links, and dropped text goes to the notes. Nothing is written.
    void HandleDrop(const knDropTarget& drop);
    bool IsNull() const { return notes_.Text().IsEmpty() && links_.NumLinks() == 0; }
    bool operator==(const knioAttachments& other) const
    {
        return notes_ == other.notes_ && links_ == other.links_;
    }

    knioNotes& Notes() { return notes_; }
    const knioNotes& Notes() const { return notes_; }
    knioFileLinks& FileLinks() { return links_; }
    const knioFileLinks& FileLinks() const { return links_; }
    short FileNum() const { return notes_.FileNum(); }
    short RecNum() const { return notes_.RecNum(); }
    knioStatus::Status Status() const { return status_; }

    // The company's folder for linked files, ending in a backslash, and its kind among the file locations.
    static CString DefaultFolder();
    static CString CTL_ABBR() { return "~AT"; }

private:
    knioNotes notes_;
    knioFileLinks links_;
    knioStatus::Status status_ = knioStatus::Ok;
};

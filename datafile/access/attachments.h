// A record's notes and linked files in memory, between fetching and writing them. NotFound means that the
// record has none.
#pragma once

#include "datafile/access/cursor.h"

#include <functional>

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

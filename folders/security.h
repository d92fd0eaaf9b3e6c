// Security: who is working and what they may do, the operator file and the applications' security files with
// their stored form, Security Setup, and the conversion of older security files.
//
// In this order: scrambling; the stored form; the index of a security file; the operator; granted options;
// allowed options; entries; security files; the operator file; the login; rights; choosing a group or
// operator; Security Setup; older security files.
#pragma once

#include "platform/sys/files.h"
#include "platform/sys/text.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

// --- Scrambling --------------------------------------------------------------------------------------------
// Keeps stored names and passwords from being read at a glance. This is scrambling, not encryption:
// it has no key, and only the permissions of a file protect what is in it.
//
// Both work in place on a zero-terminated text, keep its length and never make a zero byte.

void xs_encrypt(char* text);
void xs_decrypt(char* text);

// --- The stored form ---------------------------------------------------------------------------------------
// The stored form of everything in a security file: little-endian numbers and scrambled texts.

// One entry's stored form, read through a kn::ByteReader or written through a kn::ByteWriter. Going past
// its capacity is fatal.
class SecIOBuffer {
public:
    static constexpr size_t kMaxCapacity = 32767;

    // For writing.
    explicit SecIOBuffer(size_t capacity);
    // For reading; the bytes must outlive it.
    explicit SecIOBuffer(kn::ByteView bytes);

    void PutShort(int16_t value) { Put<int16_t>(value); }
    void PutLong(int32_t value) { Put<int32_t>(value); }
    void PutText(const CString& text);
    int16_t GetShort() { return Get<int16_t>(); }
    int32_t GetLong() { return Get<int32_t>(); }
    CString GetText();
    // Passes over reserved bytes, which are zero when written.
    void Pad(size_t count);

    kn::ByteView Written() const { return writer_.View(); }

private:
    template <kn::Storable T>
    void Put(T value)
    {
        writer_.Write<T>(value);
        CheckFit();
    }
    template <kn::Storable T>
    T Get()
    {
        const T value = reader_.Read<T>();
        CheckFit();
        return value;
    }
    void CheckFit() const;

    size_t capacity_;
    bool reading_;
    kn::ByteReader reader_;
    kn::ByteWriter writer_;
};

class SecIOBufferableObject {
public:
    virtual ~SecIOBufferableObject() = default;

    virtual void Read(SecIOBuffer& buffer) = 0;
    virtual void Write(SecIOBuffer& buffer) const = 0;
    // The bytes that Write produces.
    virtual size_t Size() const = 0;
};

inline SecIOBuffer& operator<<(SecIOBuffer& buffer, const SecIOBufferableObject& object)
{
    object.Write(buffer);
    return buffer;
}

inline SecIOBuffer& operator>>(SecIOBuffer& buffer, SecIOBufferableObject& object)
{
    object.Read(buffer);
    return buffer;
}

namespace kn {

// Tells that stored bytes were altered. It has no key: it guards against damage and meddling, not forgery.
// Files on disk depend on its numbers.
class Checksum {
public:
    Checksum& Add(int number) { return AddByte(number & 0xFF).AddByte(number >> 8 & 0xFF); }
    Checksum& Add(const CString& text)
    {
        for (const char c : text.str())
            AddByte(static_cast<uint8_t>(c));
        return AddByte(0);
    }

    int32_t Value() const { return static_cast<int32_t>(value_); }

private:
    Checksum& AddByte(uint32_t byte)
    {
        value_ = (value_ ^ byte) * 16777619u;
        return *this;
    }

    uint32_t value_ = 2166136261u;
};

} // namespace kn

// --- The index of a security file --------------------------------------------------------------------------
// What follows the header in both kinds of security file: an index of two lists of names, and then the
// bodies, packed in the same order. docs/security.md has the layout.

struct SecFileIndex {
    using List = std::map<CString, kn::Bytes>;

    // None when it does not have those counts, or a body lies outside the file.
    static std::optional<SecFileIndex> Decode(kn::ByteView file, size_t headerSize, int operatorCount,
                                              int groupCount);
    // Appends to the header. An index or a body that is too large is fatal.
    void Encode(kn::ByteWriter& file) const;

    bool IsEmpty() const { return operators.empty() && groups.empty(); }

    List operators;
    List groups;
};

// --- The operator ------------------------------------------------------------------------------------------
// Who is working. A process has one current operator, set by the login and used on the primary thread.

namespace kn {

struct AccessLevel {
    enum : short {
        None = 0, // nobody is logged in
        Unrestricted = 1,
        ByGroups = 2,     // may use what the operator's groups may
        ByOwnOptions = 3, // may use what was granted to the operator
    };
};

inline constexpr int kLongestSecurityName = 20;
inline constexpr int kLongestPassword = 8;
inline constexpr int kLongestSecurityDescription = 30;

} // namespace kn

struct xs_oper_def {
    char id[kn::kLongestSecurityName + 1] = {}; // empty while the system has no operators
    char password[kn::kLongestPassword + 1] = {};
    char description[kn::kLongestSecurityDescription + 1] = {};
    short level = kn::AccessLevel::None;
    std::vector<CString> groups;
};

void xs_get_oper_def(xs_oper_def* definition);
void xs_set_oper_def(const xs_oper_def* definition);
void xs_reset_oper_def();

// Whether the current operator may use something that is restricted to the operator or group of that name.
// No name restricts nothing.
short xs_access_allowed(const char* name);

namespace kn {

const xs_oper_def& CurrentOperator();
// Whether the operator's options have to be consulted at all.
bool RestrictionsApply();
// For a program that logs nobody in while the company has operators: until somebody does, it may use no task
// that is secured, in the foreground or in a background step.
void HoldNoOperator();

} // namespace kn

// --- Granted options ---------------------------------------------------------------------------------------
// Sets of granted options. An option is a command's id or, for a task that the user names, a text.

// In the order of adding, without repeats. A stored list that was altered reads back empty.
template <class Value>
class OptionTemplate : public SecIOBufferableObject {
public:
    const std::vector<Value>& Values() const { return values_; }
    bool Contains(const Value& value) const { return std::ranges::find(values_, value) != values_.end(); }
    void Add(const Value& value);
    void Remove(const Value& value) { std::erase(values_, value); }
    void Clear() { values_.clear(); }

    void Read(SecIOBuffer& buffer) override;
    void Write(SecIOBuffer& buffer) const override;
    size_t Size() const override;
    int32_t CheckValue() const;

private:
    std::vector<Value> values_;
};

using FixedTaskOptions = OptionTemplate<unsigned short>;
using VariableTaskOptions = OptionTemplate<CString>;
extern template class OptionTemplate<unsigned short>;
extern template class OptionTemplate<CString>;

class SecurityOptions : public SecIOBufferableObject {
public:
    const FixedTaskOptions& Ids() const { return ids_; }
    bool HasOption(unsigned short id) const { return ids_.Contains(id); }
    void AddOption(unsigned short id) { ids_.Add(id); }
    void RemoveOption(unsigned short id) { ids_.Remove(id); }

    const VariableTaskOptions& Texts() const { return texts_; }
    bool HasVariableOption(const CString& text) const { return texts_.Contains(text); }
    void AddVariableOption(const CString& text) { texts_.Add(text); }
    void RemoveVariableOption(const CString& text) { texts_.Remove(text); }

    void Clear() { *this = {}; }
    void Merge(const SecurityOptions& other);

    void Read(SecIOBuffer& buffer) override { buffer >> ids_ >> texts_; }
    void Write(SecIOBuffer& buffer) const override { buffer << ids_ << texts_; }
    size_t Size() const override { return ids_.Size() + texts_.Size(); }

private:
    FixedTaskOptions ids_;
    VariableTaskOptions texts_;
};

// --- Allowed options ---------------------------------------------------------------------------------------
// The options of the current operator in one application, and the rule that says what they allow.

class knTask;

// The option of a task that the user names: task 3025, called Aged List, has "3000,Aged List".
class SecVarTaskID {
public:
    SecVarTaskID(unsigned short id, const CString& name);
    explicit SecVarTaskID(knTask* task);

    const CString& Text() const { return text_; }

private:
    CString text_;
};

class knSecurityOptions {
public:
    // Whether restrictions apply at all is for the caller to know.
    bool IsAllowed(unsigned short id) const;
    bool IsVariableAllowed(const CString& text) const;

    const CString& Abbr() const { return abbreviation_; }
    void SetAbbr(const CString& abbreviation) { abbreviation_ = abbreviation; }
    const SecurityOptions& ApplicationOptions() const { return application_; }
    const SecurityOptions& CommonOptions() const { return common_; }
    void SetApplicationOptions(const SecurityOptions& options) { application_ = options; }
    void SetCommonOptions(const SecurityOptions& options) { common_ = options; }
    void MergeApplicationOptions(const SecurityOptions& options) { application_.Merge(options); }
    void MergeCommonOptions(const SecurityOptions& options) { common_.Merge(options); }
    void Clear() { application_ = common_ = {}; }

private:
    CString abbreviation_;
    SecurityOptions application_;
    SecurityOptions common_;
};

// From the security files. No application means the running one.
void xs_load_options(const char* application, knSecurityOptions& options);

namespace kn {

// An option's id is its group times this, plus its number.
inline constexpr int kOptionsPerGroup = 1000;
inline constexpr unsigned short kOperatorSecurityTask = 7310;

// Those of the running application, as they were at the login.
knSecurityOptions& LoadedOptions();

} // namespace kn

// --- Entries -----------------------------------------------------------------------------------------------
// What the security files hold: operators and groups with the options that are common to all applications,
// and the options that each of them has in one application. A text that is too long is fatal.

// A name, which is the entry's key in its file, and options.
class SecurityEntry : public SecIOBufferableObject {
public:
    explicit SecurityEntry(const CString& name = {}) { SetName(name); }

    const CString& Name() const { return name_; }
    void SetName(const CString& name);

    const SecurityOptions& Options() const { return options_; }
    SecurityOptions& Options() { return options_; }
    void SetOptions(const SecurityOptions& options) { options_ = options; }
    void ClearOptions() { options_.Clear(); }
    bool HasOption(unsigned short id) const { return options_.HasOption(id); }
    void AddOption(unsigned short id) { options_.AddOption(id); }
    bool HasVariableOption(const CString& text) const { return options_.HasVariableOption(text); }
    void AddVariableOption(const CString& text) { options_.AddVariableOption(text); }
    void RemoveVariableOption(const CString& text) { options_.RemoveVariableOption(text); }

    // Every stored entry ends with its options, perhaps a check value, and this many reserved bytes.
    static constexpr size_t kReserved = 16;

private:
    CString name_;
    SecurityOptions options_;
};

class SecFileEntry : public SecurityEntry {
public:
    using SecurityEntry::SecurityEntry;

    void Read(SecIOBuffer& buffer) override { (buffer >> Options()).Pad(kReserved); }
    void Write(SecIOBuffer& buffer) const override { (buffer << Options()).Pad(kReserved); }
    size_t Size() const override { return Options().Size() + kReserved; }
};

class OperatorOptions : public SecFileEntry {
public:
    using SecFileEntry::SecFileEntry;
};

class GroupOptions : public SecFileEntry {
public:
    using SecFileEntry::SecFileEntry;
};

class OprFileEntry : public SecurityEntry {
public:
    using SecurityEntry::SecurityEntry;

    const CString& Description() const { return description_; }
    void SetDescription(const CString& description);

    // Covers the name too, so that a body cannot be given to another. The options have their own.
    virtual int32_t CheckValue() const = 0;
    bool CheckValueValid() const { return CheckValue() == storedCheck_; }
    virtual void Clear() = 0;

protected:
    // What follows the parts in which operators and groups differ.
    void ReadTail(SecIOBuffer& buffer);
    void WriteTail(SecIOBuffer& buffer) const;
    // The tail and the description.
    size_t CommonSize() const;
    kn::Checksum CommonCheck() const { return kn::Checksum().Add(Name()).Add(description_); }

    CString description_;

private:
    int32_t storedCheck_ = 0;
};

class SecurityOperator : public OprFileEntry {
public:
    using OprFileEntry::OprFileEntry;

    const CString& Password() const { return password_; }
    // Never empty.
    void SetPassword(const CString& password);
    short Level() const { return level_; }
    void SetLevel(short level) { level_ = level; }

    void Read(SecIOBuffer& buffer) override;
    void Write(SecIOBuffer& buffer) const override;
    size_t Size() const override;
    int32_t CheckValue() const override { return CommonCheck().Add(password_).Add(level_).Value(); }
    void Clear() override { *this = SecurityOperator(); }

private:
    CString password_;
    short level_ = kn::AccessLevel::ByGroups;
};

class SecurityGroup : public OprFileEntry {
public:
    using OprFileEntry::OprFileEntry;

    const std::vector<CString>& Members() const { return members_; }
    int MemberCount() const { return static_cast<int>(members_.size()); }
    bool HasMember(const CString& id) const { return std::ranges::find(members_, id) != members_.end(); }
    void AddMember(const CString& id);
    void RemoveMember(const CString& id) { std::erase(members_, id); }
    void ClearMembers() { members_.clear(); }

    void Read(SecIOBuffer& buffer) override;
    void Write(SecIOBuffer& buffer) const override;
    size_t Size() const override;
    int32_t CheckValue() const override;
    void Clear() override { *this = SecurityGroup(); }

private:
    std::vector<CString> members_;
};

// --- Security files ----------------------------------------------------------------------------------------
// What the operator file and the applications' security files have in common.
//
// Several processes have them open. Each operation locks the file's first byte and reads the file anew, so
// none works from a stale index. A change that cannot be written is reported, and leaves the file as it was.

class SecurityFile {
public:
    SecurityFile() = default;
    SecurityFile(const SecurityFile&) = delete;
    virtual ~SecurityFile() = default;

    bool IsOpen() const { return bool(file_); }

    // Counted. Hold it to read and write an entry without another process coming between.
    void Lock();
    void Unlock();

    class ScopedLock {
    public:
        explicit ScopedLock(SecurityFile& file) : file_(file) { file_.Lock(); }
        ScopedLock(const ScopedLock&) = delete;
        ~ScopedLock() { file_.Unlock(); }

    private:
        SecurityFile& file_;
    };

    // In the order of their bytes.
    std::vector<CString> OperatorNames() { return Names(&SecFileIndex::operators); }
    std::vector<CString> GroupNames() { return Names(&SecFileIndex::groups); }

protected:
    using ListMember = SecFileIndex::List SecFileIndex::*;
    static constexpr std::string_view kVersion = "4.0";
    static constexpr size_t kVersionWidth = 9;
    static constexpr size_t kHeaderReserved = 12;

    // Waits a moment for a file that is in use. One that it makes is the group's, or, beside the file at
    // `model` whose place it is to take, has that file's access.
    bool OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                  const std::string& model = {});
    void CloseFile();

    virtual std::optional<SecFileIndex> Decode(kn::ByteView file) const = 0;
    virtual void WriteHeader(kn::ByteWriter& file, const SecFileIndex& index) const = 0;
    static int32_t HeaderCheck(size_t operators, size_t groups);

    // None when the file cannot be read or is damaged.
    std::optional<SecFileIndex> Load();
    // The same for the operations of an open file.
    virtual std::optional<SecFileIndex> Reload() { return Load(); }
    bool Change(const std::function<void(SecFileIndex&)>& change);
    bool Save(const SecFileIndex& index);

    std::vector<CString> Names(ListMember list);
    bool ReadEntry(ListMember list, SecurityEntry& entry);
    bool WriteEntry(ListMember list, const SecurityEntry& entry);
    bool DeleteEntry(ListMember list, const CString& name);
    static kn::Bytes BodyOf(const SecurityEntry& entry);

    kn::File file_;
    std::string path_;

private:
    int lockCount_ = 0;
};

// --- The operator file -------------------------------------------------------------------------------------
// "kn.opr" in the security folder: every operator and every group. An entry that was altered is fatal, and
// so is a file that is damaged while it is open: damage must never read as "there are no operators".

class OprFile : public SecurityFile {
public:
    enum Mode : short { Update = 1, Read = 2 }; // one updater at a time, and any number of readers

    ~OprFile() override { Close(); }

    // Never creates the file. With `report`, any failure is fatal but a file in use in the foreground.
    bool Open(short mode, bool report);
    // Makes the file of a system without operators, and leaves it open for update. Fails when one exists.
    // Under another name of the security folder, it is one to put in the place of kn.opr once it is whole.
    bool Create(std::string_view name = "kn.opr");
    void Close() { CloseFile(); }

    int OperatorCount() { return static_cast<int>(OperatorNames().size()); }
    bool OperatorExists(const CString& name) { return Exists(&SecFileIndex::operators, name); }
    // By the entry's name.
    bool ReadOperator(SecurityOperator& entry)
    {
        return ReadChecked(&SecFileIndex::operators, entry, entry.Name());
    }
    bool FirstOperator(SecurityOperator& entry) { return operatorWalk_.reset(), NextOperator(entry); }
    bool NextOperator(SecurityOperator& entry)
    {
        return Step(&SecFileIndex::operators, operatorWalk_, entry);
    }
    bool WriteOperator(const SecurityOperator& entry) { return WriteEntry(&SecFileIndex::operators, entry); }
    // Also takes it out of every group.
    bool DeleteOperator(const CString& name);

    int GroupCount() { return static_cast<int>(GroupNames().size()); }
    bool GroupExists(const CString& name) { return Exists(&SecFileIndex::groups, name); }
    bool ReadGroup(SecurityGroup& entry) { return ReadChecked(&SecFileIndex::groups, entry, entry.Name()); }
    bool FirstGroup(SecurityGroup& entry) { return groupWalk_.reset(), NextGroup(entry); }
    bool NextGroup(SecurityGroup& entry) { return Step(&SecFileIndex::groups, groupWalk_, entry); }
    bool WriteGroup(const SecurityGroup& entry) { return WriteEntry(&SecFileIndex::groups, entry); }
    bool DeleteGroup(const CString& name) { return DeleteEntry(&SecFileIndex::groups, name); }

private:
    // The name that a walk gave last.
    using Walk = std::optional<CString>;

    std::optional<SecFileIndex> Decode(kn::ByteView file) const override;
    void WriteHeader(kn::ByteWriter& file, const SecFileIndex& index) const override;
    std::optional<SecFileIndex> Reload() override;

    bool OpenAt(const std::string& path, short mode, bool report);
    void ReportUnopened(bool report) const;
    bool CheckContents(bool report);
    bool Exists(ListMember list, const CString& name);
    bool ReadChecked(ListMember list, OprFileEntry& entry, CString name);
    bool Step(ListMember list, Walk& walk, OprFileEntry& entry);

    Walk operatorWalk_;
    Walk groupWalk_;
};

// --- The login ---------------------------------------------------------------------------------------------
// Finding out who is working: by the login window or, in a child process, from what its parent hands over.

// At start-up, with the command line. Answers 1 when the program may go on: somebody is logged in, or there
// are no operators. A child process with a wrong id or password is aborted.
short xs_ask_operator(short argc, char** argv);
// For a program that is exempt from the login. With operators in force it holds none, and is allowed no
// secured task; a file that cannot be read counts as having them.
void xs_skip_login();
// These three fill the record, and answer 1 on success.
short xs_login_panel(xs_oper_def* record);
// Of the operator in the record. It succeeds even when the new password cannot be stored.
short xs_change_password(short screenFile, xs_oper_def* record);
// For a program that names its operator and takes the password from elsewhere: 1 with the record filled
// when they match. A refusal is logged, as every refused login is, and answered only after a pause.
short xs_verify_operator(const char* id, const char* password, xs_oper_def* record);
// Also logs the current operator out.
short xs_find_operator(const char* id, xs_oper_def* record);
// Without a password, and without loading options.
void xs_make_operator_current(const char* id);

// --- Rights ------------------------------------------------------------------------------------------------
// What the operator who is logged in may do, and how others are given rights. While nobody is logged in,
// everything is allowed.

class knTask;
class OprFile;
class SecurityGroup;

// 1 when allowed. An option is an id, which is group * 1000 + option, or the text of a SecVarTaskID. No
// application means the running one; the options of another are read from the files each time.
short xs_option_allowed(unsigned short id, const char* application);
short xs_option_allowed(short group, short option, const char* application);
short xs_option_allowed(const CString& text, const char* application);
bool xs_check_option(unsigned short id, const char* application);
bool xs_check_variable_option(const CString& text, const char* application);
// Whether there is anything that the operator might not be allowed.
short xs_operator_restricted();

namespace kn {

// The library asks for rights of its own application too, such as that of upgrading an old data file as it
// is opened. They are given and taken in Security Setup with the tasks of every application.
inline constexpr char kLibraryApplication[] = "KN";
inline constexpr unsigned short kUpgradeFilesRight = 7002;

struct Grant {
    enum : short { Done = 0, FileUnavailable = 3, NoSuchName = 11 };
};

} // namespace kn

// To an operator or a group, from the next login on; these answer a kn::Grant. No application makes it an
// option that is common to all.
short xs_secure_option(const char* application, const char* name, unsigned short id);
short xs_secure_option(const char* application, unsigned short task, const char* name,
                       const char* variableName);
short xs_grant_option(const char* application, const char* name, unsigned short id);
short xs_grant_variable_option(const char* application, const char* name, const CString& text);
// An operator who has options only through groups is granted them through a group of which it is the only
// member. This finds or makes it; false when it cannot be written.
bool xs_find_inquiry_group(OprFile& file, const CString& id, SecurityGroup& group);

// Moves the rights of a task with a variable id to a new name; an empty name removes them.
void xs_update_task_security_id(knTask* task, const char* newName);

// --- Choosing a group or operator --------------------------------------------------------------------------
// Letting the user choose the group or operator to which something is restricted.

struct xw_read_def;

struct xs_select_def {
    short owner; // the task whose name the window bears
    short rows;
    short columns;
    short relative_window; // these five place it, as in xw_wind_def
    short vertical_placement;
    short horizontal_placement;
    short half_row_offset;
    short half_column_offset;
    short own_window; // otherwise the list is field 1 of the active window
    short include_groups;
    short include_operators;
    char id[kn::kLongestSecurityName + 1]; // the present choice, and then the new one
    char description[kn::kLongestSecurityDescription + 1];
};

// 1 when something was chosen. A restricted operator is offered only itself and its groups. The read, which
// is optional, tells what ended the choosing.
short xs_select_access(xs_select_def* definition, xw_read_def* read);

// --- Security Setup ----------------------------------------------------------------------------------------
// Security Setup: the windows in which operators, groups and their permissions are kept.

// Starts that task, which runs until the user leaves its window. Answers 0, having told the user, when the
// operator file is in use or the operator is not an unrestricted one.
short xs_start_security_setup(short task);

// --- Older security files ----------------------------------------------------------------------------------
// Converts the security files of earlier releases, kept as "knopr.old" and "XXsec.old", for the install
// programs. Answers 1 when every conversion that was tried succeeded, 0 when one failed; a file that could
// not be converted is left as it was. A run that was cut short is finished, or begun again, by the next.

short xinst_upgrade_security_files();

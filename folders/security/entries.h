// What the security files hold: operators and groups with the options that are common to all applications,
// and the options that each of them has in one application. A text that is too long is fatal.
#pragma once

#include "folders/security/operator.h"
#include "folders/security/options.h"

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

// "kn.opr" in the security folder: every operator and every group. An entry that was altered is fatal, and
// so is a file that is damaged while it is open: damage must never read as "there are no operators".
#pragma once

#include "folders/security/security_file.h"

class OprFile : public SecurityFile {
public:
    enum Mode : short { Update = 1, Read = 2 }; // one updater at a time, and any number of readers

    ~OprFile() override { Close(); }

    // Never creates the file. With `report`, any failure is fatal but a file in use in the foreground.
    bool Open(short mode, bool report);
    // Makes the file of a system without operators, and leaves it open for update. Fails when one exists.
    bool Create();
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

    void ReportUnopened(bool report) const;
    bool CheckContents(bool report);
    bool Exists(ListMember list, const CString& name);
    bool ReadChecked(ListMember list, OprFileEntry& entry, CString name);
    bool Step(ListMember list, Walk& walk, OprFileEntry& entry);

    Walk operatorWalk_;
    Walk groupWalk_;
};

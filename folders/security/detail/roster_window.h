// What the windows of operators and of groups have in common. One entry is shown at a time, chosen in a combo
// box; for a new entry, a field for its name takes the box's place. Edits are saved when the user moves on.
#pragma once

#include "folders/security.h"
#include "folders/security/detail/form.h"

namespace kn::security {

// What all windows of one Security Setup share.
struct SetupState {
    short task = 0;
    short screenFile = 0;
    short operatorsWindow = 0;
    OprFile file;
};

// It belongs to its window, and ends with it.
class RosterWindow : protected Form {
public:
    RosterWindow(const RosterWindow&) = delete;
    virtual ~RosterWindow() = default;

    void Open(const char* panel);

protected:
    enum Field : short { NewName = 1, Chooser, Description };
    enum Button : short { Exit = 4, Undo = 22, Add, Delete, SetPermissions, ViewPermissions, Groups };

    // Numbers of the panel's messages.
    struct Messages {
        short nameIsOwnKind, nameIsOtherKind, saveOnClosing;
    };
    // A line of the list of an operator's groups, or of a group's members.
    struct Link {
        CString name;
        CString description;
        bool linked;
    };

    RosterWindow(SetupState& setup, Messages messages, short linkField, const char* linkCaption)
        : setup_(setup), messages_(messages), linkField_(linkField), linkCaption_(linkCaption)
    {}

    virtual std::vector<CString> StoredNames() = 0;
    // Fills the fields after the name: from the file, or as for a new entry.
    virtual void ShowDetails(const CString& name) = 0;
    virtual bool Store(const CString& name) = 0;
    virtual bool MayDelete(const CString& name) = 0;
    virtual void Remove(const CString& name) = 0;
    // With valid fields.
    virtual void OnOwnButton(short button) = 0;
    virtual void OnFieldChanged(short) {}
    // Closes the window.
    virtual void Finish() = 0;
    virtual short OnMessage(short message, short a1, short a2, short a3, short a4);

    const CString& Shown() const { return shown_; }
    bool IsNaming() const { return naming_; }
    bool HasEdits() const { return changed_; }
    // With one that is being added.
    int EntryCount() const;
    bool SaveEdits();
    // The shown entry anew, or the first when that is gone, or the field for a new name when there is none.
    void Refresh();
    void DeleteShown();

    void ShowLinks(const std::vector<Link>& links);
    std::vector<CString> Linked() const;
    // From the security files of all applications.
    static void ForgetOptions(const CString& name, bool ofGroup);

    SetupState& setup_;

private:
    static short Dispatch(short window, short message, short a1, short a2, short a3, short a4, short);
    bool OnFieldLeft(short field, short event, short button, short target);
    bool OnButton(short button);
    void OnChanged(short field);
    void OnChosen();

    void Show(const CString& name);
    void BeginNaming();
    void SetNaming(bool naming);
    bool AcceptName(short nextField);
    void SetChanged(bool changed);

    const Messages messages_;
    const short linkField_;
    const char* const linkCaption_;
    std::vector<CString> names_; // the chooser's
    std::vector<CString> links_;
    CString shown_;
    bool naming_ = false;
    bool changed_ = false;
};

} // namespace kn::security

// The operators' window, which is the one that Security Setup begins and ends with.

#include "folders/security.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "folders/security/detail/windows.h"
#include "platform/sys/text.h"
#include "screen/input.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <memory>

namespace kn::security {
namespace {

// Shows one operator at a time and stores it in setup_.file. ShowDetails fills the fields and
// Store writes them back; both set hasOptionsToLose_ to match the level, and AgreedLevel consults
// it when the user picks another. passwordTouched_ tells a password as it was stored from one
// being typed.
class OperatorsWindow : public RosterWindow {
public:
    explicit OperatorsWindow(std::unique_ptr<SetupState> setup)
        : RosterWindow(*setup, {IdIsOperator, IdIsGroup, SaveOnClosing}, Memberships,
                       "Select group memberships"),
          owned_(std::move(setup))
    {}

private:
    enum : short { Password = 4, Level, Memberships };
    enum : short {
        ConfirmDeletion = 1,
        IdIsOperator,
        IdIsGroup,
        CurrentMustStay,
        OnlyOneIsUnrestricted,
        OwnLevelIsFixed,
        ConfirmLastDeletion,
        ConfirmLosingOptions,
        SaveOnClosing = 11
    };

    std::vector<CString> StoredNames() override { return setup_.file.OperatorNames(); }

    short OnMessage(short message, short a1, short a2, short a3, short a4) override
    {
        setup_.operatorsWindow = window;
        const short field = message == InputEvent::Key ? xw_active_field(window) : short{0};
        if (field == Level && a3 == KeyCode::Delete) {
            DeleteShown();
            return 0;
        }
        // There is no telling where one is in a masked text, so typing replaces all of it.
        if (field == Password && a3 == KeyCode::Character && !passwordTouched_)
            PutText(Password, "");
        // A password left in good order counts as untouched again, so the next character typed
        // there replaces it. One with other characters stays open to correction. An empty one
        // passes.
        if (message == WindowMessage::FieldLeft && a1 == Password && a2 != WindowMessage::Deactivated &&
            IsGoodPassword())
            SetPasswordTouched(false);
        if (message == InputEvent::Button && a3 == Groups && IsNaming() && !HasEdits() && EntryCount() == 1) {
            OnOwnButton(Groups);
            return 0;
        }
        return RosterWindow::OnMessage(message, a1, a2, a3, a4);
    }

    void ShowDetails(const CString& name) override
    {
        SecurityOperator entry(name);
        // The first operator of an empty file starts as unrestricted, since
        // xs_start_security_setup lets nobody else in once the file holds one.
        if (!setup_.file.ReadOperator(entry) && setup_.file.OperatorCount() == 0)
            entry.SetLevel(AccessLevel::Unrestricted);
        // Before the password is put in, so that a stored one does not meet the limit to letters
        // and digits.
        SetPasswordTouched(false);
        PutText(Description, entry.Description());
        PutText(Password, entry.Password());
        SetLevel(entry.Level());
        hasOptionsToLose_ = entry.Level() == AccessLevel::ByOwnOptions;

        std::vector<Link> groups;
        SecurityGroup group;
        for (bool found = setup_.file.FirstGroup(group); found; found = setup_.file.NextGroup(group))
            groups.push_back({group.Name(), group.Description(), group.HasMember(name)});
        ShowLinks(groups);
    }

    bool Store(const CString& name) override
    {
        SecurityOperator entry(name);
        // The answer is not needed: an operator not yet stored goes on from the fresh entry, and a
        // stored one keeps what the window has no field for.
        setup_.file.ReadOperator(entry);
        entry.SetDescription(Text(Description));
        entry.SetPassword(Text(Password));
        entry.SetLevel(Choice(Level));
        const bool keepsOptions = entry.Level() == AccessLevel::ByOwnOptions;
        if (!keepsOptions)
            entry.ClearOptions();
        if (!setup_.file.WriteOperator(entry))
            return false;
        // Only after the entry is written: a failed write returns before anything is forgotten.
        if (!keepsOptions)
            ForgetOptions(name, false);
        hasOptionsToLose_ = keepsOptions;
        const bool stored = StoreMemberships(name);
        // Whoever makes the first operator is logged in as that one, and children need a new password.
        if (setup_.file.OperatorCount() == 1 || name == CurrentOperator().id)
            xs_make_operator_current(name);
        return stored;
    }

    bool StoreMemberships(const CString& name)
    {
        const std::vector<CString> chosen = Linked();
        SecurityGroup group;
        for (bool found = setup_.file.FirstGroup(group); found; found = setup_.file.NextGroup(group)) {
            const bool member = std::ranges::count(chosen, group.Name());
            // Only groups whose membership changed are written. With A chosen and the operator in
            // A and B, A is passed over and B is written without the operator. A failed write
            // stops the walk, and the groups written before it keep their change.
            if (member == group.HasMember(name))
                continue;
            member ? group.AddMember(name) : group.RemoveMember(name);
            if (!setup_.file.WriteGroup(group))
                return false;
        }
        return true;
    }

    bool MayDelete(const CString& name) override
    {
        // The current operator can go only when the file holds no other. With three stored, the
        // answer is CurrentMustStay and no question; alone, it is ConfirmLastDeletion. Another
        // operator gets ConfirmDeletion, unless the list has a single entry.
        if (name != CurrentOperator().id || setup_.file.OperatorCount() <= 1)
            return Say(name == CurrentOperator().id || EntryCount() == 1 ? ConfirmLastDeletion
                                                                         : ConfirmDeletion,
                       name) == Answer::Yes;
        Say(CurrentMustStay);
        return false;
    }

    void Remove(const CString& name) override
    {
        if (!setup_.file.DeleteOperator(name))
            return;
        ForgetOptions(name, false);
        if (setup_.file.OperatorCount() == 0)
            xs_reset_oper_def();
    }

    void OnOwnButton(short button) override
    {
        if (button == Groups) {
            if (SaveEdits())
                OpenGroupsWindow(setup_, [this] { Refresh(); });
            return;
        }
        PermissionsRequest request{.holder = {Shown()},
                                   .mayChange = button == SetPermissions,
                                   .saveHolder = [this] { return SaveEdits(); }};
        // An operator with options of their own is the only source. Otherwise each group linked in
        // the window is one, saved or not: with A and B linked, the request carries two.
        if (Choice(Level) == AccessLevel::ByOwnOptions)
            request.sources = {request.holder};
        else
            for (const CString& group : Linked())
                request.sources.push_back({group, true});
        OpenPermissionsWindow(setup_, std::move(request));
    }

    void OnFieldChanged(short field) override
    {
        if (field == Level)
            SetLevel(AgreedLevel(Choice(Level)));
        // Runs for the first change only. The field is narrowed to letters and digits first, and
        // then what it holds is tested; a text that fails is cleared.
        if (field == Password && !passwordTouched_) {
            SetPasswordTouched(true);
            if (!Text(Password).IsEmpty() && !xw_edit_fields(window, Password, Password, nullptr, nullptr))
                PutText(Password, "");
        }
    }

    bool IsGoodPassword() const { return std::ranges::all_of(Text(Password).str(), IsCodePageAlnum); }

    // A stored password may have characters that a new one may not.
    void SetPasswordTouched(bool touched)
    {
        passwordTouched_ = touched;
        Redefine(Password, [&](xw_field_def& field) { field.allowed = touched ? kLettersAndDigits : 0; });
    }

    // Somebody must always be able to get into Security Setup.
    short AgreedLevel(short level)
    {
        // Comes before the question about options, so a choice that is refused anyway asks for no
        // confirmation. The sole operator, or the one logged in, goes back to unrestricted, and
        // OnFieldChanged puts that into the field.
        if (level != AccessLevel::Unrestricted && (EntryCount() == 1 || Shown() == CurrentOperator().id)) {
            Say(EntryCount() == 1 ? OnlyOneIsUnrestricted : OwnLevelIsFixed);
            return AccessLevel::Unrestricted;
        }
        if (hasOptionsToLose_ && level != AccessLevel::ByOwnOptions &&
            Say(ConfirmLosingOptions, Shown()) != Answer::Yes)
            return AccessLevel::ByOwnOptions;
        // After a Yes the question is not asked again until ShowDetails or Store sets the flag
        // anew.
        hasOptionsToLose_ = false;
        return level;
    }

    void SetLevel(short level)
    {
        PutChoice(Level, level);
        // Unrestricted turns both buttons off and ByOwnOptions turns both on; any other level
        // leaves only the view.
        EnableButton(SetPermissions, level == AccessLevel::ByOwnOptions);
        EnableButton(ViewPermissions, level != AccessLevel::Unrestricted);
    }

    void Finish() override
    {
        // Copied first, since closing the window may take this object, and the setup it owns, with
        // it. The screen file is closed after its window, and the task ends last.
        const short task = setup_.task, screenFile = setup_.screenFile;
        xw_cls_window(window);
        xw_cls_screen_file(screenFile);
        KNGetApplication()->FindTask(task)->End();
    }

    const std::unique_ptr<SetupState> owned_;
    bool passwordTouched_ = false;
    bool hasOptionsToLose_ = false;
};

} // namespace
} // namespace kn::security

short xs_start_security_setup(short taskId)
{
    using namespace kn::security;
    auto setup = std::make_unique<SetupState>();
    if (!setup->file.Open(OprFile::Update, true))
        return 0;
    // Nobody, or the nameless operator of a system that had none at the login, is not unrestricted any more.
    const xs_oper_def& current = kn::CurrentOperator();
    // With no operator stored, anybody may come in to make the first.
    if (setup->file.OperatorCount() > 0 &&
        (current.id[0] == '\0' || current.level != kn::AccessLevel::Unrestricted)) {
        Warn("Access to Security Setup is restricted.");
        return 0;
    }
    setup->task = taskId;
    setup->screenFile = xw_open_screen_file("KN");
    knTask* const task = KNGetApplication()->FindTask(taskId);
    // The qualified call runs knTask's own Start, even if the task's class overrides it.
    task->knTask::Start();
    task->SetName("Security Setup");
    (new OperatorsWindow(std::move(setup)))->Open("OPR");
    return 1;
}

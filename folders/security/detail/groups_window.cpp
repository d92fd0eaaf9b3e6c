// The window of Security Setup that lists the groups, each with its description and its member operators.
#include "folders/security/detail/windows.h"
#include "screen/window.h"

namespace kn::security {

namespace {

class GroupsWindow : public RosterWindow {
public:
    GroupsWindow(SetupState& setup, std::function<void()> onClosed)
        : RosterWindow(setup, {NameIsGroup, NameIsOperator, SaveOnClosing}, Members, "Select group members"),
          onClosed_(std::move(onClosed))
    {}

private:
    enum : short { Members = 4 };
    enum : short { ConfirmDeletion = 1, NameIsGroup, NameIsOperator, SaveOnClosing };

    std::vector<CString> StoredNames() override { return setup_.file.GroupNames(); }

    void ShowDetails(const CString& name) override
    {
        SecurityGroup group(name);
        setup_.file.ReadGroup(group);
        PutText(Description, group.Description());
        std::vector<Link> operators;
        SecurityOperator person;
        for (bool found = setup_.file.FirstOperator(person); found; found = setup_.file.NextOperator(person))
            operators.push_back({person.Name(), person.Description(), group.HasMember(person.Name())});
        ShowLinks(operators);
    }

    bool Store(const CString& name) override
    {
        SecurityGroup group(name);
        setup_.file.ReadGroup(group);
        group.SetDescription(Text(Description));
        group.ClearMembers();
        for (const CString& member : Linked())
            group.AddMember(member);
        return setup_.file.WriteGroup(group);
    }

    bool MayDelete(const CString& name) override { return Say(ConfirmDeletion, name) == Answer::Yes; }

    void Remove(const CString& name) override
    {
        if (setup_.file.DeleteGroup(name))
            ForgetOptions(name, true);
    }

    void OnOwnButton(short) override
    {
        const Holder group{Shown(), true};
        OpenPermissionsWindow(setup_, {group, true, {group}, [this] { return SaveEdits(); }});
    }

    void Finish() override
    {
        const std::function<void()> onClosed = std::move(onClosed_);
        xw_cls_window(window);
        onClosed();
    }

    std::function<void()> onClosed_;
};

} // namespace

void OpenGroupsWindow(SetupState& setup, std::function<void()> onClosed)
{
    (new GroupsWindow(setup, std::move(onClosed)))->Open("GRP");
}

} // namespace kn::security

// The login window, and the one in which a password is changed. Both read one field at a time.

#include "base/path.h"
#include "folders/security.h"
#include "folders/security/detail/form.h"
#include "folders/security/detail/lookup.h"
#include "folders/security/detail/refusal.h"
#include "platform/sys/errors.h"
#include "platform/sys/text.h"
#include "screen/input.h"
#include "screen/panels.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::security;

namespace {

constexpr int kAttempts = 8;

class Dialog : protected Form {
public:
    Dialog(short screenFile, const char* panel, xs_oper_def& record)
        : Form{xw_display_panel(screenFile, "SEC", panel, 0, nullptr, nullptr)}, record_(record)
    {}
    Dialog(const Dialog&) = delete;
    ~Dialog() { xw_cls_window(window); }

protected:
    // The button that ended the read, or 0.
    short Read(short field)
    {
        read_ = {};
        xw_rd_fields(&read_, field, field);
        return read_.type == InputEvent::Close    ? short{ButtonId::Cancel}
               : read_.type == InputEvent::Button ? read_.button
                                                  : short{0};
    }

    // Against the operator as stored now, not as it was when the id was typed: an administrator may have
    // changed the password or the level, or deleted the operator, meanwhile. The record then takes the
    // operator as stored.
    bool HasPassword(short field)
    {
        xs_oper_def stored;
        const bool right =
            record_.id[0] != '\0' && LookUpOperator(record_.id, stored) && Text(field) == stored.password;
        if (!right) {
            RefuseLogin(record_.id);
            Warn("Invalid password.");
            return false;
        }
        record_ = stored;
        return true;
    }

    xs_oper_def& record_;
    xw_read_def read_{};
};

class PasswordDialog : Dialog {
public:
    PasswordDialog(short screenFile, xs_oper_def& record) : Dialog(screenFile, "CHGPASS", record) {}

    // Every wrong old password uses up an attempt.
    bool Run(int& attemptsLeft)
    {
        short step = Old;
        CString first;
        while (attemptsLeft > 0) {
            const short button = Read(step);
            if (button == ButtonId::Cancel)
                return false;
            if (step == Old && !HasPassword(Old)) {
                --attemptsLeft;
                if (button == ButtonId::Ok)
                    return false;
                continue;
            }
            if (button == ButtonId::Ok && xw_edit_panel(window, nullptr, nullptr) && first.IsEmpty())
                Warn("Password verification required.");
            if (step == Old) {
                Redefine(Old, [](xw_field_def& field) { field.display_only = true; });
                step = New;
            } else if (!xw_edit_fields(window, New, New, nullptr, nullptr)) {
                continue;
            } else if (first.IsEmpty()) {
                first = Text(New);
                PutText(New, "");
            } else {
                return Confirm(first);
            }
        }
        return false;
    }

private:
    enum Field : short { Old = 1, New };

    bool Confirm(const CString& password)
    {
        if (Text(New) != password) {
            Warn("Verification failed.  Password not changed.");
            return false;
        }
        switch (Store(password)) {
        case Stored::Written: return TakeStored(password);
        case Stored::Busy:
            // Nothing written, but the operator comes in: with the old password as stored now, and the level.
            if (!HasPassword(Old))
                return false;
            Warn("The security file is in use by another task or workstation.");
            return true;
        case Stored::ChangedMeanwhile:
            RefuseLogin(record_.id);
            Warn("Invalid password.");
            return false;
        }
        return false;
    }

    enum class Stored { Written, Busy, ChangedMeanwhile };

    // Over the operator as stored now, which the open for update keeps from other writers: an administrator
    // who reset the password or deleted the operator since the old one was checked keeps what he did.
    Stored Store(const CString& password) const
    {
        OprFile file;
        SecurityOperator entry(record_.id);
        if (!file.Open(OprFile::Update, false))
            return Stored::Busy;
        if (!file.ReadOperator(entry) || entry.Password() != record_.password)
            return Stored::ChangedMeanwhile;
        entry.SetPassword(password);
        return file.WriteOperator(entry) ? Stored::Written : Stored::Busy;
    }

    // The level and groups may have changed meanwhile too.
    bool TakeStored(const CString& password)
    {
        xs_oper_def stored;
        if (LookUpOperator(record_.id, stored))
            record_ = stored;
        else
            CopyText(record_.password, password);
        xw_wr_message(0, MessageKind::Information, "New password implemented.");
        return true;
    }
};

class LoginDialog : Dialog {
public:
    LoginDialog(short screenFile, xs_oper_def& record)
        : Dialog(screenFile, "ASKOP", record), screenFile_(screenFile)
    {
        if (mayChangePassword_)
            xw_draw_button(window, kChangePassword, 10, 31, 2, 40, "~Change Password...", true);
    }

    bool Run()
    {
        while (attemptsLeft_ > 0) {
            if (mayChangePassword_)
                EnableButton(kChangePassword, step_ == Password);
            const short button = Read(step_);
            if (button == ButtonId::Cancel)
                return false;
            if (Attempt(button))
                return true;
            --attemptsLeft_;
        }
        xw_wr_message(0, MessageKind::Information, "Too many attempts.");
        return false;
    }

private:
    enum Field : short { Id = 1, Password };
    static constexpr short kChangePassword = 22;

    // Held by another process is not the same as barred to this user.
    static bool MayWriteOperatorFile()
    {
        if (File(knPath::Security("kn.opr"), kReadWrite, kShareAll))
            return true;
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    }

    // Only a known id leads on to the password.
    bool HasOperator()
    {
        const CString typed = Text(Id);
        const bool found = xs_find_operator(typed, &record_);
        if (!found) {
            RefuseUnknownLogin();
            Warn("Operator not found.");
        }
        step_ = found ? Password : Id;
        return found;
    }

    bool Attempt(short button)
    {
        if (button == kChangePassword)
            return PasswordDialog(screenFile_, record_).Run(attemptsLeft_);
        if (button != 0)
            return button == ButtonId::Ok && HasOperator() && HasPassword(Password);
        if (step_ == Id)
            HasOperator();
        else if (read_.field >= Password)
            return HasPassword(Password);
        else
            step_ = Id;
        return false;
    }

    const short screenFile_;
    const bool mayChangePassword_ = MayWriteOperatorFile();
    Field step_ = Id;
    int attemptsLeft_ = kAttempts;
};

} // namespace

short xs_login_panel(xs_oper_def* record)
{
    const short screenFile = xw_open_screen_file("KN");
    const bool accepted = LoginDialog(screenFile, *record).Run();
    xw_cls_screen_file(screenFile);
    if (!accepted)
        *record = {};
    return accepted;
}

short xs_change_password(short screenFile, xs_oper_def* record)
{
    int attemptsLeft = kAttempts;
    return PasswordDialog(screenFile, *record).Run(attemptsLeft);
}

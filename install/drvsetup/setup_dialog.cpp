#include "install/drvsetup/setup_dialog.h"

#include "platform/gui/resources.h"
#include "platform/gui/windows.h"

namespace kn::install {
namespace {

constexpr UINT kSetupDialog = 102;
constexpr int kInstallButton = 1002;
constexpr int kExitButton = 1003;

constexpr char kWelcome[] = "Welcome to the Wendmarrow ODBC Driver installation.\r\n\r\n"
                            " Click [Install ODBC] to proceed with the installation.";

const DialogTemplate kLayout{
    "ODBC Installation",
    {309, 155},
    {
        {WC_STATIC, kWelcome, IDC_STATIC, {7, 7, 295, 38}},
        {WC_BUTTON, "", IDC_STATIC, {7, 50, 295, 77}, BS_GROUPBOX},
        {WC_STATIC, "", IDC_STATIC, {16, 61, 98, 54}, SS_LEFT, kSetupBitmap},
        {WC_BUTTON, "&Install ODBC", kInstallButton, {197, 134, 67, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, "E&xit", kExitButton, {265, 134, 37, 14}, WS_TABSTOP},
    }};
const Resource<DialogTemplate> kDialog(kSetupDialog, kLayout);

} // namespace

SetupDialog::SetupDialog()
    : CDialog(kSetupDialog), installer_("LINKFOLD.DLL", [](const char* message) { AfxMessageBox(message); })
{
    HandleCommand(kInstallButton, [this] {
        if (installer_.Install())
            EndDialog(IDOK);
    });
    HandleCommand(kExitButton, [this] { EndDialog(IDCANCEL); });
}

BOOL SetupDialog::OnInitDialog()
{
    SetApplicationIcon(LoadIcon(kSetupIcon));
    if (!installer_.Prepare())
        EndDialog(IDCANCEL);
    return TRUE;
}

BOOL SetupApplication::InitInstance()
{
    SetupDialog().DoModal();
    return FALSE;
}

} // namespace kn::install

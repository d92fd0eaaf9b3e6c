// The commands that every application offers, made in the order in which their ids are listed.

#include "appframe/application.h"
#include "composition/about.h"
#include "composition/commands.h"
#include "composition/commands/detail/standard_actions.h"
#include "composition/customize.h"
#include "composition/formula_setup.h"
#include "composition/macros.h"
#include "composition/options.h"
#include "filecheck/check_task.h"
#include "folders/catalogue.h"
#include "folders/custom_descriptions.h"
#include "folders/data_folders.h"
#include "recmaint/custom_fields.h"

void knApplication::NewCommonCommands()
{
    new knNewFolderTask;
    new knOpenFolderTask;
    new knFolderSettingsTask;
    new knFileLocationsTask;
    new knCustomDescriptionsTask;
    new knCustomFieldsTask;
    new knPrintAction;
    new knQuickPrintAction;
    new knPrintSetupTask;
    new knPrintoutsTask;
    new knExitAction;
    new knUndoAction;
    new knRedoAction;
    new knCutAction;
    new knCopyAction;
    new knPasteAction;
    // The issue module is an application of the family.
    if (xa_appl_installed("UJ"))
        new knNewIssueTask;
    new knFormulasTask;
    new knMacrosTask;
    new knBackgroundTasksTask;
    new knCalculatorTask;
    new knVavoVedavuTask;
    new knOperatorSecurityTask;
    new knFileSecurityTask;
    new knCustomizeTask;
    new knOptionsTask;
    new knCascadeAction;
    new knTileAction;
    new knArrangeIconsAction;
    new knHelpTopicsAction;
    new knHelpContextAction;
    new knHelpServicesAction;
    new knLogFileTask;
    new knReleaseNotesTask;
    new knHelpWebHomePageAction;
    new knHelpWebUsersGroupAction;
    new knHelpWebWhatsNewAction;
    new knHelpAboutTask("About " + Name());
}

// The status-bar prompts of the common commands and of the commands that applications make with the
// library's ids, and the names of the groups of ids.

#include "platform/gui/resources.h"

namespace {

#define KN_STRING(id, text) const Resource<StringResource> kString##id(id, {text})

KN_STRING(1000, "Files");
KN_STRING(1100, "Creates a folder for Wendmarrow data");
KN_STRING(1110, "Opens an existing Wendmarrow folder");
KN_STRING(1120, "Settings for the current folder");
KN_STRING(1130, "Accesses company information and accounting method");
KN_STRING(1140, "Points to location for print, report, macro and other files");
KN_STRING(1150, "Customizes descriptions used in menus and windows");
KN_STRING(1155, "Creates, modifies, and deletes custom fields");
KN_STRING(1200, "Previews the active report");
KN_STRING(1210, "Prints the active report");
KN_STRING(1220, "Prints the active report to the default printer");
KN_STRING(1230, "Defines the default printer settings for all Wendmarrow applications");
KN_STRING(1240, "Views or prints printouts sent to file");
KN_STRING(2000, "Edit");
KN_STRING(2010, "Cuts the selection and puts it on the clipboard");
KN_STRING(2020, "Moves the selection and puts it on the clipboard");
KN_STRING(2030, "Inserts the clipboard contents at the insertion point");
KN_STRING(2040, "Reverses the last action");
KN_STRING(2050, "Redoes the last action that was undone");
KN_STRING(3000, "Tasks");
KN_STRING(4000, "Setup");
KN_STRING(5000, "Repeat the last inquiry, or select from a list of available inquiries");
KN_STRING(5001, "Creates, modifies, and deletes inquiries");
KN_STRING(5002, "Repeats the last inquiry, or selects a new inquiry");
KN_STRING(6000, "Repeat the last report, or select from a list of available reports");
KN_STRING(6001, "Creates, modifies, and deletes reports on the Reports menu");
KN_STRING(6002, "Repeats the last report, or selects a new report");
KN_STRING(7000, "Tools");
KN_STRING(7098, "Creates new issues");
KN_STRING(7100, "Creates, modifies, and copies public formulas");
KN_STRING(7110, "Creates, runs, deletes, and modifies defined tasks");
KN_STRING(7120, "Displays tasks sent to the background");
KN_STRING(7130, "Opens system calculator");
KN_STRING(7200, "Compresses, checks, or fixes data files");
KN_STRING(7300, "Security");
KN_STRING(7310, "Identifies and modifies authorized users");
KN_STRING(7320, "Changes user access to data files");
KN_STRING(7400, "Customizes toolbar, status bar and other settings");
KN_STRING(7500, "Sets date format, audit settings, and report defaults");
KN_STRING(8000, "Windows");
KN_STRING(8010, "Arranges windows to overlap each other");
KN_STRING(8020, "Places windows side by side without overlapping");
KN_STRING(8030, "Aligns minimized windows at the bottom of the main window");
KN_STRING(9000, "Help");
KN_STRING(9010, "Displays Help information about the current application");
KN_STRING(9020, "Displays Help information about items in a window");
KN_STRING(9100, "Displays Help information about services available and license agreements");
KN_STRING(9110, "Displays, prints, or deletes the log file containing Wendmarrow processing messages");
KN_STRING(9120, "Displays and prints Release Notes about this version of software");
KN_STRING(9999, "Displays application information, version, and copyright information");

#undef KN_STRING

} // namespace

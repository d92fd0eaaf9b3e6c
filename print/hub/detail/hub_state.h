// One run of the print hub, from xh_process_hub to its end. It lives on the primary thread: the preview's
// worker reads the selection sets and job 1, never this.
#pragma once

#include "base/dates.h"
#include "print/hub.h"

#include <array>
#include <string>

namespace kn::print::hub {

enum class Stage : short {
    Idle = 0,
    Cancelled = 1,
    Finished = 2, // the run ends when the window is next activated
    Printed = 3,  // the print function kept the hub open with its jobs
    PrinterSetup = 4,
    Conditions = 5,
};

// The hub's buttons, and the fields of its standard window.
struct HubButton {
    enum : short {
        Cancel = 1,
        Start = 3,
        Conditions = 6,
        Ranges = 7,
        PrinterSetup = 100,
        PageSetup = 103,
        Align = 106,
        Options = 107,
        Preview = 108,
    };
};

struct HubMessage {
    enum : short { Done = 204, Changed = 205, Closed = 206 };
};

struct Place {
    xp_setup_def setup{}; // as the report gave it, with its job
    bool pageSetupChanged = false;
    bool printerSetupChanged = false;
    bool pageSetupDrawn = false;
};

struct HubState {
    xh_hub_def def{}; // as the report gave it; the texts below have their defaults
    std::string title;
    std::string subtitle;
    std::string dateLabel;
    std::string reportWord;
    std::string printWord;
    std::array<std::string, kHubDestinations> labels;

    bool ranges = false;
    bool conditions = false;
    bool printers = false; // destination 1 is given
    bool ownPanel = false;
    bool noPreview = false;
    Stage stage = Stage::Idle;
    short window = 0;
    short count = 0;   // destinations given
    short current = 1; // the destination shown, from 1
    short setupJob = 0;
    short lastKind = 0;
    short savedKind = 0; // of destination 1, while it shows the preview
    bool allowedBackground = false;
    bool optionsChanged = false;
    bool printerChanged = false;
    bool previewRunning = false; // the worker reads the sets and job 1
    bool rangesOpen = false;
    bool ended = false;

    std::array<Place, kHubDestinations> destinations;
    x_date_type date{};
    xh_print_args args{};

    // The window's layout
    short rows = 6;
    short width = 56;
    short extraWidth = 0;
    short boxRow = 2;  // the first row of the Printer Information box
    short textRow = 3; // of its texts
    short dateField = 0;
    short selectionField = 0; // the Printout Selection list

    short CurrentJob() const { return args.jobs[current - 1]; }
    xp_setup_def& Setup(short destination) { return destinations[destination - 1].setup; }
    bool Criteria() const { return ranges || conditions || def.options_fn; }
};

// The run of the hub window, or null.
HubState* StateOf(short window);

// The run itself
enum class Started {
    Failed,     // a destination could not be opened; the hub stays
    Previewing, // the worker prints
    Kept,       // the print function kept the hub open
    Ended,      // the run is over and its state gone
};
Started StartPrinting(HubState& hub);
// Calls the print function on the jobs of `args`, each told first that the report begins.
short PrintReport(xh_print_fn print, xh_print_args& args);
void RegisterWindow(HubState& hub);
// Frees the state; the end callback is called.
void FinishRun(HubState* hub);
void EndHub(HubState& hub);
// The documents of the first destinations, opened before one that could not be: they end unprinted, and each
// leaves the file that has its name as it was.
void EndUnprinted(const HubState& hub, int opened);
void Align(HubState& hub);
void Preview(HubState& hub);
void PrinterSetup(HubState& hub);
void PageSetup(HubState& hub);
void ChangeSelection(HubState& hub, const xh_hub_def& def);
bool MayRunInBackground(const HubState& hub);
bool RecordingOrChanging();
bool Unattended();

// The windows
short OpenHubWindow(HubState& hub);
void BuildContent(HubState& hub);
void LayOutBelowPanel(HubState& hub);
void RefreshPrinterBox(HubState& hub, short job);
void DrawCriteria(HubState& hub);
void Widen(HubState& hub);
// As the Printer Information box shows it, in the room left for it.
std::string ShortPrinterName(std::string name, short room);
// 0 cancelled, 1 asterisks, 2 the sample form.
short AskAlignmentType();
// False, after telling the user, when two destinations are the same.
bool DestinationsDistinct(HubState& hub);
void TellOtherWindow(HubState& hub, short closingTo);
short HubEvent(short window, short message, short a1, short a2, short a3, short a4, short a5);

} // namespace kn::print::hub

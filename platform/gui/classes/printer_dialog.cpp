// The dialogs of a printer's properties and of Print Setup: printer, paper, orientation and copies.
#include "platform/gui/classes.h"
#include "platform/gui/classes/internal/print_dialogs.h"

namespace {

// The ids start at 100, clear of IDOK and IDCANCEL. The two radio buttons stand next to each other
// in the template, which makes portrait 0 and landscape 1 in DDX_Radio.
enum Control { kPrinter = 100, kPaper, kPortrait, kLandscape, kCopies };

class PrinterDialog : public CDialog {
public:
    // chosen has to be an index into printers. The initialiser of mode_ reads the member
    // printers_, as the parameter has been moved from by then; this relies on printers_ being
    // declared before mode_.
    PrinterDialog(std::string caption, std::vector<Printer> printers, int chosen, const DEVMODE& mode)
        : CDialog(0), caption_(std::move(caption)), printers_(std::move(printers)), chosen_(chosen),
          mode_(MergeDeviceMode(printers_[chosen], mode))
    {}

    const Printer& ChosenPrinter() const { return printers_[chosen_]; }
    const DEVMODE& Mode() const { return mode_; }

private:
    std::optional<DialogTemplate> Template() const override
    {
        // WS_GROUP on Portrait and again on the Copies label bounds the radio group. Each label
        // comes directly before its control, so that its mnemonic leads there.
        return DialogTemplate{caption_,
                              {200, 102},
                              {{WC_STATIC, "&Name:", IDC_STATIC, {7, 9, 40, 9}},
                               {WC_COMBOBOX, "", kPrinter, {50, 7, 143, 13}, WS_TABSTOP},
                               {WC_STATIC, "&Paper:", IDC_STATIC, {7, 27, 40, 9}},
                               {WC_COMBOBOX, "", kPaper, {50, 25, 143, 13}, WS_TABSTOP},
                               {WC_BUTTON,
                                "P&ortrait",
                                kPortrait,
                                {50, 44, 55, 11},
                                BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                               {WC_BUTTON, "&Landscape", kLandscape, {110, 44, 60, 11}, BS_AUTORADIOBUTTON},
                               {WC_STATIC, "&Copies:", IDC_STATIC, {7, 62, 40, 9}, WS_GROUP},
                               {WC_EDIT, "", kCopies, {50, 60, 30, 13}, WS_BORDER | WS_TABSTOP},
                               {WC_BUTTON, "OK", IDOK, {88, 81, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
                               {WC_BUTTON, "Cancel", IDCANCEL, {143, 81, 50, 14}, WS_TABSTOP}}};
    }

    BOOL OnInitDialog() override
    {
        // The list keeps the order of printers_, so a selected row serves directly as chosen_.
        for (const Printer& printer : printers_)
            List_InsertString(GetDlgItem(kPrinter), -1, printer.name);
        List_SetCurSel(GetDlgItem(kPrinter), chosen_);
        ListPapers();
        return CDialog::OnInitDialog();
    }

    // A size of the mode's own is offered too, so that OK keeps it.
    void ListPapers()
    {
        papers_ = ChosenPrinter().papers;
        const SIZE size{mode_.dmPaperWidth, mode_.dmPaperLength};
        // Paper sizes are in tenths of a millimetre and MulDiv rounds to the nearest: 2159 by 2794
        // is offered as "216 x 279 mm".
        if (std::ranges::count(papers_, size, &Paper::size) == 0)
            papers_.push_back(
                {kn::Format("%d x %d mm", MulDiv(size.cx, 1, 10), MulDiv(size.cy, 1, 10)), size});
        const HWND list = GetDlgItem(kPaper);
        List_ResetContent(list);
        for (const Paper& paper : papers_)
            List_InsertString(list, -1, paper.name);
        // The search cannot fail, since a missing size has just been added.
        List_SetCurSel(list, std::ranges::find(papers_, size, &Paper::size) - papers_.begin());
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) != CBN_SELCHANGE || (LOWORD(wParam) != kPrinter && LOWORD(wParam) != kPaper))
            return CDialog::OnCommand(wParam, lParam);
        // The paper is read before the printer changes, while papers_ still matches the rows of
        // the list. ListPapers replaces both, so the steps below depend on this order.
        const SIZE paper = papers_.at(List_GetCurSel(GetDlgItem(kPaper))).size;
        mode_.dmPaperWidth = static_cast<int16_t>(paper.cx);
        mode_.dmPaperLength = static_cast<int16_t>(paper.cy);
        if (LOWORD(wParam) == kPrinter) {
            chosen_ = List_GetCurSel(GetDlgItem(kPrinter));
            // The paper just stored goes into the merge with the new printer, and the list is then
            // rebuilt from the merged mode.
            mode_ = MergeDeviceMode(ChosenPrinter(), mode_);
            ListPapers();
        }
        return TRUE;
    }

    void DoDataExchange(CDataExchange* exchange) override
    {
        // The same lines serve loading and saving: turned starts from the mode, and is written
        // back whether or not DDX_Radio changed it.
        int turned = mode_.dmOrientation == DMORIENT_LANDSCAPE;
        DDX_Radio(exchange, kPortrait, turned);
        mode_.dmOrientation = turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        DDX_Text(exchange, kCopies, mode_.dmCopies);
        // The number is already in mode_ when it is refused. That does not reach the caller, who
        // copies the mode after IDOK.
        if (mode_.dmCopies < 1 || mode_.dmCopies > kMaxCopies)
            exchange->Fail(kn::Format("Please enter a number of copies from 1 to %d.", kMaxCopies));
    }

    std::string caption_;
    std::vector<Printer> printers_;
    int chosen_;
    DEVMODE mode_;
    // Row for row what the paper list shows, including a size added for the mode.
    std::vector<Paper> papers_;
};

} // namespace

bool PrinterProperties(const Printer& printer, DEVMODE& mode)
{
    PrinterDialog dialog(printer.name + " Properties", {printer}, 0, mode);
    if (dialog.DoModal() != IDOK)
        return false;
    mode = dialog.Mode();
    return true;
}

bool PrintSetup(Printer& printer, DEVMODE& mode)
{
    const std::vector<Printer> printers = EnumPrinters();
    // The printer is matched by name; one that is no longer listed gives way to the first.
    const auto found = std::ranges::find(printers, printer.name, &Printer::name);
    PrinterDialog dialog("Print Setup", printers, found == printers.end() ? 0 : found - printers.begin(),
                         mode);
    if (dialog.DoModal() != IDOK)
        return false;
    printer = dialog.ChosenPrinter();
    mode = dialog.Mode();
    return true;
}

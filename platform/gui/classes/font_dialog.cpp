// The font dialog: face, size, colour and styles, with a sample drawn as a page would draw it.
#include "platform/gui/classes.h"
#include "platform/gui/classes/internal/print_dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/windows.h"

namespace {

enum Control { kFace = 100, kSize, kColour, kBold, kItalic, kUnderline, kStrikeOut };

struct NamedColour {
    std::string_view name;
    COLORREF colour;
};

// Black comes first on purpose of Offer: row 0 is the selection until a later row is chosen.
constexpr NamedColour kColours[] = {
    {"Black", RGB(0, 0, 0)},     {"Grey", RGB(128, 128, 128)}, {"Blue", RGB(0, 0, 255)},
    {"Navy", RGB(0, 0, 128)},    {"Green", RGB(0, 128, 0)},    {"Teal", RGB(0, 128, 128)},
    {"Red", RGB(255, 0, 0)},     {"Maroon", RGB(128, 0, 0)},   {"Purple", RGB(128, 0, 128)},
    {"Olive", RGB(128, 128, 0)}, {"Orange", RGB(255, 128, 0)}, {"White", RGB(255, 255, 255)}};

// In dialog units, between the lists, which end at 17 + 89 = 106, and the buttons at 148.
// ReadControls invalidates this place and OnPaint fills it, so both must use the same one.
constexpr DialogItem::Place kSample{7, 112, 226, 30};
// Both scales are whole numbers, so page lengths come out exact only while kDotsPerInch is a
// multiple of 72 and of 96, 288 being the least.
constexpr int kDotsPerPoint = kDotsPerInch / 72;
constexpr int kDotsPerPixel = kDotsPerInch / 96;

class FontDialog : public CDialog {
public:
    explicit FontDialog(const CHOOSEFONT& choice) : CDialog(0), choice_(choice) {}

    // As the controls stand.
    const CHOOSEFONT& Choice() const { return choice_; }

private:
    std::optional<DialogTemplate> Template() const override
    {
        constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP, kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
        return DialogTemplate{"Font",
                              {240, 169},
                              {{WC_STATIC, "&Font:", IDC_STATIC, {7, 7, 60, 9}},
                               {WC_LISTBOX, "", kFace, {7, 17, 120, 89}, kList},
                               {WC_STATIC, "&Size:", IDC_STATIC, {133, 7, 32, 9}},
                               {WC_LISTBOX, "", kSize, {133, 17, 32, 89}, kList},
                               {WC_BUTTON, "&Bold", kBold, {173, 17, 60, 11}, kCheck},
                               {WC_BUTTON, "&Italic", kItalic, {173, 31, 60, 11}, kCheck},
                               {WC_BUTTON, "&Underline", kUnderline, {173, 45, 60, 11}, kCheck},
                               {WC_BUTTON, "Stri&keout", kStrikeOut, {173, 59, 60, 11}, kCheck},
                               {WC_STATIC, "&Color:", IDC_STATIC, {173, 83, 60, 9}},
                               {WC_COMBOBOX, "", kColour, {173, 93, 60, 13}, WS_TABSTOP},
                               {WC_BUTTON, "OK", IDOK, {128, 148, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
                               {WC_BUTTON, "Cancel", IDCANCEL, {183, 148, 50, 14}, WS_TABSTOP}}};
    }

    // Appends a row that carries its value as item data. Row 0 is selected as it arrives, so a
    // filled list has a selection even if nothing matches; each later chosen row takes the
    // selection over, so the last one wins.
    void Offer(Control control, std::string_view text, intptr_t value, bool chosen)
    {
        const HWND list = GetDlgItem(control);
        const int index = List_InsertString(list, -1, text);
        List_SetItemData(list, index, value);
        if (chosen || index == 0)
            List_SetCurSel(list, index);
    }

    // Gives back the value that Offer stored with the selected row, not the row's position. It
    // needs a selection, so the list must have been filled first.
    intptr_t Chosen(Control control) const
    {
        return List_GetItemData(GetDlgItem(control), List_GetCurSel(GetDlgItem(control)));
    }

    BOOL OnInitDialog() override
    {
        const LOGFONT& font = choice_.font;
        const auto families = EnumFontFamilies();
        // The value kept is the index among all families, not the row. If family 0 is left out for
        // its pitch, row 0 carries 1, and ReadControls still finds the right family, as long as
        // EnumFontFamilies keeps its order.
        for (size_t index = 0; index < families.size(); ++index) {
            const std::string_view face = kn::TextOf(families[index].font.lfFaceName);
            if (!choice_.fixedPitchOnly || (families[index].font.lfPitchAndFamily & FIXED_PITCH))
                Offer(kFace, face, index, kn::EqualNoCase(face, kn::TextOf(font.lfFaceName)));
        }
        // Every size up to the present one counts as chosen, and the last wins. With 8 to 12
        // offered, 10 selects 10, 20 selects 12, and 6 matches nothing and stays on row 0, which
        // is 8.
        for (int points = choice_.fewestPoints; points <= choice_.mostPoints; ++points)
            Offer(kSize, std::to_string(points), points, points <= choice_.points);
        for (const auto [name, colour] : kColours)
            Offer(kColour, name, colour, colour == choice_.colour);
        // A colour outside the table has left Black selected, so the value read back differs from
        // it. It then gets a row of its own, without which ReadControls would turn it black.
        if (Chosen(kColour) != choice_.colour)
            Offer(kColour, "Custom", choice_.colour, true);
        Button_SetCheck(GetDlgItem(kBold), font.lfWeight >= FW_BOLD);
        Button_SetCheck(GetDlgItem(kItalic), font.lfItalic);
        Button_SetCheck(GetDlgItem(kUnderline), font.lfUnderline);
        Button_SetCheck(GetDlgItem(kStrikeOut), font.lfStrikeOut);
        // Brings choice_ into line with the controls before anything is touched, so that a size
        // out of range or a missing face is already replaced when the sample is first drawn.
        ReadControls();
        return TRUE;
    }

    void ReadControls()
    {
        choice_.points = static_cast<int>(Chosen(kSize));
        choice_.colour = static_cast<COLORREF>(Chosen(kColour));
        // The family's whole record replaces the old font, so this must come before the height and
        // the styles, which it would otherwise overwrite.
        LOGFONT& font = choice_.font = EnumFontFamilies()[Chosen(kFace)].font;
        // A negative height asks for the size of the characters themselves, without the internal
        // leading that a positive cell height includes.
        font.lfHeight = -choice_.points * kDotsPerPoint;
        // The box knows two weights only: an incoming 900 shows as bold and leaves as FW_BOLD, and
        // 600 leaves as FW_NORMAL.
        font.lfWeight = Button_GetCheck(GetDlgItem(kBold)) ? FW_BOLD : FW_NORMAL;
        font.lfItalic = Button_GetCheck(GetDlgItem(kItalic));
        font.lfUnderline = Button_GetCheck(GetDlgItem(kUnderline));
        font.lfStrikeOut = Button_GetCheck(GetDlgItem(kStrikeOut));
        InvalidateRect(m_hWnd, DialogUnitsToPixels(kSample));
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Read before the base class acts, because OK ends the dialog there and ChooseFont takes
        // choice_ afterwards. Cancel is read too, but its result is dropped.
        ReadControls();
        return CDialog::OnCommand(wParam, lParam);
    }

    // The sample is drawn as a page would be.
    void OnPaint() override
    {
        constexpr std::string_view kText = "AaBbYyZz 1,234.50";
        const RECT rect = DialogUnitsToPixels(kSample);
        // The sample's pixels in page dots, at 96 pixels to the inch. Font, extent and positions
        // below are all in these dots, and PlayPage scales them back into rect.
        const RECT area{0, 0, rect.Width() * kDotsPerPixel, rect.Height() * kDotsPerPixel};
        const HPAGEFONT font = GetPageFont(choice_.font);
        const SIZE extent = GetTextExtent(font, kText);
        RecordedPage sample;
        sample.FillRect(area, {RGB(255, 255, 255)});
        // Text wider than the area starts at its left edge, so that its beginning stays visible.
        // The height adds the ascent to reach the baseline: an area of 400, an extent of 100 and
        // an ascent of 80 give 150 + 80 = 230.
        sample.MoveTo({std::max((area.right - extent.cx) / 2, 0),
                       (area.bottom - extent.cy) / 2 + GetTextMetrics(font).tmAscent});
        sample.TextOut(kText, font, choice_.colour);

        const HDC context = BeginPaint(m_hWnd).hdc;
        PlayPage(context, rect, sample.Records(), area);
        // Drawn after the page, whose white ground covers the whole of rect and would hide the
        // edge.
        DrawEdge(context, rect, Edge::Sunken);
    }

    CHOOSEFONT choice_;
};

} // namespace

bool ChooseFont(CHOOSEFONT& choice)
{
    // The dialog works on its own copy, so the caller's choice stays as it was unless OK is
    // pressed.
    FontDialog dialog(choice);
    if (dialog.DoModal() != IDOK)
        return false;
    choice = dialog.Choice();
    return true;
}

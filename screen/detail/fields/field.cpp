#include "screen/detail/fields/field.h"

#include "screen/detail/dispatch.h"
#include "screen/detail/fields/check_field.h"
#include "screen/detail/fields/combo_field.h"
#include "screen/detail/fields/entry_field.h"
#include "screen/detail/fields/entry_rules.h"
#include "screen/detail/fields/field_text.h"
#include "screen/detail/fields/list_field.h"
#include "screen/detail/fields/radio_field.h"
#include "screen/detail/window_table.h"
#include "screen/message_box.h"

#include <optional>

namespace kn::screen {

namespace {

// The click that chose a field of a choice for a read that ended with it, rather than entering the field:
// the program reads its fields one at a time, and its next read enters that one. Entering any field takes it.
struct WaitingClick {
    const Field* field;
    int control;
    WORD notification;
};
std::optional<WaitingClick> waitingClick;
bool clickCameAgain = false;

// Drops the settings of the other types.
xw_field_def OwnSettings(xw_field_def def)
{
    const auto keepFor = [&](bool own, auto&... members) { ((members = own ? members : 0), ...); };
    keepFor(def.type == FieldType::Alpha, def.allowed, def.total_lines, def.capitals, def.alpha_reserved,
            def.right_justify, def.bound_length);
    keepFor(def.type == FieldType::Numeric, def.is_signed, def.no_zero, def.decimals, def.minimum,
            def.maximum, def.numeric_reserved, def.commas, def.leading_zeros, def.show_zero, def.bound_digits,
            def.bound_decimals);
    keepFor(def.type == FieldType::Date, def.month_year);
    keepFor(def.type == FieldType::Time, def.elapsed_time);
    keepFor(def.type == FieldType::List, def.no_scroll_bar, def.multiple_selection);
    keepFor(def.type == FieldType::List || def.type == FieldType::Combo, def.sorted);
    keepFor(def.type == FieldType::Combo, def.drop_down);
    return def;
}

} // namespace

FieldRef Field::Make(Window& window, const xw_field_def& definition)
{
    switch (definition.type) {
    case FieldType::YesNo: return std::make_shared<CheckField>(window, definition);
    case FieldType::Radio: return std::make_shared<RadioField>(window, definition);
    case FieldType::List: return std::make_shared<ListField>(window, definition);
    case FieldType::Combo: return std::make_shared<ComboField>(window, definition);
    }
    Require(IsEntryType(definition.type), Fault::BadFieldType);
    return std::make_shared<EntryField>(window, definition);
}

Field::Field(Window& window, const xw_field_def& definition) : window_(window), def_(OwnSettings(definition))
{}

Field::~Field()
{
    if (waitingClick && waitingClick->field == this)
        waitingClick.reset();
}

bool Field::IsEdited() const
{
    return window_.fields.Edited().get() == this;
}

// Its life

void Field::Build()
{
    CreateControls();
    Place();
}

void Field::Destroy()
{
    for (const HWND control : std::exchange(controls_, {}))
        DestroyWindow(control);
}

void Field::RecreateControls()
{
    Destroy();
    Build();
    Show();
}

HWND Field::AddControl(std::string_view className, DWORD style, WNDPROC procedure, std::string_view text)
{
    style |= (def_.hidden ? 0 : WS_VISIBLE) | (def_.disabled ? WS_DISABLED : 0);
    const HWND control = window_.CreateControl(
        className, style, (number_ + 1) * kIdsPerField + static_cast<int>(controls_.size()), text);
    SubclassWindow(control, procedure);
    return controls_.emplace_back(control);
}

void Field::Renumber(short number)
{
    number_ = number;
    int id = (number + 1) * kIdsPerField;
    for (const HWND control : controls_)
        SetDlgCtrlID(control, id++);
}

void Field::Redefine(const xw_field_def& definition)
{
    window_.cells.GrowToHold(Part::Run(definition.row, definition.column, definition.width));
    Require(definition.type == def_.type, Fault::FieldTypeChanged);
    const xw_field_def wanted = OwnSettings(definition);
    Require(!wanted.no_scroll_bar == !def_.no_scroll_bar, Fault::ListScrollBarChanged);
    Require(!wanted.multiple_selection == !def_.multiple_selection, Fault::ListSelectionChanged);

    SetHidden(wanted.hidden);
    SetDisabled(wanted.disabled);
    const xw_field_def old = std::exchange(def_, wanted);
    // The caller's copy of this mark may be older than the text, and validation goes by it.
    SetText(std::string(text_));
    validated_ = validated_ && IsSurelyValid(def_, text_.empty());
    Moved(def_.row - old.row, def_.column - old.column);
    Redefined(old);
}

void Field::MoveBy(int rows, int columns)
{
    def_.row += rows;
    def_.column += columns;
    Moved(rows, columns);
    Place();
}

void Field::SetHidden(bool hidden)
{
    if (std::exchange(def_.hidden, hidden) != hidden)
        for (const HWND control : controls_)
            ShowWindow(control, hidden ? SW_HIDE : SW_SHOWNA);
}

void Field::SetDisabled(bool disabled)
{
    if (std::exchange(def_.disabled, disabled) != disabled)
        for (const HWND control : controls_)
            EnableWindow(control, !disabled);
}

// Its value

void Field::SetText(std::string_view text)
{
    std::string shown(TrimRight(text.substr(0, CapacityOf(def_)), " "));
    if (shown != text_)
        formOfWholeYear_.reset();
    text_ = std::move(shown);
    def_.non_blank = !text_.empty();
}

void Field::TakeForm(std::string_view formed)
{
    const bool wholeYear = YearTypedWhole();
    SetText(formed);
    formOfWholeYear_ = wholeYear ? std::optional(text_) : std::nullopt;
}

bool Field::YearTypedWhole() const
{
    return typedOver_ && (screen::YearTypedWhole(def_, text_) || formOfWholeYear_ == text_);
}

void Field::ResetMarks()
{
    def_.changed = 0;
    validated_ = IsSurelyValid(def_, text_.empty());
}

// A number is never cut to a smaller one: one too wide for the field shows as stars, and is read back as it
// was put while they stand.
void Field::Put(const x_value_def& value)
{
    const std::string text = TextOfValue(def_, value);
    const bool fits = def_.type != FieldType::Numeric || std::ssize(text) <= CapacityOf(def_);
    SetText(fits ? text : std::string(CapacityOf(def_), '*'));
    unshown_ = fits ? std::nullopt : std::optional(value.num);
    // A month and a day hold no year, as read from any text.
    const bool monthDay = def_.type == FieldType::Date && def_.width == 5 && !def_.month_year;
    x_date_type date = value.date;
    if (monthDay)
        date = date.month != 0 ? x_date_type{date.month, date.day, 0} : x_date_type{};
    const bool isMoment = def_.type == FieldType::Date || def_.type == FieldType::Time;
    moment_ = isMoment ? std::optional<Moment>({text_, date, value.time}) : std::nullopt;
    typedOver_ = false;
    formOfWholeYear_.reset();
    ResetMarks();
}

std::optional<double> Field::NumberUnshown() const
{
    return unshown_ && text_ == std::string(CapacityOf(def_), '*') ? unshown_ : std::nullopt;
}

void Field::Initialise()
{
    SetText(DefaultText(def_, def_.initial_value));
    moment_.reset();
    formOfWholeYear_.reset();
    ResetMarks();
}

void Field::CopyValueOf(const Field& other)
{
    SetText(std::string(other.text_));
    unshown_ = other.unshown_;
    moment_ = other.moment_;
    typedOver_ = other.typedOver_;
    formOfWholeYear_ = other.formOfWholeYear_;
    validated_ = other.validated_;
    def_.changed = 0;
}

short Field::Get(x_value_def& value)
{
    if (HoldsLongText(def_)) {
        // Its start too, for a short field of a data file, which takes `alpha` alone.
        CopyText(value.alpha, std::string_view(text_).substr(0, kAlphaLength));
        value.text = (handedOut_ = text_).data();
    } else {
        ReadValue(def_, TextToRead(), value);
        if (const auto put = NumberUnshown())
            value.num = *put;
        // Read from its text, it would lose what the field does not show.
        if (moment_ && !typedOver_ && moment_->text == text_) {
            if (def_.type == FieldType::Date)
                value.date = moment_->date;
            else
                value.time = moment_->time;
        }
    }
    constexpr int kWidestShortNumber = 4;
    switch (def_.type) {
    case FieldType::Alpha: return text_[0];
    case FieldType::Numeric:
        return def_.width <= kWidestShortNumber && std::abs(value.num) <= INT16_MAX
                   ? static_cast<short>(value.num)
                   : 0;
    case FieldType::YesNo: return value.yes_no;
    case FieldType::Radio:
    case FieldType::List:
    case FieldType::Combo:
        CopyText(value.alpha, ItemText(ChosenIndex() + 1).substr(0, kAlphaLength));
        return static_cast<short>(ChosenIndex() + 1);
    default: return 0;
    }
}

int Field::ChosenIndex() const
{
    return static_cast<int>(NumberIn(def_, text_)) - 1;
}

void Field::SetChosenIndex(int index)
{
    text_ = std::to_string(index + 1);
}

// Being edited

void Field::Enter()
{
    if (def_.value_on_entry) {
        SetText(DefaultText(def_, def_.value_on_entry));
        // What the field gives itself is read as it shows: today's date may show as one put a century ago.
        moment_.reset();
        formOfWholeYear_.reset();
        validated_ = IsSurelyValid(def_, text_.empty());
    }
    Entered();
    SetFocus(FocusControl());
    TakeWaitingClick();
}

void Field::Leave()
{
    if (std::ranges::count(controls_, GetFocus()))
        SetFocus(window_.hwnd);
    Left();
}

bool Field::Choose()
{
    if (!IsEdited())
        Deliver(window_, {InputEvent::FieldChosen, number_});
    return IsEdited();
}

bool Field::ChooseByClick(int control, WORD notification)
{
    const bool cameAgain = std::exchange(clickCameAgain, false);
    if (Choose())
        return true;
    // A program that did not take the user to the field has spent the click.
    if (!cameAgain)
        waitingClick = {this, control, notification};
    return false;
}

void Field::TakeWaitingClick()
{
    const std::optional<WaitingClick> click = std::exchange(waitingClick, std::nullopt);
    if (!click || click->field != this || click->control >= std::ssize(controls_))
        return;
    // Posted, so that it comes to the read that waits in the field now, before any further input.
    clickCameAgain = true;
    const HWND control = controls_[click->control];
    PostMessage(window_.hwnd, WM_COMMAND, MAKELONG(GetDlgCtrlID(control), click->notification),
                reinterpret_cast<LPARAM>(control));
}

void Field::SelectAll()
{
    xw_beep();
}

bool Field::OnMouse(const MSG& message)
{
    return def_.display_only && (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK);
}

bool Field::LeavesField(const Window& source, const Event& event) const
{
    switch (event.type) {
    case InputEvent::FieldChosen: return &source != &window_ || event.a1 != number_;
    case InputEvent::HorizontalThumb:
    case InputEvent::VerticalThumb: return event.a1 != 0;
    case InputEvent::MouseDown:
    case InputEvent::HorizontalScroll:
    case InputEvent::VerticalScroll:
    case InputEvent::IconClick:
    case InputEvent::IconDoubleClick:
    case InputEvent::Button:
    case InputEvent::Close:
    case InputEvent::TabSelected: return true;
    default: return false;
    }
}

bool Field::LeavesByExit(short key) const
{
    const bool leaves = window_.allowExit && key >= KeyCode::PageUp && key <= KeyCode::CtrlRight;
    if (!leaves)
        xw_beep();
    return leaves;
}

RECT LabelledButtonPlace(const Window& window, int row, int column, std::string_view label)
{
    const Metrics& metrics = CellMetrics();
    // The room for the box or the circle, and for the focus mark.
    const int extra = std::max(3 * metrics.cellWidth, metrics.textHeight * 2);
    return Sized({window.CellPoint(row, column).x, window.TextTop(row) - 1}, TextWidth(label) + extra,
                 metrics.textHeight + 2);
}

} // namespace kn::screen

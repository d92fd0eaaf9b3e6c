// The fields, questions and control-file steps that several folder windows need.

#include "folders/detail/folder_windows.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "appframe/task.h"
#include "base/dates.h"
#include "datafile/internal/file_block.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/detail/control_format.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <algorithm>
#include <array>

namespace kn::folders {

namespace {

constexpr short kLongestPath = 242;
constexpr int kPercent = 100;

std::array<std::span<char>, 7> CompanyTexts(xc_control_def& company)
{
    return {company.name,  company.address_1, company.address_2, company.city,
            company.state, company.zip,       company.phone};
}

} // namespace

SystemScreens::SystemScreens() : file_(xw_open_screen_file("KN")) {}

SystemScreens::~SystemScreens()
{
    xw_cls_screen_file(file_);
}

std::string FieldText(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return std::string(TrimRight(value.text ? value.text : value.alpha));
}

void PutFieldText(short window, short field, std::string_view text)
{
    std::string whole(text);
    x_value_def value{.text = whole.data()};
    CopyText(value.alpha, text.substr(0, kAlphaLength));
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}

void PutFieldChoice(short window, short field, int choice)
{
    const x_value_def value{.num = static_cast<double>(choice), .yes_no = choice != 0};
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}

void EnableField(short window, short field, bool enable)
{
    (enable ? xw_enable_fields : xw_disable_fields)(window, field, field);
}

void MakePathField(short window, short field, size_t shown)
{
    xw_field_def definition;
    xw_get_field_def(window, field, &definition);
    definition.text_length = static_cast<short>(std::max(static_cast<size_t>(kLongestPath), shown));
    xw_chg_field(window, field, &definition);
}

void ShowScrollPosition(short window, int top, int pageRows, int rows)
{
    xw_wind_def definition;
    xw_get_window_def(window, &definition);
    const bool scrolls = rows > pageRows;
    definition.vertical_position = static_cast<short>(scrolls ? top * kPercent / (rows - pageRows) : -1);
    definition.vertical_extra = static_cast<short>(scrolls ? pageRows * kPercent / rows : 0);
    definition.vertical_placement = definition.horizontal_placement = Placement::Keep;
    xw_chg_window(window, &definition);
}

int TopAtThumb(int percent, int pageRows, int rows)
{
    return std::max(0, rows - pageRows) * std::clamp(percent, 0, kPercent) / kPercent;
}

void Retitle(short window, const char* title, short helpId)
{
    xw_wind_def definition;
    xw_get_window_def(window, &definition);
    definition.help_id = helpId;
    xw_chg_window(window, &definition);
    xw_chg_title(window, title, "");
}

void ResizeBy(short window, int rows)
{
    xw_wind_def definition;
    xw_get_window_def(window, &definition);
    definition.rows = static_cast<short>(definition.rows + rows);
    xw_chg_window(window, &definition);
}

void PutCompanyFields(short window, xc_control_def company)
{
    short field = kCompanyNameField;
    for (const std::span<char> text : CompanyTexts(company))
        PutFieldText(window, field++, TextOf(text));
}

void GetCompanyFields(short window, xc_control_def& company)
{
    short field = kCompanyNameField;
    for (const std::span<char> text : CompanyTexts(company))
        CopyText(text, FieldText(window, field++));
}

short ButtonForClose(short window, bool changed, const char* subject)
{
    if (!changed)
        return ButtonId::Cancel;
    const std::string question = Format("Do you want to save changes to %s?", subject);
    switch (xw_wr_message(window, MessageKind::YesNoCancel, question.c_str())) {
    case Answer::Yes: return ButtonId::Ok;
    case Answer::No: return ButtonId::Cancel;
    default: return 0;
    }
}

void CancelTask(short task)
{
    if (knTask* const running = KNGetApplication()->FindTask(task))
        running->SetStatus(knTask::Cancelled);
}

void ShowCompanyInTitle()
{
    xw_chg_title(xw_base_window(), KNGetApplication()->Name(), CompanyName().c_str());
}

bool HoldsControlFile(std::string_view folder)
{
    return FileExists(JoinPath(folder, kControlFileName));
}

bool LoadControlFile()
{
    const short file = xc_open_control_file(ControlFileMode::Read);
    xc_cls_control_file(file);
    return file != kControlFileNotOpen;
}

void TakeUpOpenFolder()
{
    for (short file = 1; file <= kMaxOpenFiles; ++file)
        if (knio_file_block* block = nullptr; xio_file_open(file) && knio_get_file(file, 0, 0, &block) == 0)
            knio_free_dictionary(block);
    xd_read_date_format();
    if (auto* const frame = dynamic_cast<knAppFrame*>(KNGetApplication()->m_pMainWnd))
        frame->StatusBar().Update();
}

bool WriteFirstControlFile()
{
    const short file =
        HoldsControlFile("") ? kControlFileNotOpen : xc_create_control_file(ControlFileMode::Write);
    if (file == kControlFileNotOpen)
        return false;
    const bool written = xc_wr_control_file(file);
    xc_cls_control_file(file);
    if (!written)
        DeleteFile(kControlFileName);
    return written;
}

} // namespace kn::folders

// The Macros window. It never edits a macro file: it works on a working file, a temporary copy, and Save
// puts the working file in the macro file's place. The macro file stays open while it is the macro in the
// window, so that nobody else writes it.

#include "composition/macros.h"

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/errors.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "dialogs/internal/file_dialogs.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/files.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <map>
#include <utility>

using kn::macros::CurrentState;

namespace {

struct Button {
    enum : short {
        Close = 1,
        New = 11,
        Open = 12,
        Save = 13,
        SaveAs = 14,
        DeleteMacro = 15,
        Run = 16,
        ViewLog = 17,
        AddStep = kn::composition::macros::StepButton::Add,
        DeleteStep = 19,
        InsertStep = kn::composition::macros::StepButton::Insert,
        ChangeStep = kn::composition::macros::StepButton::ChangeStep,
    };
};

// The panel's own messages.
constexpr short kDeleteMacroQuestion = 1, kIncompatibleSteps = 2, kDeleteStepQuestion = 3, kCannotCopy = 4;
constexpr short kStepList = 1;
constexpr unsigned short kLogPoll = 1000; // milliseconds
constexpr unsigned short kPrintAction = 1210, kQuickPrintAction = 1220;
constexpr int kTaskColumn = 30;
constexpr short kNeedsChange = 101; // a step status

short StepCount()
{
    return xm_step_count();
}

std::string MacroName()
{
    return CurrentState().macroName;
}

std::string LogName()
{
    char log[kn::kPathSize];
    xm_macro_log_name(log);
    return log;
}

// A macro not saved yet has its log too, in the company's macro folder.
bool LogExists()
{
    return ::GetFileAttributes(LogName()) != INVALID_FILE_ATTRIBUTES;
}

void SetPrintCallbacks(xm_window_def* macro)
{
    const knApplication* application = KNGetApplication();
    if (!application)
        return;
    const std::pair<unsigned short, void (*)(xm_window_def*)> actions[] = {
        {kPrintAction, xm_print_macro}, {kQuickPrintAction, xm_quick_print_macro}};
    for (auto [id, print] : actions)
        if (knAction* action = application->FindAction(id))
            action->SetInvokeCallback(macro ? CBFunctor0([macro, print] { print(macro); }) : CBFunctor0());
}

void EnableButton(short window, short id, bool enable)
{
    (enable ? xw_enable_button : xw_disable_button)(window, id);
}

short SelectedItem(short window)
{
    x_value_def value{};
    xw_get_field(window, kStepList, &value);
    return static_cast<short>(value.num);
}

void Select(short window, short item)
{
    const x_value_def value{.num = static_cast<double>(item), .yes_no = item != 0};
    xw_put_field(window, kStepList, &value);
    xw_wr_fields(window, kStepList, kStepList);
}

class MacrosWindow {
public:
    explicit MacrosWindow(xm_window_def& macro) : m_(macro) {}

    short OnMessage(short message, short a3);

private:
    void OnClosing();
    void Refresh();
    // Keeps the selected step, or the nearest one.
    void FillList(short selected);
    void EmptyList();
    void OnButton(short button);
    // Del and Enter on the list, as the buttons would; on an empty list they do nothing.
    void OnListKey(short button);
    bool MayLeaveMacro();

    void Forget();
    void EmptyWorkingFile();
    void NewMacro();
    void OpenMacro();
    bool SaveMacro();
    bool SaveMacroAs();
    void DeleteMacro();
    void DeleteStep();
    void Run();
    bool DeleteMacroFiles();

    xm_window_def& m_;
};

short MacrosWindow::OnMessage(short message, short a3)
{
    switch (message) {
    case kn::WindowMessage::Closing: OnClosing(); return 1;
    case kn::WindowMessage::PanelShown:
        xw_set_active_field(m_.window, kStepList);
        Refresh();
        return 1;
    case kn::composition::macros::kStepsChanged:
        FillList(m_.selected);
        Refresh();
        return 1;
    case kn::WindowMessage::FieldEntered:
    case kn::WindowMessage::FieldChanged: Refresh(); return 1;
    case kn::InputEvent::Timer:
        if (LogExists()) {
            xw_stop_timer(m_.window);
            m_.timer_running = 0;
            xw_enable_button(m_.window, Button::ViewLog);
        } else {
            xw_disable_button(m_.window, Button::ViewLog);
        }
        return 1;
    case kn::InputEvent::Key:
        if (a3 == kn::KeyCode::Delete && xw_active_field(m_.window) == kStepList) {
            OnListKey(Button::DeleteStep);
            return 0;
        }
        if (a3 == kn::KeyCode::Enter) {
            OnListKey(Button::ChangeStep);
            return 0;
        }
        return 1;
    case kn::InputEvent::Button:
        SetPrintCallbacks(nullptr);
        m_.last_button = a3;
        OnButton(a3);
        return 0;
    case kn::InputEvent::Close:
        SetPrintCallbacks(nullptr);
        OnButton(Button::Close);
        return 0;
    }
    return 1;
}

void MacrosWindow::OnListKey(short button)
{
    if (StepCount() == 0)
        return;
    // As for a button: a step changed from here must not be printed from under its task.
    SetPrintCallbacks(nullptr);
    const short active = xw_active_field(m_.window);
    xw_set_active_field(m_.window, 0);
    m_.last_button = button;
    OnButton(button);
    xw_set_active_field(m_.window, active);
}

void MacrosWindow::OnButton(short button)
{
    m_.selected = SelectedItem(m_.window);
    switch (button) {
    case Button::Close:
        if (!MayLeaveMacro())
            break;
        xw_cls_window(m_.window); // frees the state
        return;
    case Button::New:
        if (MayLeaveMacro())
            NewMacro();
        break;
    case Button::Open:
        if (MayLeaveMacro())
            OpenMacro();
        break;
    case Button::Save: SaveMacro(); break;
    case Button::SaveAs: SaveMacroAs(); break;
    case Button::DeleteMacro: DeleteMacro(); break;
    case Button::Run: Run(); break;
    case Button::ViewLog:
        xp_print_stored_file(m_.task->ID(), kn::StoredFileKind::MacroLog, LogName().c_str(), "Macro Log");
        break;
    case Button::AddStep:
    case Button::InsertStep:
        if (StepCount() < kn::macros::kMaxSteps)
            xm_open_step_panel(&m_, button);
        return;
    case Button::DeleteStep:
        if (StepCount() > 0)
            DeleteStep();
        break;
    case Button::ChangeStep:
        if (StepCount() > 0)
            xm_change_step(&m_);
        return;
    default: return;
    }
    Refresh();
}

void MacrosWindow::OnClosing()
{
    if (m_.timer_running)
        xw_stop_timer(m_.window);
    SetPrintCallbacks(nullptr);
    xm_set_recording_window(nullptr);
    xm_free_steps();
    if (m_.macro_file != -1)
        xm_close_file(std::exchange(m_.macro_file, -1));
    xm_close_file(m_.working_file);
    ::DeleteFile(m_.working_path);
    xm_set_macro_name(nullptr);
    xw_cls_screen_file(m_.screen_file);
    xw_put_data(m_.window, nullptr);
    knTask* const task = m_.task;
    delete &m_;
    task->End(knTask::Idle);
}

void MacrosWindow::Refresh()
{
    const short window = m_.window;
    xw_chg_title(window, "", xm_macro_title().c_str());
    const short count = StepCount();
    const bool some = count > 0;
    for (const short id : {Button::New, Button::SaveAs, Button::Run, Button::DeleteStep, Button::ChangeStep})
        EnableButton(window, id, some);
    EnableButton(window, Button::Save, some && m_.macro_file != -1 && m_.changed);
    // An empty macro may always be given its first step.
    EnableButton(window, Button::AddStep, count < kn::macros::kMaxSteps);
    EnableButton(window, Button::InsertStep, some && count < kn::macros::kMaxSteps);
    EnableButton(window, Button::DeleteMacro, m_.macro_file != -1);
    EnableButton(window, Button::ViewLog, LogExists());
    // Only while the window waits for input: a step being recorded or changed has the printers of its task.
    SetPrintCallbacks(some && xm_get_status() == knApplication::NoMacro ? &m_ : nullptr);
    m_.selected = SelectedItem(window);
}

void MacrosWindow::FillList(short selected)
{
    const short window = m_.window;
    xw_del_list(window, kStepList, 0);
    const short count = StepCount();
    for (short index = 0; index < count; ++index) {
        const std::string line = xm_step_line(index);
        const xw_list_def item{.text = line.c_str()};
        xw_ins_list(window, kStepList, static_cast<short>(index + 1), &item, 1);
    }
    selected = count == 0 ? 0 : std::clamp<short>(selected, 1, count);
    Select(window, selected);
    m_.selected = selected;
}

void MacrosWindow::EmptyList()
{
    xw_del_list(m_.window, kStepList, 0);
    Select(m_.window, 0);
    m_.selected = 0;
}

// Whether the action that would leave the macro may go on: the user saved it, did not want to, or was not
// asked. A save that fails keeps the macro.
bool MacrosWindow::MayLeaveMacro()
{
    if (!m_.changed)
        return true;
    const std::string title = xm_macro_title();
    if (StepCount() > 0) {
        const short answer =
            xw_wr_message(m_.window, kn::MessageKind::YesNoCancel,
                          kn::Format("Do you want to save changes to %s?", title.c_str()).c_str());
        if (answer != kn::Answer::Yes)
            return answer == kn::Answer::No;
        return m_.macro_file == -1 ? SaveMacroAs() : SaveMacro();
    }
    if (m_.macro_file == -1)
        return true;
    const short answer = xw_wr_message(
        m_.window, kn::MessageKind::YesNoCancel,
        kn::Format("All steps have been deleted from %s.\rDo you want to delete this macro?", title.c_str())
            .c_str());
    if (answer == kn::Answer::Yes) {
        if (!DeleteMacroFiles())
            return false;
        Forget();
        EmptyWorkingFile();
    }
    return answer != kn::Answer::Cancel;
}

void MacrosWindow::Forget()
{
    xm_free_steps();
    if (m_.macro_file != -1)
        xm_close_file(std::exchange(m_.macro_file, -1));
    CurrentState().header = kn::macros::NewHeader();
    xm_set_macro_name(nullptr);
    m_.changed = 0;
}

void MacrosWindow::EmptyWorkingFile()
{
    CurrentState().header = kn::macros::NewHeader();
    xm_write_header(m_.working_file);
}

void MacrosWindow::NewMacro()
{
    Forget();
    EmptyWorkingFile();
    EmptyList();
}

void MacrosWindow::OpenMacro()
{
    knfdlgChooseExistingEventMgr events;
    knfdlgFileChooseOne dialog("Open Macro", "mac", "Macros", {}, {}, events);
    if (dialog.Status() != knfdlgStatus::Chosen)
        return;
    Forget();
    const std::string chosen(std::string_view(dialog.FileName()));
    m_.macro_file = xm_open_file(chosen.c_str());
    if (m_.macro_file == -1) {
        EmptyWorkingFile();
        EmptyList();
        return;
    }
    xm_set_macro_name(chosen.c_str());
    xm_close_file(m_.working_file);
    if (!x_copy_file(chosen.c_str(), m_.working_path)) {
        xw_wr_message(m_.window, kCannotCopy, "");
        ::DeleteFile(m_.working_path);
        x_temp_name(m_.working_path, false);
        m_.working_file = xm_create_file(m_.working_path);
        if (m_.working_file == -1)
            kn::IoFatal(m_.working_path);
        Forget();
        EmptyList();
        return;
    }
    m_.working_file = xm_open_file(m_.working_path);
    if (m_.working_file == -1)
        kn::IoFatal(m_.working_path);
    xm_read_steps(m_.working_file, m_.offsets);
    if (StepCount() == 0) {
        EmptyList();
        return;
    }
    if (xm_steps_need_change())
        xw_wr_message(m_.window, kIncompatibleSteps, "");
    FillList(1);
}

// The working file is copied beside the macro file and takes its place in one step, so that a full disk
// or a crash leaves the old macro whole. The saved macro is the company's and its saver's, whoever had the
// old one.
bool MacrosWindow::SaveMacro()
{
    const std::string target = MacroName();
    if (m_.macro_file != -1)
        xm_close_file(std::exchange(m_.macro_file, -1));
    const std::string beside = kn::macros::BesideName(target);
    ::DeleteFile(beside); // left by a save that was cut short
    const bool saved = kn::macros::CopyMacroFile(m_.working_path, beside, kn::Audience::Group) &&
                       ::MoveFileEx(beside, target, MOVEFILE_REPLACE_EXISTING);
    if (saved) {
        m_.changed = 0;
        m_.macro_file = xm_open_file(target.c_str());
    } else {
        const short status = x_io_status();
        {
            const kn::KeepLastError keep;
            ::DeleteFile(beside);
        }
        if (status == kn::IoStatus::DiskFull)
            xw_wr_message(m_.window, kn::MessageKind::Warning, "Insufficient room on disk to save macro.");
        else if (status == kn::IoStatus::InUse)
            xw_wr_message(m_.window, kn::MessageKind::Warning, "Macro file in use or read-only.");
        else
            x_io_error(target.c_str());
    }
    if (m_.macro_file == -1)
        xm_set_macro_name(nullptr);
    return saved && m_.macro_file != -1;
}

bool MacrosWindow::SaveMacroAs()
{
    knfdlgChooseNewEventMgr events;
    knfdlgFileChooseNew dialog("Save Macro As", "mac", "Macros", {}, {}, events);
    if (dialog.Status() != knfdlgStatus::Chosen)
        return false;
    xm_set_macro_name(std::string(std::string_view(dialog.FileName())).c_str());
    return SaveMacro();
}

// A macro file that cannot go is reported, and stays the macro in the window, with its log. One that another
// program deleted meanwhile is gone as asked.
bool MacrosWindow::DeleteMacroFiles()
{
    const std::string name = MacroName();
    if (m_.macro_file != -1)
        xm_close_file(std::exchange(m_.macro_file, -1));
    if (!x_delete_file(name.c_str()) && x_io_status() != kn::IoStatus::NotFound) {
        x_io_error(name.c_str());
        m_.macro_file = xm_open_file(name.c_str());
        if (m_.macro_file == -1)
            xm_set_macro_name(nullptr);
        return false;
    }
    ::DeleteFile(LogName());
    return true;
}

void MacrosWindow::DeleteMacro()
{
    if (m_.macro_file == -1 || xw_wr_message(m_.window, kDeleteMacroQuestion, "") != kn::Answer::Yes)
        return;
    if (!DeleteMacroFiles()) {
        Refresh();
        return;
    }
    Forget();
    EmptyWorkingFile();
    EmptyList();
}

void MacrosWindow::DeleteStep()
{
    if (xw_wr_message(m_.window, kDeleteStepQuestion, "") != kn::Answer::Ok)
        return;
    const short index = static_cast<short>(std::clamp<short>(m_.selected, 1, StepCount()) - 1);
    xm_delete_step(m_.working_file, m_.offsets, index);
    if (StepCount() == 0)
        xm_free_steps();
    m_.changed = 1;
    FillList(static_cast<short>(std::min<short>(m_.selected, StepCount())));
}

void MacrosWindow::Run()
{
    xm_process_macro(&m_, 1);
    if (m_.timer_running)
        xw_start_timer(m_.window, kLogPoll);
}

} // namespace

// The list's line of a step, and the text that the printout heads it with, share the suffix " - n" of a
// task that the macro has more than once.
short xm_step_ordinal(short index)
{
    const xm_step_def& step = *xm_step_record(index);
    short before = 0, all = 0;
    for (short other = 0; other < xm_step_count(); ++other) {
        const xm_step_def& any = *xm_step_record(other);
        if (kn::TextOf(any.application_name) == kn::TextOf(step.application_name) &&
            kn::TextOf(any.task_name) == kn::TextOf(step.task_name)) {
            ++all;
            if (other < index)
                ++before;
        }
    }
    return all > 1 ? static_cast<short>(before + 1) : 0;
}

std::string xm_step_line(short index)
{
    const xm_step_def& step = *xm_step_record(index);
    std::string task(kn::TextOf(step.task_name));
    if (const short ordinal = xm_step_ordinal(index)) {
        const std::string suffix = kn::Format(" - %hd", ordinal);
        task = kn::Abbreviated(task, kTaskColumn - static_cast<int>(suffix.size())) + suffix;
    }
    const char* format = step.status == kNeedsChange ? "*%-19s\t%-30s\t%s" : "%-20s\t%-30s\t%s";
    return kn::Format(format, std::string(kn::TextOf(step.application_name)).c_str(), task.c_str(),
                      step.terminate_on_failure ? "Yes" : "No ");
}

std::string xm_macro_title()
{
    const std::string name = MacroName();
    if (name.empty())
        return "Untitled";
    // Only the ending goes: a name without one, or with a shorter one, keeps all its letters.
    return std::string(kn::StemOf(name));
}

short xm_macros_message(short window, short message, short, short, short a3, short, short)
{
    auto* const macro = static_cast<xm_window_def*>(xw_get_data(window));
    if (!macro)
        return 1;
    macro->window = window;
    return MacrosWindow(*macro).OnMessage(message, a3);
}

bool knMacrosTask::IsEnabled() const
{
    const knApplication* application = KNGetApplication();
    return knTask::IsEnabled() && !(application && application->ActiveTasks());
}

void knMacrosTask::Start()
{
    knTask::Start();
    auto* const macro = new xm_window_def{};
    macro->task = this;
    macro->screen_file = xw_open_screen_file("KN");
    macro->macro_file = -1;
    x_temp_name(macro->working_path, false);
    macro->working_file = xm_create_file(macro->working_path);
    if (macro->working_file == -1) {
        xw_cls_screen_file(macro->screen_file);
        delete macro;
        End(Unsuccessful);
        return;
    }
    xm_set_macro_name(nullptr);
    macro->window = xw_display_panel(macro->screen_file, "MACROS", "MAIN", static_cast<short>(ID()),
                                     xm_macros_message, macro);
    xw_refresh();
}

// Change File Access: limits a data file to a group or an operator by its security id, or allows it to all.

#include "composition/commands.h"

#include "appframe/application.h"
#include "datafile/file_choice.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "folders/security.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "select/file_pickers.h"

namespace {

constexpr short kAllowAll = 22;
constexpr short kAllowAllQuestion = 1, kLimitQuestion = 2; // messages of the panel
constexpr short kStatusText = 8192;

// Shows the file's present limit and lets the user change it until a change is stored or nothing is chosen.
void ChooseAccess(short task, short screenFile, short file)
{
    const short window = xw_display_panel(screenFile, "UTIL", "CHGSEC", task, nullptr, nullptr);
    xw_draw_button(window, kAllowAll, 0, 0, 0, 0, "~Allow All", 0);
    xio_file_def definition{};
    xio_get_def(file, &definition);
    const std::string present(kn::TextOf(definition.security_id));
    xw_wr_string(window, 2, 3, kn::TextKind::Left, kStatusText, 0,
                 present.empty()
                     ? "File access is currently unrestricted."
                     : kn::Format("File access is currently limited to %s.", present.c_str()).c_str());
    xw_wr_string(window, 4, 3, kn::TextKind::Left, kStatusText, 0,
                 "Select a group or operator to limit file access.");
    xs_select_def choice{.owner = task, .include_groups = 1, .include_operators = 1};
    kn::CopyText(choice.id, present);
    for (;;) {
        xw_read_def read{};
        const bool chosen = xs_select_access(&choice, &read) != 0;
        const bool allowAll = read.type == kn::InputEvent::Button && read.button == kAllowAll;
        if (!chosen && !allowAll)
            break;
        const std::string id = allowAll ? std::string() : std::string(kn::TextOf(choice.id));
        const short answer = allowAll ? xw_wr_message(window, kAllowAllQuestion, "")
                                      : xw_wr_message(window, kLimitQuestion, id.c_str());
        if (answer != kn::Answer::Ok)
            continue;
        // A change that the file refuses is told, and the user may choose again.
        if (const short status = xio_chg_security_id(file, id.c_str()); status != 0) {
            xio_io_error(file, status);
            continue;
        }
        break;
    }
    xw_cls_window(window);
}

} // namespace

void xs_change_file_access(short taskNumber, short option, short screenFile)
{
    knApplication* application = KNGetApplication();
    knTask* task = application
                       ? application->FindTask(static_cast<unsigned short>(taskNumber * 1000 + option))
                       : nullptr;
    if (!task)
        return;
    task->knTask::Start();
    const auto id = static_cast<short>(task->ID());
    xl_type_def types{.owner_task = id, .lines = 10, .own_window = 1, .modal = 1};
    if (!xl_list_types(&types)) {
        task->SetStatus(knTask::Cancelled);
        task->End(knTask::Idle);
        return;
    }
    const std::string kind = kn::ToLower(kn::TextOf(types.result));
    xio_ask_def ask{.task = id, .mode = kn::AskFor::OneFile};
    kn::CopyText(ask.file_kind, kind);
    if (xio_ask_file(&ask) == 0 && ask.file != 0) {
        ChooseAccess(id, screenFile, ask.file);
        xio_cls_file(ask.file);
    }
    task->End(knTask::Idle);
}

bool knFileSecurityTask::IsEnabled() const
{
    return knTask::IsEnabled() && kn::CurrentOperator().id[0] != '\0';
}

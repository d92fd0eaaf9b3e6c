// Editing the custom list of a key kind: from the control file, through the application's hooks and the
// dialog, and back.
#include "base/text_utilities.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/detail/custom_list_dialog.h"
#include "platform/sys/text.h"

#include <string>

using kn::select::CustomListDialog;

void xcl_run_custom_list_dialog(const char* caption, short width, cListContainer* list,
                                const char* application, short kind)
{
    clEditParam parameters{.list = *list, .maximum_items = 0};
    const std::string code(kn::TextOrEmpty(application));
    if (auto* preEdit = reinterpret_cast<xcl_pre_edit_hook>(
            CustomListHook(application, code + "_" + std::to_string(kind) + "_pre_edit_clist")))
        if (!preEdit(&parameters))
            return;
    CustomListDialog(caption, width, *list, application, kind, parameters).DoModal();
}

void xcl_edit_custom_list(short kind, const char* application)
{
    const short control = xc_open_control_file(1);
    if (control == -1)
        return;
    CString stored;
    xk_get_custom_list(kind, stored);
    cListContainer list;
    cl_string_to_cListContainer(stored, list);
    // Another program may have stored the list in a spacing of its own: it is written only when changed.
    const cListContainer read = list;

    char description[kn::kKeyDescriptionSize] = {};
    xk_description(kind, 0, description);
    x_init_caps(description);
    const std::string caption = std::string(description) + ":";
    xcl_run_custom_list_dialog(caption.c_str(), xk_width(kind, 0), &list, application, kind);

    if (list != read) {
        CString edited;
        cl_cListContainer_to_string(list, edited);
        xc_put_custom_list(kind, edited);
        // A list that the file does not hold must not show as the company's.
        if (!xc_wr_control_file(control))
            xc_rd_control_file(control);
    }
    xc_cls_control_file(control);
}

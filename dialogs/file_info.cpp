#include "dialogs/internal/file_info.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/values.h"
#include "dialogs/detail/drive_path.h"
#include "dialogs/detail/prompt_windows.h"
#include "dialogs/detail/run_state.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "platform/sys/text.h"
#include "resources/messages/dialogs.h"

#include <algorithm>
#include <bit>

using namespace kn;
using namespace kn::dialogs;

CString kn::dialogs::Capitalized(CString text)
{
    if (!text.IsEmpty())
        text.SetAt(0, ToUpper(text[0]));
    return text;
}

CString kn::dialogs::TaskName(short task)
{
    const knTask* found = TaskOf(task);
    return found ? found->Name() : CString();
}

knafFileInfo::knafFileInfo(const CString& typeName) : typeName_(typeName)
{
    xc_file_def location{};
    CopyText(location.kind, typeName_);
    xc_get_file_control_def(&location);
    mayBeNamed_ = location.may_be_named == 1;
    directory_ = knafDrivePath(TextOf(location.directory)).Text();
    if (!directory_.IsEmpty() && directory_[directory_.GetLength() - 1] != '\\')
        directory_ += '\\';

    x_kn_nam_info entry{};
    if (xa_get_kn_nam(1, &entry, typeName_) < 1)
        Fatal(Fault::NoFileTypeName, ToLower(typeName_));
    if (entry.prenamed)
        mayBeNamed_ = false;
    description_ = Capitalized(TextOf(entry.name));
    const int count = std::clamp<int>(entry.file_code_count, 0, std::size(entry.file_code_names));
    for (int code = 0; code < count; ++code)
        codeNames_.push_back(Capitalized(TextOf(entry.file_code_names[code])));
}

CString knafFileInfo::ApplicationCode() const
{
    return ToUpper(typeName_.Left(2));
}

const CString& knafFileInfo::FileCodeName(short code) const
{
    if (code < 1 || code > CodeCount())
        Fatal(Fault::NoSuchFileCode);
    return codeNames_[code - 1];
}

CString knafFileInfo::FileCodeNameOf(short mask) const
{
    const auto bits = static_cast<unsigned short>(mask);
    if (bits == 0)
        return CodeCount() == 1 ? codeNames_[0] : CString("unknown");
    const int code = std::bit_width(bits);
    return code <= CodeCount() ? codeNames_[code - 1] : CString("unknown");
}

short knafFileInfo::CountCodes(short mask) const
{
    const short count = CodesHeld(mask);
    if (mask != 0 && count == 0)
        Fatal(Fault::NoSuchFileCode);
    return count;
}

short knafFileInfo::CodesHeld(short mask) const
{
    if (mask == 0)
        return CodeCount();
    short count = 0;
    for (short code = 1; code <= CodeCount(); ++code)
        count += HoldsCode(mask, code);
    return count;
}

bool knafFileInfo::ChooseFileCode(short task, short& mask) const
{
    if (CountCodes(mask) <= 1)
        return true;
    const CString message = "Which " + ApplicationCode() + " " + description_ + " file?";
    knafFileCodePrompt prompt(task, TaskName(task), Capitalized(description_) + " File Selection", message,
                              *this, mask);
    x_value_def value{};
    if (!prompt.Ask(value))
        return false;
    mask = static_cast<short>(value.num);
    return true;
}

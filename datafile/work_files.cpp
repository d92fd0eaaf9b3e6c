#include "datafile/work_files.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

namespace kn::datafile {

std::string FreeWorkName(std::string_view beside, long& number)
{
    const std::string folder(FolderOf(beside));
    for (number = std::max(number, 1L); number < kLastWorkNumber; ++number)
        if (std::string name = folder + Format("%08ld", number);
            GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            return name;
    return {};
}

} // namespace kn::datafile

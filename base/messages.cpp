#include "base/messages.h"

#include "base/path.h"
#include "platform/gui/resources.h"
#include "platform/sys/files.h"

namespace {

constexpr size_t kNumberWidth = 5;
constexpr int kLongestMessage = 511;

std::string WithLineBreaks(std::string text)
{
    for (size_t at = 0; (at = text.find("\\r", at)) != std::string::npos;)
        text.replace(at, 2, "\r");
    return text;
}

} // namespace

std::string kn::MessageText(std::string_view file, int number)
{
    const KeepLastError keep;
    const std::string contents = ReadWholeFile(knPath::Miscellaneous(file)).value_or("");
    for (const std::string_view line : SplitLines(contents))
        if (line.size() >= kNumberWidth && ParseInt(line.substr(0, kNumberWidth)) == number)
            return WithLineBreaks(std::string(line.substr(kNumberWidth)));
    return Format("Message #%hd", static_cast<short>(number));
}

CString KNLoadString(const char* file, int number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    CString text = KNLoadString(file, number, arguments);
    va_end(arguments);
    return text;
}

CString KNLoadString(const char* file, int number, va_list arguments)
{
    const std::string format = kn::MessageText(kn::TextOrEmpty(file), number);
    return CString(kn::FormatV(format.c_str(), arguments)).Left(kLongestMessage);
}

CString KNLoadString(unsigned short id, const CString& module)
{
    constexpr int kLongest = 255;
    const HMODULE loaded = GetModuleHandle(module);
    return loaded ? CString(LoadString(id, loaded)).Left(kLongest) : CString();
}

#include "base/log.h"

#include "base/dates.h"
#include "base/internal/hooks.h"
#include "base/internal/moment.h"
#include "base/path.h"
#include "base/preferences.h"
#include "platform/sys/files.h"

namespace kn {
namespace {

constexpr std::string_view kHeader =
    "  Date    Time Operator Station    Program                            Message\n\n";
constexpr size_t kMessageColumn = 70;
constexpr size_t kLongestPiece = 50;

std::string Columns(short task)
{
    const auto [date, time] = Now();
    return Format("%8s%6.5s %-9s%-10.10s%3s %-31s", DateText(date).c_str(), TimeText(time).c_str(),
                  base::OperatorId().c_str(), base::StationName().c_str(),
                  base::ApplicationAbbreviation().c_str(), base::TaskName(task).c_str());
}

std::string Entry(short task, std::string_view text)
{
    std::string entry = Columns(task);
    // A long piece is carried on in lines of its own, so that nothing of a message is lost.
    for (const std::string_view line : Split(text, '\r'))
        for (std::string_view piece = line; !piece.empty();
             piece.remove_prefix(std::min(piece.size(), kLongestPiece))) {
            entry += piece.data() == text.data() ? " " : '\n' + std::string(kMessageColumn, ' ');
            entry += piece.substr(0, kLongestPiece);
        }
    return entry + '\n';
}

void Append(std::string_view path, const std::string& entry)
{
    // It names operators and stations, and tells what the company did: it is the company's, as the
    // security files are.
    // Read for its last byte only; a log that may be written but not read is still written.
    File log(path, kReadWrite, kShareAll, OPEN_ALWAYS, Audience::Group);
    if (!log)
        log = File(path, GENERIC_WRITE, kShareAll, OPEN_ALWAYS, Audience::Group);
    if (!log)
        return;
    // One program at a time: of those that find the log empty only one writes the header, and the last
    // byte read is never that of an entry still being written.
    const ScopedFileLock lock(log.Handle(), 0, 1);
    const int64_t size = log.Size();
    // An entry that a full disk cut short is ended, so that the next one is not read as a part of it.
    char last = '\n';
    const bool cutShort = lock && size > 0 && log.ReadAt(size - 1, &last, 1) && last != '\n';
    const std::string start(lock && size == 0 ? kHeader : cutShort ? "\n" : "");
    // A log that cannot be written has nowhere to say so.
    static_cast<void>(log.Append(AsBytes(start + entry)));
}

} // namespace

bool ExtendedLogging()
{
    return PreferenceFlag(PrefStore::General, "General", "Extended Logging");
}

} // namespace kn

void x_log(short task, const char* text)
{
    x_log_extended(task, text, false);
}

void x_log_extended(short task, const char* text, short extendedOnly)
{
    const kn::KeepLastError keep;
    const std::string entry = kn::Entry(task, kn::TextOrEmpty(text));
    if (!extendedOnly || kn::ExtendedLogging())
        kn::Append(knPath::Miscellaneous("kn.log"), entry);
    if (const std::string macroLog = kn::base::MacroLogPath(); !macroLog.empty())
        kn::Append(macroLog, entry);
}

// A task line: the map version, the old group and item (0 for every item), the new task number, and then
// marks, a quoted new name and a "//" comment in any order. The first line for the task is the only one
// read, whatever it holds.

#include "folders/maps.h"

#include "base/values.h"
#include "folders/maps/internal/map_file.h"

#include <cctype>

using namespace kn::maps;

namespace {

// Stands for "no number here"; GetNextNumber builds its values from digits alone, so a minus sign
// is skipped and no parsed value can equal it.
constexpr short kNoNumber = -1;
constexpr int kLargestNumber = 9999;
// A longer run of digits is split, and its 33rd digit begins the next number.
constexpr int kLongestDigitRun = 32;
constexpr int kLongestName = 30;

bool IsDigit(char character)
{
    return character >= '0' && character <= '9';
}

// Where each mark first stands in a line; -1 for one that is absent or commented out.
struct Marks {
    explicit Marks(const CString& line)
    {
        comment = line.Find("//");
        for (auto [mark, position] : {std::pair{" REPORT", &report},
                                      {" MULTI", &multi},
                                      {" MACRO", &macro},
                                      {" GLOBAL", &global},
                                      {" NOSEC", &noSecurity},
                                      {" ADDID", &addIds},
                                      {" REQCHG", &requiresChange},
                                      {"\"", &quote}}) {
            *position = line.Find(mark);
            // Only the first place of a mark is known, which is enough: if that lies behind the
            // comment, so do all later ones.
            if (comment >= 0 && *position > comment)
                *position = -1;
        }
    }

    int comment, report, multi, macro, global, noSecurity, addIds, requiresChange, quote;
};

} // namespace

knTaskMap::knTaskMap(const CString& application, short group, short item, knMapVersion version)
{
    GetNewMap(application, group, item, version);
}

void knTaskMap::GetNewMap(const CString& application, short group, short item, knMapVersion version)
{
    *this = knTaskMap();
    FileLookup(MapCode(application), group, item, version);
}

void knTaskMap::FileLookup(const CString& code, short group, short item, knMapVersion version)
{
    const MapRead read = ReadPieces(code, [&](const CString& line) {
        int position = 0;
        // Each call moves the position past the number it read, so the order of these calls is the
        // order of the columns. In "9999 3 0 3025" they give version 9999, group 3, item 0 and
        // task 3025.
        if (GetNextNumber(line, position) != version || GetNextNumber(line, position) != group)
            return true;
        // An item of 0 matches every item, so a line for the whole group hides lines for single
        // items that stand below it.
        if (const short lineItem = GetNextNumber(line, position); lineItem != item && lineItem != 0)
            return true;
        // A matching line without a usable task number still ends the search, and the entry keeps
        // its default values.
        if (const short task = GetNextNumber(line, position); task != kNoNumber) {
            taskNumber_ = task;
            FillStructure(line);
        }
        return false;
    });
    // A map that was read but has no line for the task sets neither flag.
    unreadable_ = read == MapRead::Failed;
    missing_ = read == MapRead::Missing;
}

short knTaskMap::GetNextNumber(const CString& line, int& position)
{
    while (position <= kLongestPiece && position < line.GetLength() && !IsDigit(line[position]))
        ++position;
    if (position > kLongestPiece || position >= line.GetLength())
        return kNoNumber;
    int value = 0;
    // The value is held at 10000 once it passes the limit, so a long run cannot overflow, yet all
    // its digits are passed over. For 12345 the result is 10000, which is answered as kNoNumber.
    for (int digits = 0; digits < kLongestDigitRun && IsDigit(line[position]); ++digits, ++position)
        value = std::min(value * 10 + (line[position] - '0'), kLargestNumber + 1);
    return value <= kLargestNumber ? static_cast<short>(value) : kNoNumber;
}

void knTaskMap::FillStructure(const CString& line)
{
    const Marks marks(line);
    // MULTI is tested first and wins over REPORT when a line has both.
    if (marks.multi >= 0) {
        type_ = knSeveralTasks;
        allowsSecurity_ = true;
        int position = marks.multi;
        // Reads from the mark onwards, so " MULTI 3025 3026" gives 3025 and 3026. A number above
        // 9999 ends the list just as the end of the line does.
        for (short task; (task = GetNextNumber(line, position)) != kNoNumber;)
            taskNumbers_.push_back(task);
    } else if (marks.report >= 0) {
        type_ = knReport;
        allowsQueues_ = true;
        addFileIds_ = true;
        // A report takes nothing more from its line: a quoted name and the other marks are
        // ignored.
        return;
    } else {
        type_ = knOneTask;
        allowsSecurity_ = true;
    }
    if (marks.quote >= 0)
        ReadName(line, marks.quote);
    globalId_ = marks.global >= 0;
    // Has to follow the branches above, which switch security on.
    if (marks.noSecurity >= 0)
        allowsSecurity_ = false;
    allowsQueues_ = marks.macro >= 0;
    addFileIds_ = marks.addIds >= 0;
    requiresChange_ = marks.requiresChange >= 0;
}

void knTaskMap::ReadName(const CString& line, int position)
{
    if (position > kLongestPiece || line[position] != '"')
        return;
    const int close = line.Find('"', position + 1);
    if (close < 0)
        return;
    // With quotes at 10 and 15 the name is the 4 characters from 11 on; a longer one is cut to 30.
    knText name(line.Mid(position + 1, std::min(close - position - 1, kLongestName)));
    newName_ = name.ReplaceCustomDescriptions();
}

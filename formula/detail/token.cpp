/*
 * Finds its way through a compiled formula's token array and translates between keywords and their
 * numbers. The walks follow the argument heads of a call and the chain below each head.
 * NeedsItsRecord instead looks at neighbours in the array, relying on a call's first argument head
 * standing right after it.
 */
#include "formula/detail/token.h"

#include <algorithm>

namespace kn::formula {
namespace {

// A keyword's number is its place plus one: NOT is ninth and Op::Not is 9. The assertion below
// checks the count, not the order.
constexpr std::string_view kKeywords[] = {
    "GT",     "LT",     "EQ",     "GE",     "LE",    "NE",      "AND",   "OR",       "NOT",
    "TRUE",   "FALSE",  "YES",    "NO",     "Y",     "N",       "ABS",   "AVG",      "DAYS",
    "FORMAT", "AAVG",   "ACOUNT", "AMAX",   "AMIN",  "ANZAVG",  "ASUM",  "IF",       "JOIN",
    "JUST",   "LOOKUP", "MATCH",  "MAX",    "MIN",   "NEWDATE", "NZAVG", "PART",     "PRCNT",
    "ROUND",  "SQRT",   "SUM",    "SWITCH", "TABLE", "TRUNC",   "RAND",  "TIMEDIFF", "COLHDG"};
static_assert(std::size(kKeywords) == static_cast<size_t>(Function::ColHdg));

} // namespace

void Call::ClearTotal()
{
    // AMAX starts at -1e16 and AMIN at 1e16, so the first ordinary value replaces it.
    total = function == Function::AMax ? -kBeyondAnyValue : function == Function::AMin ? kBeyondAnyValue : 0;
    count = 0;
}

short FirstArgumentOf(const Token& token)
{
    if (const auto* call = token.As<Call>())
        return call->firstArgument;
    const auto* call = token.As<LibraryCall>();
    return call ? call->firstArgument : kNone;
}

short FirstOfArgument(TokenView tokens, short argument)
{
    // The index must be that of an Argument token.
    short index = tokens[argument].As<Argument>()->first;
    while (index != kNone && tokens[index].As<LineBreak>())
        index = tokens[index].next;
    return index;
}

short EndOfCall(TokenView tokens, short call)
{
    short last = call;
    for (short head = FirstArgumentOf(tokens[call]); head != kNone; head = tokens[head].next) {
        last = std::max(last, head);
        // The recursion covers nested calls; any other token answers its own index plus one. The
        // highest index counts, since a chain need not rise through the array.
        for (short index = tokens[head].As<Argument>()->first; index != kNone; index = tokens[index].next)
            last = std::max<short>(last, EndOfCall(tokens, index) - 1);
    }
    return last + 1;
}

bool NeedsItsRecord(TokenView tokens, short field)
{
    short head = field - 1;
    while (head > 0 && tokens[head].As<LineBreak>())
        --head;
    // Only the token that opens LOOKUP's first argument qualifies: with the call at 4 and its head
    // at 5, the field at 6.
    const Call* call = head > 0 && tokens[head].As<Argument>() ? tokens[head - 1].As<Call>() : nullptr;
    return !tokens[field].As<Field>()->byReference && !(call && call->function == Function::Lookup);
}

short KeywordNumber(std::string_view capitals)
{
    const auto* found = std::ranges::find(kKeywords, capitals);
    return found == std::end(kKeywords) ? short{0} : static_cast<short>(found - kKeywords + 1);
}

std::string_view Keyword(Function function)
{
    return kKeywords[static_cast<int>(function) - 1];
}

} // namespace kn::formula

// Scoring typed characters against a list entry. They are matched in order; runs of neighbours score, and
// so does typing the first letters of the entry's words.

#include "base/text_utilities.h"

#include "platform/sys/text.h"

#include <array>

namespace {

constexpr size_t kLongestCandidate = 80;
constexpr std::string_view kSeparators = " -_";

constexpr int kWrongFirstLetter = -100;
constexpr int kNotFound = -10;
constexpr int kPerEarlierInitial = 4;
constexpr int kPerRunLength = 4;
constexpr int kFirstPosition = 20;
constexpr int kSeparator = 16;
constexpr int kExact = 2;

// At each matched position of the candidate, the length of the run of matches that ends there.
using Runs = std::array<int, kLongestCandidate>;

// The first start of a word at or after a position above 0; the end when there is none.
size_t NextWordStart(const std::string& text, size_t at)
{
    const size_t separator = text.find_first_of(kSeparators, at - 1);
    return separator == text.npos ? text.size() : separator + 1;
}

// Gives the score for initials and for characters that were not found.
int Match(const std::string& typed, const std::string& candidate, Runs& runs)
{
    int score = 0;
    int initials = 0;
    bool typingInitials = false;
    size_t from = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        size_t at = candidate.find(typed[i], from);
        if (at == candidate.npos) {
            score += kNotFound;
            continue;
        }
        if (at == 0) {
            ++initials;
            typingInitials = true;
        } else if (typingInitials) {
            const size_t start = NextWordStart(candidate, at);
            typingInitials = candidate[start] == typed[i];
            if (typingInitials) {
                at = start;
                score += kPerEarlierInitial * initials++;
            }
        }
        const bool continues = i > 0 && at > 0 && typed[i - 1] == candidate[at - 1];
        runs[at] = continues ? runs[at - 1] + 1 : 1;
        from = at + 1;
    }
    return score;
}

int ScoreRuns(const std::string& candidate, const Runs& runs)
{
    int score = 0;
    for (size_t at = 0; at < candidate.size(); ++at) {
        if (runs[at] == 0)
            continue;
        score += kPerRunLength * runs[at];
        if (at == 0)
            score += kFirstPosition;
        else if (kSeparators.find(candidate[at]) != kSeparators.npos)
            score += kSeparator;
    }
    return score;
}

} // namespace

short x_fit_score(const char* typed, const char* candidate, short firstLetterMustMatch)
{
    const std::string keys = kn::ToUpper(kn::TextOrEmpty(typed));
    const std::string entry =
        kn::ToUpper(kn::TrimLeft(kn::TextOrEmpty(candidate), " ").substr(0, kLongestCandidate));
    if (firstLetterMustMatch && keys[0] != entry[0])
        return kWrongFirstLetter;

    Runs runs{};
    const int score = Match(keys, entry, runs);
    return static_cast<short>(score + ScoreRuns(entry, runs) + (keys == entry ? kExact : 0));
}

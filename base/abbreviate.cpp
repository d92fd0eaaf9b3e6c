/*
 * Makes a caption or a path fit a width given in cells. A caption first loses its words of two
 * small letters, then LetterDropper thins out the rest in ever harsher rounds, and what is still
 * too wide is cut at the end. A path loses folders one by one behind its first backslash, then
 * falls back on the spellings from ShortForms. Room does the measuring for both, and the work
 * stops at the first text that fits.
 */
#include "base/text_utilities.h"

#include "base/errors.h"
#include "base/internal/hooks.h"
#include "platform/sys/text.h"
#include "resources/messages/base.h"

#include <optional>

namespace kn {
namespace {

constexpr size_t kNowhere = std::string::npos;

struct Room {
    int width;
    short font;

    bool Holds(const std::string& text) const
    {
        if (font == kFixedPitchFont)
            return std::ssize(text) <= width;
        // Half cells are rounded up: a text of 9 half cells needs 5 whole ones.
        return (base::TextWidthInHalfCells(font, text.c_str()) + 1) / 2 <= width;
    }
};

bool IsVowel(char c)
{
    return std::string_view("aeiou").find(c) != kNowhere;
}

std::string WithoutSmallWords(std::string_view text)
{
    std::string kept;
    // "Cost of living" becomes "Cost living", while "Of" stays for its capital. A text made up of
    // such words comes out empty.
    for (const std::string_view word : Split(text, ' '))
        if (word.size() != 2 || !std::ranges::all_of(word, IsLower))
            kept.append(word).append(" ");
    if (!kept.empty())
        kept.pop_back();
    return kept;
}

// Takes letters out of a text, from its end towards its start, until it fits.
class LetterDropper {
public:
    LetterDropper(std::string text, Room room) : text_(std::move(text)), room_(room) {}

    std::string Shorten()
    {
        // Each round lets words get one letter shorter than the last. Pass changes nothing once
        // the text fits, so no check is needed between the steps.
        for (const size_t shortestWord : {3, 2, 1}) {
            Pass(shortestWord, &LetterDropper::DropVowel);
            Pass(shortestWord, &LetterDropper::DropLetter);
        }
        return text_;
    }

private:
    struct Dropped {
        char character;
        // An index into the text as it is now, so Erase has to move it along.
        size_t place;
    };

    bool Fits() const { return room_.Holds(text_); }
    size_t WordLength() const { return end_ - start_; }

    void Pass(size_t shortestWord, void (LetterDropper::*drop)())
    {
        // Words go from last to first. The next one ends at the separator before this one; at the
        // start of the text end_ becomes 0 and the walk stops.
        for (end_ = text_.size(); end_ > 0 && !Fits(); end_ = start_ - (start_ > 0)) {
            const size_t separator = text_.find_last_of(" -", end_ - 1);
            start_ = separator == kNowhere ? 0 : separator + 1;
            for (at_ = end_; at_ > start_ + 1 && WordLength() > shortestWord && !Fits();) {
                --at_;
                (this->*drop)();
            }
        }
    }

    void DropVowel()
    {
        if (!IsVowel(text_[at_]) && text_[at_] != '?') {
            if (at_ == start_ + 3 && ReadsWithoutSecondLetter())
                Erase(start_ + 1);
            return;
        }
        if (at_ < start_ + 2)
            return;

        // A pair of vowels goes as a whole. When half of it would have done, an earlier vowel comes back.
        bool roomToSpare = false;
        // "beauty radio" in 9 cells: "radio" has become "rad", with its "o" remembered. Taking the
        // "a" out of "beauty" is enough, but the "u" goes too, and the "o" returns: "bety rado".
        if (IsVowel(text_[at_ - 1])) {
            Erase(at_ - 1);
            roomToSpare = Fits();
        }
        if (!roomToSpare)
            lastVowel_ = Dropped{text_[at_], at_};
        Erase(at_);
        if (roomToSpare)
            RestoreLastVowel();
        // The letters on both sides of the gap may now be equal, and one is enough: "banana"
        // passes through "bann" to "ban".
        if (text_[at_] == text_[at_ - 1] && !IsVowel(text_[at_]))
            Erase(at_);
    }

    // "Cost" does as "Cst"; "Comb" does not, as the consonants are spoken as one.
    bool ReadsWithoutSecondLetter() const
    {
        // The caller stands on the fourth letter, so both letters of the pair exist.
        const std::string pair = text_.substr(start_ + 2, 2);
        const bool oneSound =
            pair[0] == pair[1] || pair == "mb" || pair == "bt" || pair == "ps" || pair == "sc";
        return IsVowel(text_[start_ + 1]) && !IsVowel(pair[0]) && !oneSound;
    }

    void DropLetter()
    {
        if (!IsLower(text_[at_]))
            return;
        const char before = text_[at_ - 1];
        // "ck" gives up its "c", and a word of three letters its middle vowel: "Cat" becomes "Ct".
        if ((text_[at_] == 'k' && before == 'c') || (WordLength() == 3 && IsVowel(before)))
            --at_;
        // A letter between two digits stays, or "2x4" would turn into 24. The step back may have
        // reached the start of the text, where nothing stands before.
        if (at_ == 0 || !IsDigit(text_[at_ - 1]) || !IsDigit(text_[at_ + 1]))
            Erase(at_);
    }

    // Erases inside the word, and keeps every position on its character.
    void Erase(size_t place)
    {
        text_.erase(place, 1);
        --end_;
        at_ -= place < at_;
        if (lastVowel_)
            lastVowel_->place -= place < lastVowel_->place;
    }

    void RestoreLastVowel()
    {
        if (!lastVowel_)
            return;
        const auto [character, place] = *lastVowel_;
        lastVowel_.reset();
        text_.insert(place, 1, character);
        start_ += place < start_;
        at_ += place < at_;
        // Unlike the other two, this test includes equality: a vowel dropped from the very end of
        // the word goes back in front of the separator and belongs to the word again.
        end_ += place <= end_;
    }

    std::string text_;
    Room room_;
    size_t start_ = 0; // the word that is being shortened
    size_t end_ = 0;
    size_t at_ = 0;
    std::optional<Dropped> lastVowel_;
};

// For a path with at most one backslash: what may stand for it, the most telling first.
std::vector<std::string> ShortForms(const std::string& path)
{
    constexpr size_t kLongestHiddenFolder = 24;
    const size_t colon = path.find(':');
    const size_t backslash = path.find('\\');
    std::vector<std::string> forms;
    if (backslash != kNowhere) {
        forms.push_back(std::string(path).insert(backslash, "\\..."));
        // "C:folder\file.txt" becomes "C:...\file.txt". Nothing is gained when the backslash
        // follows the colon directly.
        if (colon < backslash && colon + 1 < backslash && backslash - colon - 1 <= kLongestHiddenFolder)
            forms.push_back(path.substr(0, colon + 1) + "..." + path.substr(backslash));
        forms.push_back("..." + path.substr(backslash));
    }
    // With neither separator, last is npos and the test fails, as it does when no name follows the
    // separator.
    if (const size_t last = backslash != kNowhere ? backslash : colon; last < path.size() - 1)
        forms.push_back(path.substr(last + 1));
    return forms;
}

} // namespace

std::string Abbreviated(std::string text, int width, short font)
{
    const Room room{width, font};
    if (width < 0 || room.Holds(text))
        return text;
    text = LetterDropper(WithoutSmallWords(text), room).Shorten();
    // Capitals and digits survive the dropper, so the text can still be too wide.
    while (!text.empty() && !room.Holds(text))
        text.pop_back();
    return text;
}

std::string AbbreviatedPath(std::string path, int width, short font)
{
    const Room room{width, font};
    if (width <= 0)
        return {};
    if (room.Holds(path))
        return path;

    // Erasing up to the next backslash puts that one in the same place, so the index stays right.
    // "C:\one\two\file.txt" is tried as "C:\...\two\file.txt", then as "C:\...\file.txt".
    const size_t first = path.find('\\');
    while (std::ranges::count(path, '\\') > 1) {
        path.erase(first, path.find('\\', first + 1) - first);
        if (std::string elided = std::string(path).insert(first, "\\..."); room.Holds(elided))
            return elided;
    }
    for (const std::string& form : ShortForms(path))
        if (room.Holds(form))
            return form;

    constexpr int kDots = 3;
    // In 7 cells "C:\file.txt" ends up as "C:\f...", and in 2 as "**".
    return width < kDots ? std::string(width, '*') : path.substr(0, width - kDots) + "...";
}

} // namespace kn

void x_abbreviate(char* text, short width, short font)
{
    // The result is at most as long as the text, so it fits the caller's buffer.
    if (text)
        std::strcpy(text, kn::Abbreviated(text, width, font).c_str());
}

void x_file_abbreviate(char* path, short width, short font)
{
    if (!path || width < 0)
        kn::Fatal(kn::base::Fault::BadAbbreviation);
    else
        std::strcpy(path, kn::AbbreviatedPath(path, width, font).c_str());
}

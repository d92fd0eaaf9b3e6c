#include "install/knsetup/catalogue_file.h"

#include "platform/sys/files.h"

#include <algorithm>
#include <initializer_list>

namespace kn::install {

namespace {

constexpr int32_t kNoKey = -1;
constexpr int32_t kLetters = 26;

// The first characters as the digits of a number to the base 26.
int32_t LetterKey(std::string_view text, size_t length, char zero)
{
    if (text.size() < length)
        return kNoKey;
    int32_t key = 0;
    for (const char c : text.substr(0, length))
        key = key * kLetters + static_cast<signed char>(c) - zero;
    return key;
}

int32_t CodeKey(std::string_view text)
{
    return LetterKey(text, 2, 'A');
}

int32_t ApplicationKey(std::string_view line)
{
    return CodeKey(TrimLeft(line, " "));
}

int32_t FileTypeKey(std::string_view line)
{
    return LetterKey(TrimLeft(line, " "), 3, 'a');
}

int32_t FieldKey(std::string_view line)
{
    constexpr size_t kMostDigits = 9;
    return ParseInt(TrimLeft(line, " ").substr(0, kMostDigits));
}

// The target code stands in columns 13-14, after six one-letter flags, each behind a blank. Where a flag is
// left blank, the words of the line no longer tell the target's place; the columns still do.
std::string_view InterfaceTarget(std::string_view line)
{
    constexpr size_t kTargetColumn = 13, kCodeLength = 2, kTargetWord = 6;
    const bool laidOut = line.size() >= kTargetColumn + kCodeLength &&
                         std::ranges::all_of(std::initializer_list<size_t>{2, 4, 6, 8, 10, 12},
                                             [&](size_t column) { return line[column] == ' '; });
    if (laidOut)
        return line.substr(kTargetColumn, kCodeLength);
    std::vector<std::string_view> words = Split(line, ' ');
    std::erase(words, "");
    return words.size() > kTargetWord ? words[kTargetWord] : std::string_view();
}

int32_t InterfaceKey(std::string_view line)
{
    const std::string_view target = InterfaceTarget(line);
    return target.empty() ? kNoKey : CodeKey(line) * kLetters * kLetters + CodeKey(target);
}

} // namespace

const CatalogueKind kApplications{".apl", ApplicationKey}, kFileTypes{".nam", FileTypeKey},
    kFields{".fld", FieldKey}, kInterfaces{".dst", InterfaceKey};

std::optional<CatalogueFile> CatalogueFile::Read(const CatalogueKind& kind, const std::string& path)
{
    const auto contents = ReadWholeFile(path + kind.extension);
    if (!contents && !LastErrorIsNotFound())
        return std::nullopt;
    CatalogueFile file(kind);
    file.AddLines(contents.value_or(""));
    return file;
}

bool CatalogueFile::Write(const std::string& path) const
{
    std::string contents;
    for (const auto& [key, line] : lines_)
        contents += line + "\r\n";
    return WriteWholeFile(path + kind_->extension, contents);
}

void CatalogueFile::AddLines(std::string_view text)
{
    for (const std::string_view line : SplitLines(text))
        if (const int32_t key = Trim(line).empty() ? kNoKey : kind_->keyOf(line); key >= 0)
            lines_.emplace(key, line);
}

void CatalogueFile::Merge(CatalogueFile other)
{
    for (const auto& [key, line] : other.lines_)
        RemoveKey(key);
    lines_.merge(other.lines_);
}

void CatalogueFile::RemoveLines(const std::function<bool(std::string_view)>& matches)
{
    std::erase_if(lines_, [&](const auto& entry) { return matches(entry.second); });
}

} // namespace kn::install

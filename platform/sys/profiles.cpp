/*
 * Reads and writes single values in text files of "[section]" headings and "key=value" lines. Each
 * call parses the whole text into a Profile; a write changes its lines and prints them back inside
 * EditWholeFile, after WouldReadBack has accepted the parts. The GetProfile and WriteProfile
 * functions do the same on win.ini, and reading there falls back to built-in country settings.
 */
#include "platform/sys/internal/profiles.h"

#include "platform/sys/detail/shared_file.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

using namespace kn;
using namespace kn::sys;

namespace {

// The file as its lines, so that everything but the changed line is written back as it was.
class Profile {
public:
    explicit Profile(std::string_view contents)
    {
        for (const std::string_view line : SplitLines(contents))
            lines_.emplace_back(line);
    }

    std::optional<std::string> Get(std::string_view section, std::string_view key) const
    {
        const auto found = Search(section, key).line;
        if (!found)
            return std::nullopt;
        const std::string_view line = lines_[*found];
        const size_t equals = line.find('=');
        // A space before "=" marks a line typed by a person, so "key = x" gives "x". Set writes
        // none, so "key=  x" gives back both spaces. Search accepts no line that starts with "=",
        // so there is a character to look at.
        const bool byHand = IsSpace(line[equals - 1]);
        return std::string(byHand ? Trim(line.substr(equals + 1)) : line.substr(equals + 1));
    }

    void Set(std::string_view section, std::string_view key, std::string_view value)
    {
        const std::string line = std::string(Trim(key)).append("=").append(value);
        // A known key is replaced where it stands, a new one joins the end of its section, and a
        // new section goes to the end of the file.
        const Place place = Search(section, key);
        if (place.line)
            lines_[*place.line] = line;
        else if (place.sectionEnd)
            lines_.insert(lines_.begin() + *place.sectionEnd, line);
        else
            lines_.insert(lines_.end(), {std::string("[").append(Trim(section)).append("]"), line});
    }

    void Remove(std::string_view section, std::string_view key)
    {
        // Get sees only the first match, so removing just that one would bring a later duplicate
        // to light. Each removal shifts the lines, hence the new search.
        while (const auto line = Search(section, key).line)
            lines_.erase(lines_.begin() + *line);
    }

    std::string Contents() const
    {
        std::string contents;
        for (const std::string& line : lines_)
            contents += line + "\r\n";
        return contents;
    }

private:
    struct Place {
        std::optional<size_t> line;
        std::optional<size_t> sectionEnd; // after its last line that is not blank
    };

    // For "[a]", "x=1", "", "[b]", a search for y in a gives no line and a sectionEnd of 2, so an
    // insertion keeps the blank line before "[b]". If a section occurs twice, the first matching
    // line wins, and a new key goes into the last one.
    Place Search(std::string_view section, std::string_view key) const
    {
        Place place;
        bool inside = false;
        for (size_t index = 0; index < lines_.size() && !place.line; ++index) {
            const std::string_view line = Trim(lines_[index]);
            const size_t equals = line.find('=');
            // Headings are tested first, so "[a=b]" is never a key. One without "]" is read to the
            // end of its line.
            if (line.starts_with('['))
                inside = EqualNoCase(Trim(line.substr(1, line.find(']') - 1)), Trim(section));
            else if (inside && equals != line.npos && equals > 0 &&
                     EqualNoCase(Trim(line.substr(0, equals)), Trim(key)))
                place.line = index;
            if (inside && !line.empty())
                place.sectionEnd = index + 1;
        }
        return place;
    }

    std::vector<std::string> lines_;
};

// Refuses what Search would read differently: key "a=b" would come back as key "a", and a line
// break would start another line.
bool WouldReadBack(std::string_view section, std::string_view key, std::string_view value)
{
    key = Trim(key);
    return section.find_first_of("]\r\n") == section.npos && !key.empty() && !key.starts_with('[') &&
           key.find_first_of("=\r\n") == key.npos && value.find_first_of("\r\n") == value.npos;
}

std::string MachineProfile()
{
    return JoinPath(GetWindowsDirectory(), "win.ini");
}

constexpr std::string_view kCountryDefaults = R"([intl]
iCountry=1
sCurrency=$
sDecimal=.
sThousand=,
iDigits=2
iDate=0
sDate=/
sTime=:
)";

} // namespace

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view path)
{
    const auto contents = ReadWholeFile(path);
    return contents ? Profile(*contents).Get(section, key) : std::nullopt;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, std::string_view path)
{
    // Tested before the file is touched, so a refused call does not create one.
    if (!WouldReadBack(section, key, value.value_or("")))
        return Fail(ERROR_INVALID_PARAMETER);
    // Two first writers may spell the name apart; creating it settles which spelling it has.
    if (!FileExists(path) && !File(path, 0, kShareAll, OPEN_ALWAYS))
        return false;
    return EditWholeFile(HostPathOf(path), [&](std::string& contents) {
        // Works on the contents handed in here, not on an earlier reading, so that changes made by
        // others before this edit are kept.
        Profile profile(contents);
        if (value)
            profile.Set(section, key, *value);
        else
            profile.Remove(section, key);
        contents = profile.Contents();
        return true;
    });
}

std::optional<std::string> GetProfileString(std::string_view section, std::string_view key)
{
    const KeepLastError keep;
    auto value = GetPrivateProfileString(section, key, MachineProfile());
    // The fallback goes key by key: a win.ini that sets only sDecimal still gets "," for
    // sThousand. An empty value counts as found.
    return value ? value : Profile(kCountryDefaults).Get(section, key);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::optional<std::string_view> value)
{
    return WritePrivateProfileString(section, key, value, MachineProfile());
}

int32_t GetProfileInt(std::string_view section, std::string_view key, int32_t fallback)
{
    const auto value = GetProfileString(section, key);
    // The caller's fallback comes last: without an entry in win.ini, iDigits in intl gives 2,
    // whatever fallback is passed.
    return value ? ParseInt(*value) : fallback;
}

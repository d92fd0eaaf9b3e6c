/*
 * Reads the catalogues kn.apl, kn.dst and kn.nam, text files that list applications, the
 * interfaces between them and file types. The three xa_get_kn functions each give ReadCatalogue a
 * line parser, a filter and a sort key, and it stores the matching entries in the caller's array.
 * The count returned can exceed the room in that array, which is how FileTypes learns that it must
 * read again. The remaining functions are short questions put to these three, and no results are
 * kept between calls.
 */
#include "folders/catalogue.h"

#include "base/errors.h"
#include "base/path.h"
#include "folders/detail/columns.h"
#include "folders/detail/once_per_code.h"
#include "folders/internal/file_types.h"
#include "platform/sys/files.h"
#include "resources/messages/folders.h"

#include <algorithm>
#include <climits>

using namespace kn;
using namespace kn::folders;

namespace {

// A longer line counts as several. Pieces too short to hold an entry are skipped.
std::vector<std::string> CatalogueLines(const char* name)
{
    // A line of 200 characters becomes pieces of 80, 80 and 40. One of 162 gives two pieces, and
    // its last 2 characters are dropped as too short.
    constexpr size_t kLongest = 80, kShortest = 4;
    // A catalogue that cannot be read counts as empty, so lookups in it find nothing instead of
    // failing.
    const std::string contents = ReadWholeFile(knPath::Miscellaneous(name)).value_or("");
    std::vector<std::string> pieces;
    for (const std::string_view line : SplitLines(contents))
        for (size_t start = 0; start + kShortest <= line.size(); start += kLongest)
            pieces.emplace_back(line.substr(start, kLongest));
    return pieces;
}

// Finds keywords in a text, and remembers what stands before the first of them.
class Keywords {
public:
    // Only a view is kept, so the text has to outlive this object.
    explicit Keywords(std::string_view text) : text_(text) {}

    short Has(std::string_view keyword)
    {
        // A missing keyword gives npos, the largest value, so the minimum leaves first_ as it was.
        const size_t position = text_.find(keyword);
        first_ = std::min(first_, position);
        return position != text_.npos;
    }

    // Meaningful only after Has was asked for every keyword, in whatever order they stand in the
    // text. With none found it is the whole text.
    std::string_view Rest() const { return text_.substr(0, first_); }

private:
    std::string_view text_;
    size_t first_ = std::string_view::npos;
};

x_kn_apl_info ParseApplication(std::string_view line)
{
    Keywords keywords(line);
    // Braced initialisers are evaluated in order and completely, so all keywords have been looked
    // for before Rest is used for the name.
    x_kn_apl_info entry{.no_show = keywords.Has(" NO_SHOW"),
                        .batch_totals = keywords.Has(" BATCH_TOTALS"),
                        .updates = keywords.Has(" UPDATES"),
                        .full_screen = keywords.Has(" FULL_SCREEN"),
                        .no_krb = keywords.Has(" NO_KRB")};
    CopyText(entry.code, line);
    CopyText(entry.name, Columns(keywords.Rest()).From(3));
    return entry;
}

// A letter other than these three, a lower-case one included, means no posting.
short PostingKindOf(char letter)
{
    switch (letter) {
    case 'A': return PostingKind::Automatic;
    case 'M': return PostingKind::Manual;
    case 'E': return PostingKind::Either;
    default: return PostingKind::None;
    }
}

x_kn_dst_info ParseInterface(std::string_view line)
{
    // Columns count from 0. In "AB Y N Y E Y CD Name" the source is AB, column 3 is Y, column 9
    // gives Either, the target CD starts at 13 and the name at 16.
    const Columns columns(line);
    // A line out of alignment would put its flags in the wrong members, so it ends in a fatal
    // error.
    if (!columns.AreBlank({2, 4, 6, 8, 10, 12, 15}))
        kn::Fatal(Fault::BadInterfaceLine);
    x_kn_dst_info entry{.target_must_be_installed = columns.At(3) == 'Y',
                        .always_active = columns.At(5) == 'Y',
                        .always_creates_entries = columns.At(7) == 'Y',
                        .posting_kind = PostingKindOf(columns.At(9)),
                        .offered = columns.At(11) == 'Y'};
    CopyText(entry.source, line);
    CopyText(entry.target, columns.From(13));
    CopyText(entry.name, columns.From(16));
    return entry;
}

// The last name takes all that remains.
void ParseFileCodeNames(std::string_view text, x_kn_nam_info& entry)
{
    for (char(&name)[21] : entry.file_code_names) {
        if (text.empty())
            return;
        // Counts the name and tests for the last place in one step. The last name runs to the end
        // of the text, blanks included.
        const bool isLast = ++entry.file_code_count == std::ssize(entry.file_code_names);
        const size_t end = isLast ? text.size() : std::min(text.find(' '), text.size());
        CopyText(name, text.substr(0, end));
        text = Columns(text).From(end + 1);
    }
}

x_kn_nam_info ParseFileType(std::string_view line)
{
    if (Columns(line).At(3) == '*')
        kn::Fatal(Fault::BadFileTypeLine);
    Keywords keywords(Columns(line).From(4));
    // The leading blank keeps " NAMED" from being found inside " PRENAMED".
    x_kn_nam_info entry{.no_dct = keywords.Has(" NO_DCT"),
                        .prenamed = keywords.Has(" PRENAMED"),
                        .named = keywords.Has(" NAMED"),
                        .allow_directory = keywords.Has(" ALLOW_DIRECTORY"),
                        .dll_req = keywords.Has(" DLL_REQ")};
    CopyText(entry.id, line);
    const std::string_view text = keywords.Rest();
    // A NAMED type's name may contain blanks and takes the whole text. Otherwise the first word is
    // the name and the words after it name the file codes.
    if (entry.named) {
        CopyText(entry.name, text);
    } else if (const size_t blank = text.find(' '); blank != text.npos) {
        CopyText(entry.name, text.substr(0, blank));
        ParseFileCodeNames(text.substr(blank + 1), entry);
    }
    return entry;
}

// When only one line can match, those after it are not even checked.
template <class Entry, class Matches, class SortKey>
short ReadCatalogue(const char* name, Entry (*parse)(std::string_view), short room, Entry* items, bool single,
                    Matches matches, SortKey sortKey)
{
    // Counts all matches, including those that no longer fit: with room for 60 and 75 matches, 60
    // are stored and 75 is returned. Counting stops at SHRT_MAX, before the short could overflow.
    short count = 0;
    for (const std::string& line : CatalogueLines(name)) {
        const Entry entry = parse(line);
        if (!matches(entry))
            continue;
        if (count < room)
            items[count] = entry;
        if (++count == SHRT_MAX || single)
            break;
    }
    // Sorts only what was stored. When the room is too small, those are the first matches in file
    // order, not the first in sorted order.
    if (room > 1)
        std::ranges::stable_sort(items, items + std::min(count, room), {}, sortKey);
    return count;
}

// Compares by the first two characters in capitals, so "zvm" filters for ZV. A null or empty code
// sets no filter and admits every entry.
class CodeFilter {
public:
    explicit CodeFilter(const char* code) : code_(ToUpper(TextOrEmpty(code).substr(0, 2))) {}

    bool IsSet() const { return !code_.empty(); }
    bool Admits(const char* code) const { return !IsSet() || code_ == code; }

private:
    std::string code_;
};

} // namespace

short xa_get_kn_apl(short n, x_kn_apl_info* items, const char* code)
{
    const CodeFilter filter(code);
    return ReadCatalogue(
        "kn.apl", ParseApplication, n, items, filter.IsSet(),
        [&](const x_kn_apl_info& entry) { return filter.Admits(entry.code); },
        [](const x_kn_apl_info& entry) { return TextOf(entry.name); });
}

short xa_get_kn_dst(short n, x_kn_dst_info* items, const char* source, const char* target)
{
    const CodeFilter from(source), to(target);
    // One line can be the only match just when both codes are given; with one of them open, the
    // whole catalogue is searched.
    return ReadCatalogue(
        "kn.dst", ParseInterface, n, items, from.IsSet() && to.IsSet(),
        [&](const x_kn_dst_info& entry) { return from.Admits(entry.source) && to.Admits(entry.target); },
        [](const x_kn_dst_info& entry) { return std::pair(TextOf(entry.source), TextOf(entry.target)); });
}

short xa_get_kn_nam(short n, x_kn_nam_info* items, const char* code)
{
    constexpr size_t kIdLength = sizeof(x_kn_nam_info::id) - 1;
    // The code is a prefix of the id: "ZV" finds both zvm and zvt, null finds every type, and only
    // an id of full length ends the search at its first match.
    const std::string start = ToLower(TextOrEmpty(code).substr(0, kIdLength));
    return ReadCatalogue(
        "kn.nam", ParseFileType, n, items, start.size() == kIdLength,
        [&](const x_kn_nam_info& entry) { return TextOf(entry.id).starts_with(start); },
        [](const x_kn_nam_info& entry) { return TextOf(entry.id); });
}

std::vector<x_kn_nam_info> kn::FileTypes()
{
    // Room that most installations' types fit in, so that the catalogue is read once.
    constexpr short kFirstRoom = 60;
    std::vector<x_kn_nam_info> types(kFirstRoom);
    short count = xa_get_kn_nam(kFirstRoom, types.data(), nullptr);
    // The first count tells the exact room needed, so one more read is enough.
    if (count > kFirstRoom) {
        types.resize(static_cast<size_t>(count));
        count = xa_get_kn_nam(count, types.data(), nullptr);
    }
    // The catalogue may have changed between the two reads. The clamp drops unused places, and a
    // count beyond the room cannot add blank entries.
    types.resize(static_cast<size_t>(std::clamp<short>(count, 0, static_cast<short>(types.size()))));
    // A type listed twice would be offered, gone through and given a place twice. A read by its id asks for
    // it in lower case.
    std::vector<x_kn_nam_info> once = OncePerCode(
        types, [](const x_kn_nam_info& type) { return TextOf(type.id); },
        [](std::string_view id) { return ToLower(id); });
    // Callers such as knVavoVedavuFileTypes depend on this order to find types of one code side by
    // side.
    std::ranges::stable_sort(once, {}, [](const x_kn_nam_info& type) { return TextOf(type.id); });
    return once;
}

// Gives 1 or 0 for a set code, since the search stops at the first match. Without a code it gives
// the number of all applications.
short xa_appl_installed(const char* code)
{
    x_kn_apl_info entry;
    return xa_get_kn_apl(1, &entry, code);
}

short xa_appl_available(const char* source, const char* target)
{
    x_kn_dst_info entry;
    return xa_get_kn_dst(1, &entry, source, target) != 0;
}

short xa_get_appl_name(const char* code, char* name)
{
    // Both start zeroed because a lookup without a match leaves them untouched. An unknown code
    // then gives an empty name and a result of 0.
    x_kn_apl_info application{};
    x_kn_dst_info interface {};
    const bool installed = xa_get_kn_apl(1, &application, code) != 0;
    // An application that is not installed can still be known as the target of an interface, whose
    // line also carries a name.
    const bool known = installed || xa_get_kn_dst(1, &interface, nullptr, code) != 0;
    std::strcpy(name, installed ? application.name : interface.name);
    return known;
}

// The reference pages of the dictionary and panel languages against the compilers: every statement that a
// compiler takes is on its page, every option that it reads appears there, and every message on the page is
// one that the compiler prints for some mistake, as each mistake's message is on the page.

#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <fstream>
#include <gmock/gmock.h>
#include <regex>
#include <set>
#include <sstream>

namespace kn::test {
namespace {

// What the checks need to know about one compiler, so that the same functions serve both. The two
// constants below fill it by position, so a new or moved field has to be followed there.
struct Language {
    const char* page;
    const char* program;
    std::vector<const char*> sources; // of the compiler, which name its options
    const char* extension;
    bool sourceFirst;  // on the command line, before the output
    // Used for the mistakes that lie in the command line, where the source itself must not add an
    // error of its own.
    const char* valid; // a source without a mistake
};

const Language kDictionaries{"docs/dictionary-language.md",
                             "dctc",
                             {"tools/dctc/compiler.cpp"},
                             ".dict",
                             true,
                             "dictionary TS M 1 d\nheader h\nfield A a alpha 1"};
// This compiler takes the output before the source, the other way round from the one above.
const Language kPanels{"docs/panel-language.md",
                       "knscr",
                       {"tools/screen_compiler/main.cpp", "tools/screen_compiler/panel.cpp"},
                       ".panels",
                       false,
                       "version \"1\"\npanel A B"};

// Reads from the source tree, not from the root of the test. A file that cannot be opened gives an
// empty string, so a wrong name shows up later, as missing statements or options.
std::string SourceFile(const std::string& name)
{
    std::ifstream file(std::string(KN_SOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The rows of the table under the heading, split at the bars that part its cells.
std::vector<std::vector<std::string>> TableUnder(const std::string& page, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    // The heading must fill a whole line and have a line break before it; the + 1 steps over that
    // break so that the text starts with the heading, which is then read and dropped.
    std::istringstream lines(page.substr(page.find("\n" + heading + "\n") + 1));
    std::string line;
    std::getline(lines, line);
    // Until a row has been found, other lines such as prose are passed over; after that, the first
    // line without a bar at its start ends the table.
    while (std::getline(lines, line) && (rows.empty() || line.starts_with("|"))) {
        // Only rows whose first cell opens with a backtick count, which leaves out the column
        // titles and the line of dashes.
        if (!line.starts_with("| `"))
            continue;
        // The row starts with one empty cell, and the loop begins behind the opening bar. A bar
        // after a backslash belongs to the cell, any other starts the next one: "| `a\|b` | x |"
        // gives " `a|b` ", " x " and, after the closing bar, an empty cell.
        std::vector<std::string>& cells = rows.emplace_back(1);
        for (size_t at = 1; at < line.size(); ++at) {
            if (line[at] == '\\' && line[at + 1] == '|')
                cells.back() += line[++at];
            else if (line[at] == '|')
                cells.emplace_back();
            else
                cells.back() += line[at];
        }
    }
    return rows;
}

// Gives the pieces between backticks, in their order and without the backticks. The expression is
// built once and kept, since this runs for each row.
std::vector<std::string> Quoted(const std::string& cell)
{
    std::vector<std::string> words;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator match(cell.begin(), cell.end(), quoted), end; match != end; ++match)
        words.push_back((*match)[1]);
    return words;
}

struct Run {
    int exitCode;
    std::string printed, complaint;
};

// Runs the compiler with its two outputs going to separate files and waits for the exit code
// before reading them. The arguments are taken by value because the program's name is put in
// front, which must not change the caller's list.
Run Compile(const Language& language, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), language.program);
    const std::string printed = HostPathOf(R"(C:\printed.txt)"),
                      complaint = HostPathOf(R"(C:\complaint.txt)");
    const int code = RunBuiltProgram(arguments, complaint, [&] {
        // Opening with "w" empties the file, so nothing printed by an earlier run is left. The
        // exit code 126 stands for an output that could not be redirected.
        if (!std::freopen(printed.c_str(), "w", stdout))
            std::exit(126);
    });
    return {code, Contents(R"(C:\printed.txt)"), Contents(R"(C:\complaint.txt)")};
}

// A set, so that neither the order of the lines nor repeated ones matter in a comparison.
std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.insert(line);
    return lines;
}

void ExpectStatementsOnThePage(const Language& language)
{
    std::set<std::string> onPage;
    // One cell may quote several statements, and only the first word of each counts: `field name
    // type` stands for "field". A quote without a blank is taken whole, as find then gives npos.
    for (const auto& row : TableUnder(SourceFile(language.page), "## Statements"))
        for (const std::string& words : Quoted(row[0]))
            onPage.insert(words.substr(0, words.find(' ')));
    const Run listed = Compile(language, {"--statements"});
    ASSERT_EQ(listed.exitCode, 0) << listed.complaint;
    // Comparing the sets as equal checks both directions: a statement that the page leaves out
    // fails, and so does one that the compiler does not list.
    EXPECT_EQ(onPage, Lines(listed.printed)) << language.page;
}

// The names that the compiler reads as options, flags and choices, as its sources write them.
void ExpectOptionsOnThePage(const Language& language)
{
    const std::string page = SourceFile(language.page);
    // Two ways of writing a name are recognised: as the first argument of Option, Flag or
    // TakeOption, and as the first entry of a braced list. They fill different groups, so below
    // group 1 is used if it matched and group 2 otherwise. An option read in some third way would
    // go unnoticed until it is added here.
    static const std::regex named(
        R"re((?:Option|Flag|TakeOption)\("([a-z][a-z0-9-]*)"|\{"([a-z][a-z0-9-]*)",)re");
    std::set<std::string> names;
    for (const char* source : language.sources) {
        const std::string text = SourceFile(source);
        for (std::sregex_iterator match(text.begin(), text.end(), named), end; match != end; ++match)
            names.insert((*match)[(*match)[1].matched ? 1 : 2]);
    }
    // Guards against an expression that no longer fits the sources: with few names or none, the
    // loop below would pass without checking much.
    EXPECT_GT(names.size(), 40u);
    for (const std::string& name : names)
        EXPECT_TRUE(page.find("`" + name + "`") != page.npos || page.find("`" + name + "=`") != page.npos)
            << name << " is not on " << language.page;
}

// Each mistake's message is one of the page's, and each of the page's is what some mistake gets.
void ExpectTheMessagesOfThePage(const Language& language, const std::vector<std::string>& mistakes)
{
    // Pairs the message as the page shows it, for reports, with an expression that matches what
    // the compiler prints.
    std::vector<std::pair<std::string, std::regex>> messages;
    for (const auto& row : TableUnder(SourceFile(language.page), "## Messages")) {
        const std::string message = Quoted(row[0]).at(0);
        std::string pattern;
        for (size_t at = 0; at < message.size(); ++at) {
            // The ellipsis on the page stands for changing text of at least one character. It
            // takes three bytes in UTF-8, so two are skipped here and the third by the loop.
            // Letters, digits and blanks are copied and other characters get a backslash, which
            // keeps a dot or bracket literal; letters must not get one, as \d would mean any
            // digit. "a …: b" becomes "a .+\: b".
            if (message.compare(at, 3, "…") == 0)
                pattern += ".+", at += 2;
            else
                pattern += std::isalnum(static_cast<unsigned char>(message[at])) || message[at] == ' '
                               ? std::string(1, message[at])
                               : std::string("\\") + message[at];
        }
        messages.emplace_back(message, std::regex(pattern));
    }
    std::set<std::string> printed;
    const std::string source = HostPathOf(std::string(R"(C:\mistake)") + language.extension);
    const std::string output = HostPathOf(R"(C:\mistake.out)");
    // Matches the place at the front of a complaint, such as "x.dict:3: ", which the page does not
    // show. A complaint without a place stays as it is.
    const std::regex place(R"(^[^:]+:\d+: )");
    for (const std::string& mistake : mistakes) {
        // Three mistakes are not in the source.
        std::string from = source, to = output;
        if (mistake == "<no source>")
            from += ".missing";
        if (mistake == "<no output>")
            to = HostPathOf("C:\\") + "/missing/mistake.out";
        // The order follows the compiler's own command line. For "<no arguments>" the list is
        // emptied again below, so that only the program's name is left.
        std::vector<std::string> arguments =
            language.sourceFirst ? std::vector{from, to} : std::vector{to, from};
        if (mistake == "<no arguments>")
            arguments.clear();
        // The same file is written anew for each mistake, so a source does not carry over to the
        // next run. Names in angle brackets are markers and not sources; with them the valid
        // source is written, and the bad path or empty command line is the only mistake.
        PutFile(std::string(R"(C:\mistake)") + language.extension,
                mistake.starts_with("<") ? language.valid : mistake);
        const Run run = Compile(language, arguments);
        EXPECT_NE(run.exitCode, 0) << mistake;
        // Only the first line of the complaint is compared, with its place cut off.
        const std::string complaint =
            std::regex_replace(run.complaint.substr(0, run.complaint.find('\n')), place, "");
        printed.insert(complaint);
        EXPECT_TRUE(
            std::ranges::any_of(messages, [&](auto& m) { return std::regex_match(complaint, m.second); }))
            << "not on the page: " << complaint << "\nfor: " << mistake;
    }
    // The other direction: a message on the page that no mistake brings out fails here. Adding a
    // message to the page therefore also needs a source in the test's list that causes it.
    for (const auto& [message, pattern] : messages)
        EXPECT_TRUE(std::ranges::any_of(printed, [&](auto& p) { return std::regex_match(p, pattern); }))
            << "no mistake gets: " << message;
}

// Calls the function with 1 up to count, not from 0, and ends each piece with a line break.
// Callers build names from the number, so a repeated statement does not clash with the one before.
std::string Repeated(int count, const std::function<std::string(int)>& line)
{
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += line(n) + "\n";
    return text;
}

TEST(ReferencePages, NameEveryStatementAndOptionOfTheCompilers)
{
    AddDrive('C');
    for (const Language* language : {&kDictionaries, &kPanels}) {
        ExpectStatementsOnThePage(*language);
        ExpectOptionsOnThePage(*language);
    }
}

TEST(ReferencePages, HaveTheMessagesThatTheDictionaryCompilerPrints)
{
    AddDrive('C');
    // Correct beginnings for the sources below: d is the opening line alone, and r adds a record
    // with its key. The lines appended to them bring in the mistake, so a change here that made
    // either one faulty would alter the messages of many entries at once.
    const std::string d = "dictionary TS M 1 d\n", r = d + "record r k\nfield K k alpha 1 key\n";
    const auto header = [](int n) { return Format("header h%d\nfield F%d f yes-no", n, n); };
    ExpectTheMessagesOfThePage(
        kDictionaries,
        {"dictionary TS M 1 \"d",
         "dictionary",
         "dictionary TSXX M 1 d",
         r + "field A a alpha x",
         "dictionary TS M 1 d extra",
         "header h",
         d + "colour",
         d + Repeated(51, header),
         d + Repeated(50,
                      [](int n) {
                          // The number goes into the names of the record and both of its fields,
                          // so that all of them differ.
                          return Format("record r%d k\nfield K%d k alpha 1 key\nfield A%d a yes-no", n, n, n);
                      }),
         "# nothing",
         r + "field A a alpha 1\nheader h",
         d + "header h\nheader i\nfield A a alpha 1",
         d + "header h\nfield A a alpha 1 key",
         d + "record r k\nfield A a alpha 1",
         d + "record r k\nfield K k alpha 1 key",
         d + "field A a alpha 1",
         d + Repeated(50,
                      [](int n) {
                          // 50 headers with 160 fields each make 8,000 fields. The field number n
                          // * 1000 + f keeps them distinct, from F1001 to F50160, because f stays
                          // below 1000.
                          return Format("header h%d\n", n) + Repeated(160, [n](int f) {
                                     return Format("field F%d f yes-no", n * 1000 + f);
                                 });
                      }),
         r + "field k k alpha 1",
         r + "field A a text",
         r + "field A a alpha 81",
         d + "header h\nfield A a alpha 2 initial=abc",
         d + Repeated(5,
                      [](int n) {
                          return Format("header h%d\n", n) + Repeated(90, [n](int f) {
                                     // The header's number picks the letter, B for 1 up to F for
                                     // 5, so that fields of different headers do not share a name.
                                     // 5 times 90 initial values of 80 characters add up to
                                     // 36,000.
                                     return Format("field %c%d f alpha 80 initial=", 'A' + n, f) +
                                            std::string(80, 'x');
                                 });
                      }),
         r + "field A a alpha 5 initial=ab",
         r + "field A a numeric 2 initial=100",
         r + "field A a combo initial=1",
         r + "field A \"\u03A9\" alpha 1",
         r + Repeated(201, [](int n) { return Format("field A%d a alpha 80", n); }),
         d + "record r k\nfield A a alpha 1\nfield K k alpha 1 key",
         r + "field A a alpha 1\nkey n A\nfield B b alpha 1",
         d + "record r k\nfield K k alpha 10 long key",
         d + "record r k\nfield K k alpha 80 key\nfield L l alpha 20 key",
         r + "item A a",
         r + "field C c radio\n" + Repeated(21, [](int n) { return Format("item %d i", n); }),
         d + "key n A",
         d + "record r k custom-fields\nfield K k alpha 1 key\nfield A a alpha 1\nkey n A",
         r + "field A a alpha 1\nkey n Z",
         r + Repeated(16, [](int n) { return Format("field A%d a alpha 1", n); }) +
             "key n A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A14 A15 A16",
         "<no source>",
         "<no output>",
         "<no arguments>"});
}

TEST(ReferencePages, HaveTheMessagesThatThePanelCompilerPrints)
{
    AddDrive('C');
    const std::string p = "panel A B\n";
    // The entries begin with the panel line where the mistake comes later, and without it where
    // its absence is the mistake. Two long sources near the end build up an amount instead of one
    // wrong line: 70 fields of length 127 come to 8,890, and 100 texts of 350 characters to
    // 35,000. Their counts and lengths belong together, so making either smaller may stop the
    // message from appearing.
    ExpectTheMessagesOfThePage(
        kPanels, {p + "title \"x",
                  p + "field",
                  p + "title",
                  p + "help x",
                  p + "window round",
                  p + "title \"" + std::string(44, 'x') + "\"",
                  p + "title \"a\" \"b\" \"c\"",
                  p + "| [1_] ",
                  p + "|\t[1_] |",
                  p + "title \"\u03A9\"",
                  p + "| [1_] |\nfield 1 alpha",
                  "title \"No panel\"",
                  "panel ABCDEFGH B",
                  p + p,
                  p + "frame",
                  p + "| {1 A} {1 B} |",
                  p + "| [1_] [2_] |\nfield 2 alpha",
                  p + "field 1 alpha",
                  p + "| (1) Yes |\nfield 1 alpha",
                  p + "| [1___] |\nfield 1 time",
                  p + "| [1___] |\nfield 1 date",
                  p + "| (1)   |\nfield 1 radio",
                  p + "| (1) A     |\n|    (1) B  |\nfield 1 radio",
                  p + "| [1_] |\nfield 1 alpha on-entry=ab",
                  p + "| [1_] |\nfield 1 alpha letters=ab",
                  p + "| {1 " + std::string(31, 'x') + "} |\nbutton 1",
                  p + "message 2 error \"x\"",
                  p + "box 1 1 1 5",
                  p + "| [1_] |",
                  p + "| {1 A} |",
                  p + "window dialog",
                  p + "text 1 1 \"x\" field=2",
                  p + Repeated(70, [](int n) { return Format("| [%d_] |", n); }) +
                      Repeated(70, [](int n) { return Format("field %d alpha length=127", n); }),
                  p + Repeated(100, [](int) { return "text 1 1 \"" + std::string(350, 'x') + "\""; }),
                  "<no source>",
                  "<no output>",
                  "<no arguments>"});
}

} // namespace
} // namespace kn::test

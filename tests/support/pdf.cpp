/*
 * Runs the host's pdftotext on a PDF and turns its bounding-box listing into pages of placed
 * words. ReadPdf waits for the program to end, then scans the listing line by line: a page line
 * opens a page, and a word line joins the page opened last. PdfWords flattens that result into one
 * string, while Word looks a text up within one page.
 */
#include "tests/support/pdf.h"

#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"
#include "tests/support/root.h"

#include <stdexcept>

namespace kn::test {
namespace {

// The marker must occur in the line. In xMin="72.5" yMin="90", the marker xMin=" and a closing
// quote give 72.5.
std::string_view Between(std::string_view line, std::string_view before, char after)
{
    line.remove_prefix(line.find(before) + before.size());
    return line.substr(0, line.find(after));
}

double Attribute(std::string_view line, const std::string& name)
{
    return ParseDouble(Between(line, name + "=\"", '"'));
}

std::string Unescaped(std::string text)
{
    // The ampersand comes last: &amp;lt; has to end as &lt; and would turn into < if &amp; were
    // replaced first.
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (size_t at = 0; (at = text.find(entity, at)) != text.npos; ++at)
            text.replace(at, std::strlen(entity), character);
    return text;
}

} // namespace

const PdfWord& PdfPage::Word(std::string_view text) const
{
    const auto found = std::ranges::find(words, text, &PdfWord::text);
    if (found == words.end())
        throw std::runtime_error("the page lacks " + std::string(text));
    return *found;
}

std::vector<PdfPage> ReadPdf(std::string_view path)
{
    const std::string listing = UniqueFileName(GetTempPath());
    const HANDLE reader = StartHostProgram({"pdftotext", "-bbox", HostPathOf(path), HostPathOf(listing)});
    WaitForSingleObject(reader, INFINITE);
    // The exit code is read while the handle is still open, and the handle is closed before the
    // throw below.
    const bool read = GetExitCodeProcess(reader) == 0;
    CloseHandle(reader);
    if (!read)
        throw std::runtime_error("pdftotext cannot read " + std::string(path));

    std::vector<PdfPage> pages;
    const std::string xml = FromUtf8(Contents(listing));
    for (const std::string_view line : SplitLines(xml)) {
        if (TrimLeft(line).starts_with("<page "))
            pages.push_back({Attribute(line, "width"), Attribute(line, "height"), {}});
        else if (TrimLeft(line).starts_with("<word "))
            pages.back().words.push_back({Unescaped(std::string(Between(line, ">", '<'))),
                                          Attribute(line, "xMin"), Attribute(line, "yMin"),
                                          Attribute(line, "xMax"), Attribute(line, "yMax")});
    }
    return pages;
}

std::string PdfWords(std::string_view path)
{
    std::string text;
    for (const PdfPage& page : ReadPdf(path))
        for (const PdfWord& word : page.words)
            text += word.text + " ";
    return text;
}

} // namespace kn::test

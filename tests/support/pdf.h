// What a PDF says and where, as pdftotext sees it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kn::test {

// Points, from the sheet's top left corner.
struct PdfWord {
    std::string text; // code page 1252
    double left, top, right, bottom;
};

struct PdfPage {
    double width, height;
    std::vector<PdfWord> words;

    // The first with that text. Throws when there is none.
    const PdfWord& Word(std::string_view text) const;
};

// By DOS path. Throws when it is no PDF.
std::vector<PdfPage> ReadPdf(std::string_view path);

// Its words, page after page, each followed by a space.
std::string PdfWords(std::string_view path);

} // namespace kn::test

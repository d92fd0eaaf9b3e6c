// dctc <source> <output>: compiles a dictionary. Both are host paths.
// dctc --statements: lists the statements, a line each.
#include "tools/dctc/compiler.h"

#include <fstream>
#include <iostream>

int main(int count, char** arguments)
{
    if (count == 2 && std::string_view(arguments[1]) == "--statements") {
        for (const std::string_view name : kn::dctc::Statements())
            std::cout << name << '\n';
        return 0;
    }
    // The exit code is 2 for a wrong call and 1 when a file or the source fails.
    if (count != 3) {
        std::cerr << "usage: dctc <source> <output>\n";
        return 2;
    }
    std::ifstream source(arguments[1], std::ios::binary);
    if (!source) {
        std::cerr << arguments[1] << ": cannot be read\n";
        return 1;
    }
    try {
        const std::string text(std::istreambuf_iterator<char>(source), {});
        // The bytes are complete before the output is opened, so a mistake in the source leaves an
        // existing output file as it was.
        const kn::Bytes bytes = kn::datafile::EncodeDictionaryFile(kn::dctc::Compile(text));
        std::ofstream output(arguments[2], std::ios::binary);
        // Flushing inside the condition makes a failure of the last write count as well.
        if (output << kn::AsText(bytes) << std::flush)
            return 0;
        std::cerr << arguments[2] << ": cannot be written\n";
    } catch (const kn::dctc::SourceError& error) {
        std::cerr << arguments[1] << ':' << error.line << ": " << kn::ToUtf8(error.what()) << '\n';
    }
    return 1;
}

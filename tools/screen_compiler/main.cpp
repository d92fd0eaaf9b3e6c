// knscr OUTPUT.scr SOURCE...: compiles panel sources (docs/panel-language.md) into a screen file.
// knscr --statements: lists the statements, a line each.

#include "tools/screen_compiler/panel.h"

#include <fstream>
#include <iostream>

namespace kn::screen::compiler {
namespace {

// Builds a screen file from one or more sources. Panels are finished one at a time into panels_,
// while directory_ notes where each begins; Finish joins header, directory and panels once the
// sources have been read.
class ScreenFile {
public:
    struct Kind {
        std::string_view name;
        void (ScreenFile::*add)(Statement&);
    };
    // Those of the whole file; the others belong to the panel before them.
    static const Kind kStatements[4];

    void AddSource(const std::string& path)
    {
        std::ifstream source(path);
        if (!source)
            throw Mistake(path, "cannot be read");
        if (firstSource_.empty())
            firstSource_ = path;
        int number = 0;
        for (std::string line; std::getline(source, line);)
            AddLine(Format("%s:%d", path.c_str(), ++number), Trim(line));
        // A panel ends with its source, so the next source has to begin its own before it can use
        // a panel's statements.
        EndPanel();
    }

    Bytes Finish()
    {
        // Start-up compares the version only where there is one, so a file without it would never be refused.
        if (!versioned_)
            throw Mistake(firstSource_ + ":1", "a \"version\" line is missing");
        CopyText(header_.format, format::kVersion);
        header_.panels = static_cast<int16_t>(directory_.size());
        ByteWriter out;
        out.Write<format::FileHeader>(header_);
        for (format::DirectoryEntry entry : directory_) {
            // The offsets were noted relative to the first panel, since the size of the directory
            // was not known yet. Now they move behind the header and the whole directory: with two
            // entries, by the header's size plus twice an entry's. The loop works on copies, so
            // directory_ keeps the relative ones.
            entry.offset += sizeof header_ + directory_.size() * sizeof entry;
            out.Write<format::DirectoryEntry>(entry);
        }
        out.Put(panels_.View());
        return out.Finish();
    }

private:
    void AddLine(const Origin& origin, std::string_view line)
    {
        if (line.empty() || line.starts_with('#'))
            return;
        if (line.starts_with('|')) {
            // The length is tested too because a lone "|" both begins and ends the line.
            if (line.size() < 2 || !line.ends_with('|'))
                throw Mistake(origin, "a row of a drawing stands between two \"|\"");
            return CurrentPanel(origin).AddRow(origin, FromSource(origin, line.substr(1, line.size() - 2)));
        }
        Statement statement(origin, line);
        const std::string keyword = statement.Word("the statement");
        // The statements of the whole file are looked up first. What is not among them goes to the
        // current panel, which refuses unknown keywords itself.
        if (const auto found = std::ranges::find(kStatements, keyword, &Kind::name);
            found != std::end(kStatements))
            (this->*found->add)(statement);
        else
            CurrentPanel(origin).Add(keyword, statement);
        statement.Finish();
    }

    void SetVersion(Statement& statement)
    {
        CopyText(header_.version, statement.Text("the version", sizeof header_.version - 1));
        // An empty version text does not count as a version, so Finish still refuses the file.
        versioned_ = header_.version[0] != '\0';
    }
    void SetCopyright(Statement& statement)
    {
        CopyText(header_.copyrightDate, statement.Text("the date", sizeof header_.copyrightDate - 1));
    }
    void SetCountry(Statement& statement) { header_.country = statement.Number("the country code", 0, 999); }

    Panel& CurrentPanel(const Origin& origin)
    {
        return panel_ ? *panel_ : throw Mistake(origin, "a \"panel\" line must come first");
    }

    void BeginPanel(Statement& statement)
    {
        // The previous panel must be written first, because the size of panels_ becomes the new
        // panel's offset.
        EndPanel();
        format::DirectoryEntry entry{.offset = static_cast<int32_t>(panels_.Size())};
        for (char* name : {entry.screen, entry.panel}) {
            const std::string word = ToUpper(statement.Word("the screen's or the panel's name"));
            if (word.size() >= sizeof entry.screen)
                statement.Refuse("a name has at most 7 characters");
            CopyText({name, sizeof entry.screen}, word);
        }
        // The names were put in capitals above, so two panels whose names differ in case alone
        // count as the same. The entry is compared before it joins the directory and so does not
        // meet itself.
        for (const format::DirectoryEntry& other : directory_)
            if (TextOf(other.screen) == entry.screen && TextOf(other.panel) == entry.panel)
                statement.Refuse("there already is such a panel");
        directory_.push_back(entry);
        panel_.emplace(statement.Where());
    }

    // Does nothing without an open panel, so both the end of a source and the next "panel" line
    // can call it.
    void EndPanel()
    {
        if (panel_)
            panels_.Put(panel_->Finish());
        panel_.reset();
    }

    std::string firstSource_;
    bool versioned_ = false;
    format::FileHeader header_{};
    std::vector<format::DirectoryEntry> directory_;
    ByteWriter panels_;
    std::optional<Panel> panel_;
};

const ScreenFile::Kind ScreenFile::kStatements[4] = {{"version", &ScreenFile::SetVersion},
                                                     {"copyright", &ScreenFile::SetCopyright},
                                                     {"country", &ScreenFile::SetCountry},
                                                     {"panel", &ScreenFile::BeginPanel}};

// Lists the file's statements first and then the panel's, the order in which AddLine looks them
// up.
void PrintStatements()
{
    for (const ScreenFile::Kind& kind : ScreenFile::kStatements)
        std::cout << kind.name << '\n';
    for (const std::string_view name : Panel::Statements())
        std::cout << name << '\n';
}

void Compile(const std::string& output, std::span<char*> sources)
{
    ScreenFile file;
    for (const char* source : sources)
        file.AddSource(source);
    // Finished before the output is opened: a mistake leaves no file behind.
    const Bytes bytes = file.Finish();
    // The flush is part of the test, so a disk that fills up at the last write is reported too.
    if (!(std::ofstream(output, std::ios::binary) << AsText(bytes) << std::flush))
        throw Mistake(output, "cannot be written");
}

} // namespace
} // namespace kn::screen::compiler

// Exits with 2 for a wrong call and with 1 for a mistake in a source or a file that cannot be read
// or written.
int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--statements") {
        kn::screen::compiler::PrintStatements();
        return 0;
    }
    if (argc < 3) {
        std::cerr << "usage: knscr OUTPUT.scr SOURCE...\n";
        return 2;
    }
    try {
        kn::screen::compiler::Compile(argv[1], {argv + 2, argv + argc});
    } catch (const kn::screen::compiler::Mistake& mistake) {
        std::cerr << kn::ToUtf8(mistake.what()) << '\n';
        return 1;
    }
}

// The numbers of the fatal messages, as the headers in resources/messages/ name them, against the texts
// of the messages files beside them: a number without its text would show the user "Message #n".

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

struct Text {
    std::string file; // the messages file, without its ending
    std::string text;
};

TEST(FatalMessages, EveryNumberOfTheHeadersHasItsTextInItsFolderFileAndNoNumberIsInTwoFiles)
{
    const fs::path folder = fs::path(KN_SOURCE_DIR) / "resources" / "messages";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::map<int, Text> texts;
    int headers = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".err")
            continue;
        std::istringstream lines(Contents(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            ASSERT_GE(line.size(), 5u) << entry.path().filename() << ": " << line;
            const int number = std::stoi(line.substr(0, 5));
            const auto [at, added] = texts.try_emplace(number, entry.path().stem(), line.substr(5));
            EXPECT_TRUE(added) << number << " lies in " << at->second.file << ".err and in "
                               << entry.path().filename();
        }
    }

    const std::regex comment("//[^\n]*"), named(R"((\w+)\s*=\s*(\d+))"), number(R"(\b\d+\b)");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".h")
            continue;
        ++headers;
        const std::string file = entry.path().stem();
        const std::string code = std::regex_replace(Contents(entry.path()), comment, "");
        std::map<int, std::string> names;
        for (std::sregex_iterator at(code.begin(), code.end(), named), end; at != end; ++at) {
            const int message = std::stoi((*at)[2]);
            const std::string name = (*at)[1];
            if (const auto [other, added] = names.try_emplace(message, name); !added)
                ADD_FAILURE() << file << ".h names " << message << " twice: " << other->second << ", "
                              << name;
            const auto text = texts.find(message);
            if (text == texts.end()) {
                ADD_FAILURE() << file << ".h: " << name << " = " << message << " has no text";
                continue;
            }
            EXPECT_EQ(text->second.file, file) << name << " = " << message;
            EXPECT_FALSE(text->second.text.ends_with('.')) << message << ": the abort box adds the full stop";
        }
        // The other numbers, the message of each status say, may be any folder's.
        for (std::sregex_iterator at(code.begin(), code.end(), number), end; at != end; ++at) {
            const int message = std::stoi(at->str());
            EXPECT_TRUE(message == 0 || texts.contains(message))
                << file << ".h: " << message << " has no text";
        }
    }
    EXPECT_GT(headers, 0);
}

} // namespace

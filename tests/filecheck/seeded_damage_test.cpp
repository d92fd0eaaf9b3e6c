/*
 * Damages a sound file in 2000 random ways and runs the check on each, to show that a check
 * reaches its end event exactly once and leaves the file type able to open, whatever it meets. The
 * damage starts from the same sound image every time, so runs do not add up.
 */
#include "datafile/dictionary.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/report.h"

#include <random>

namespace kn::test {
namespace {

using namespace check;

class SeededDamage : public CheckFile {
protected:
    SeededDamage() { NameCompany(); }
};

// Bytes of the file anywhere, or of one record of its dictionary: cut, grown or changed.
void Damage(std::mt19937& random, const std::string& sound)
{
    // Gives an index from 0 to count - 1. The count must not be 0, as count - 1 would wrap to the
    // largest size_t; hence the + 1 for a cut and the test for an empty record.
    const auto pick = [&](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };
    if (pick(2) == 0) {
        std::string image = sound;
        for (size_t flips = 1 + pick(4); flips > 0; --flips)
            image[pick(image.size())] = static_cast<char>(pick(256));
        PutFile(kPath, image);
        return;
    }
    PutFile(kPath, sound);
    EngineFile file(kPath);
    static constexpr int32_t kSections[] = {0, 1, 2, 3, 4, 10, 11, 1016, 1017, 1018};
    const int32_t section = kSections[pick(std::size(kSections))];
    std::string record = file.Section(section);
    switch (pick(3)) {
    case 0: record.resize(pick(record.size() + 1)); break;
    case 1: record.append(1 + pick(8), static_cast<char>(pick(256))); break;
    default:
        if (!record.empty())
            for (size_t flips = 1 + pick(3); flips > 0; --flips)
                record[pick(record.size())] = static_cast<char>(pick(256));
    }
    file.PutSection(section, record);
}

TEST_F(SeededDamage, EveryCheckEndsWithItsEndEvent)
{
    constexpr int kRuns = 2000;
    MakeFile();
    const std::string sound = Contents(kPath);
    // The fixed seed repeats the series, but one generator serves all runs: a failing run needs
    // those before it.
    std::mt19937 random(25);
    for (int run = 0; run < kRuns; ++run) {
        Damage(random, sound);
        recorder.seen.clear();
        std::optional<Report> report;
        if (run % 2)
            report.emplace();
        recorder.next = report ? report->Sink() : knCkRbldSink();
        RunCheck(sink);
        // Unhooked before the report is destroyed at the end of the run.
        recorder.next = {};
        const auto ends = std::ranges::count_if(recorder.seen, [](const Seen& seen) {
            return seen.kind == EventKind::Run && seen.phase == Phase::CheckEnds;
        });
        ASSERT_EQ(ends, 1) << "run " << run;
        ASSERT_EQ(knio_file_type_open("TSK"), 0) << "run " << run;
    }
}

} // namespace
} // namespace kn::test

// A fix of the test's data file, and what a user keeps in it, to hold the fixed file against.
#pragma once

#include "base/path.h"
#include "filecheck/rebuild.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/filecheck/check_file.h"
#include "tests/filecheck/report.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kn::test {

// Everything a user keeps in the file, as texts: every record by type, with its notes and links, the
// header, and the file's settings.
using Model = std::map<std::string, std::string>;

inline Model Snapshot(const char* path = kPath)
{
    Model model;
    const OpenFile file(path);
    const xio_file_def definition = file.Definition();
    model["code"] = std::to_string(definition.file_code);
    model["security"] = std::string(TextOf(definition.security_id));
    model["password"] = std::string(TextOf(definition.password));
    model["locale"] = std::to_string(definition.locale);
    xio_key_def key{};
    for (short number = 1; number <= definition.keys; ++number)
        if (knio_get_key_def(file, number, &key, 0) == Status::Ok)
            model[Format("key %d", number)] = std::to_string(key.inactive);
    const auto fields = [&](short owner, short kind) {
        std::string row;
        file.ForEachField(
            definition.fields, kind, owner, [&](const xio_fld_def& def, const x_value_def& value) {
                row += std::string(TextOf(def.name)) + "=" +
                       (def.type == FieldType::Alpha && def.long_text
                            ? std::string(TextOrEmpty(value.text))
                            : Format("%s|%.4f|%d|%d-%d-%d", value.alpha, value.num, value.yes_no,
                                     value.date.year, value.date.month, value.date.day)) +
                       ";";
            });
        return row;
    };
    if (knio_rd_header(file, 1, kNoLock) == Status::Ok)
        model["header"] = fields(1, OwnerKind::Header);
    for (short type = 1; type <= definition.record_types; ++type)
        for (short status = knio_rd_first(file, type, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, type, kPrimaryKey, kNoLock)) {
            std::string row = fields(type, OwnerKind::Record);
            const char* text = nullptr;
            if (knio_rd_notes(file, type, kNoLock) == Status::Ok &&
                knio_notes_buffer(file, &text) == Status::Ok)
                row += " notes:" + std::string(TextOrEmpty(text));
            if (knio_rd_file_links(file, type, kNoLock) == Status::Ok) {
                row += " links:";
                char link[261];
                while (knio_get_file_links(file, sizeof link, link) == Status::Ok)
                    row += std::string(link) + "|";
            }
            model[Format("%d ", type) + row.substr(0, 40)] = row;
        }
    return model;
}

class Fix : public CheckFile {
protected:
    Fix() { MakeFile(); }

    bool RunFix(const char* dictionary = nullptr)
    {
        const std::string dct = dictionary ? std::string(dictionary) : DictionaryFile("tsk");
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, kPath,
                        dct.c_str(), check::kFixMode);
        return run.Run();
    }

    // Fixes the file with the report's writer answering, past the version test. False when the run failed.
    bool RunFix(Report& report)
    {
        recorder.answer = report.PassingVersions();
        const bool fixed = RunFix();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        return fixed;
    }

    static bool IsClean(const Seen& seen)
    {
        return seen.kind <= check::EventKind::Progress || seen.kind == check::EventKind::Versions ||
               seen.kind == check::EventKind::DataVersion || seen.kind == check::EventKind::Access ||
               seen.kind == check::EventKind::FreeText;
    }

    // A check after the fix finds nothing.
    void ExpectClean()
    {
        Recorder again;
        EXPECT_TRUE(RunCheck(knCkRbldSink(&again, &Recorder::Handle)));
        for (const Seen& seen : again.seen)
            EXPECT_TRUE(IsClean(seen)) << seen;
    }

    // Whether a check finds anything at all.
    static bool CheckFindsProblems()
    {
        Recorder probe;
        return !RunCheck(knCkRbldSink(&probe, &Recorder::Handle)) ||
               !std::ranges::all_of(probe.seen, [](const Seen& seen) { return IsClean(seen); });
    }

    std::string Dump() const
    {
        std::ostringstream out;
        for (const Seen& seen : recorder.seen)
            out << seen << "\n";
        return out.str();
    }

    // Fixes the file, put back from `original` each time, with its nth operation of the kind struck, for n =
    // 1, 2, ... until a fix makes fewer. Each fix ends once; one that fails leaves the folder as `before`,
    // with the original, and `fixed` looks at each that went through. The last n that struck, and the fixes
    // that failed; the sweep stops at its first failure.
    std::pair<int, int> StrikeEach(DiskOperation operation, FaultEffect effect, DWORD error,
                                   const std::string& original, const std::vector<std::string>& before,
                                   const std::function<void()>& fixed)
    {
        int struck = 0;
        int failed = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(Format("operation %d effect %d at %d", int(operation), int(effect), n));
            PutBack(original);
            recorder.seen.clear();
            const auto [done, reached] = UnderFault(
                operation, n, effect, [&] { return RunFix(); }, error);
            EXPECT_EQ(Ends(), 1);
            if (done) {
                fixed();
            } else {
                EXPECT_TRUE(reached) << Dump();
                ++failed;
                EXPECT_EQ(FolderListing(), before) << Dump();
                EXPECT_TRUE(Contents(kPath) == original);
            }
            if (!reached || testing::Test::HasFailure())
                break;
            struck = n;
        }
        return {struck, failed};
    }

    int Ends() const
    {
        return int(std::ranges::count_if(recorder.seen, [](const Seen& seen) {
            return seen.phase == check::Phase::FixEnds && seen.kind == check::EventKind::Run;
        }));
    }
};

} // namespace kn::test

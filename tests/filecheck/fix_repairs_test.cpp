// What a fix mends on its way: a dictionary remade from the dictionary file, records whose segment chains
// broke, and headers carried by field name into a new layout.

#include "base/path.h"
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/io_guard.h"
#include "datafile/internal/work_files.h"
#include "datafile/marks.h"
#include "filecheck/check.h"
#include "filecheck/rebuild.h"
#include "folders/field_table.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "recmgr/internal/ixf.h"
#include "tests/filecheck/check_file.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/report.h"
#include "tests/support/child.h"
#include "tests/support/record_image.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>
#include <regex>
#include <set>
#include <sstream>

namespace kn::test {
namespace {

using namespace check;

// Every field of an owner of the open file, as texts.
Row Fields(const OpenFile& file, short ownerKind, short owner)
{
    Row row;
    file.ForEachField(
        file.Definition().fields, ownerKind, owner, [&](const xio_fld_def& def, const x_value_def& value) {
            switch (def.type) {
            case FieldType::Alpha:
            case FieldType::Phone:
                row[def.name] = def.long_text ? TextOrEmpty(value.text) : value.alpha;
                break;
            case FieldType::YesNo: row[def.name] = std::to_string(value.yes_no); break;
            case FieldType::Date:
                row[def.name] = Format("%04d-%02d-%02d", value.date.year, value.date.month, value.date.day);
                break;
            case FieldType::Time:
                row[def.name] =
                    Format("%02d:%02d:%02d", value.time.hour, value.time.minute, value.time.second);
                break;
            default: row[def.name] = Format("%.0f", value.num);
            }
        });
    return row;
}

// Every record of the file with every field, its notes and its links, by record type.
using Records = std::set<std::pair<short, Row>>;

Records ReadRecords()
{
    Records records;
    const OpenFile file;
    xio_file_def definition{};
    knio_get_def(file, &definition);
    for (short type = 1; type <= definition.record_types; ++type)
        for (short status = knio_rd_first(file, type, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, type, kPrimaryKey, kNoLock)) {
            Row row = Fields(file, OwnerKind::Record, type);
            file.AddNotesAndLinks(type, row);
            records.emplace(type, std::move(row));
        }
    return records;
}

// The file code, security id and password, as stored.
std::string Settings()
{
    const OpenFile file;
    xio_file_def definition{};
    knio_get_def(file, &definition);
    return Format("%d|%s|%s", definition.file_code, definition.security_id, definition.password);
}

// How the file opens and what it carries of its own: the answers to an open with its password, with another
// and by an operator of another group; its code, security id and password as stored, the locale of its keys,
// and which of its keys are inactive.
std::string HowItOpens(const char* password)
{
    std::string how;
    for (const auto& [id, group, tried] :
         {std::tuple{"BOB", "PAYROLL", password}, {"BOB", "PAYROLL", "WRONG"}, {"ANN", "SALES", password}}) {
        xs_oper_def user{.groups = {group}};
        CopyText(user.id, id);
        xs_set_oper_def(&user);
        xio_open_def open{.read_only = 1, .share = Share::Exclusive};
        CopyText(open.path, kPath);
        CopyText(open.password, tried);
        const short status = xio_open_file(&open);
        if (status == Status::Ok)
            xio_cls_file(open.file);
        how += Format("%d|", status);
    }
    xs_oper_def bob{.groups = {"PAYROLL"}};
    CopyText(bob.id, "BOB");
    xs_set_oper_def(&bob);
    const OpenFile file;
    const xio_file_def definition = file.Definition();
    how += Format("%d|%s|%s|%d|", definition.file_code, definition.security_id, definition.password,
                  definition.locale);
    for (short key = 1; key <= definition.keys; ++key) {
        xio_key_def entry{};
        knio_get_key_def(file, key, &entry, 0);
        how += entry.inactive ? '-' : '+';
    }
    return how;
}

// The records of the file by record type and the value of the type's first field, each field's value as it
// reads, a number in its own units: the same whatever decimals the field is stored with.
using Ledger = std::map<std::pair<short, std::string>, Row>;

Ledger ReadLedger()
{
    Ledger ledger;
    const OpenFile file;
    const xio_file_def definition = file.Definition();
    for (short type = 1; type <= definition.record_types; ++type)
        for (short status = knio_rd_first(file, type, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, type, kPrimaryKey, kNoLock)) {
            Row row = Fields(file, OwnerKind::Record, type);
            std::optional<std::string> first;
            file.ForEachField(definition.fields, OwnerKind::Record, type,
                              [&](const xio_fld_def& def, const x_value_def& value) {
                                  std::string& text = row[def.name];
                                  if (def.type == FieldType::Numeric) {
                                      text = Format("%.*f", def.decimals,
                                                    value.num / std::pow(10.0, def.decimals));
                                      if (text.find('.') != text.npos)
                                          text.erase(text.find_last_not_of("0.") + 1);
                                      if (text == "-0" || text.empty() || text == "-")
                                          text = "0";
                                  }
                                  first = first.value_or(text);
                              });
            ledger[{type, first.value_or("")}] = std::move(row);
        }
    return ledger;
}

bool IsEmptyValue(const std::string& text)
{
    return text.empty() || text == "0" || text == "0000-00-00" || text == "00:00:00";
}

const char* TypeName(short type)
{
    return type == kCustomer ? "customer" : type == kExtras ? "extras" : "invoice";
}

// What a fix cost: by record type, field and how, the number of saved records whose values it dropped or cut;
// and by record type the number of records that it kept aside.
struct Costs {
    std::map<std::string, long> lost;
    std::map<std::string, long> keptAside;
};

// As the values before and after the fix tell.
Costs CostsOf(const Ledger& before, const Ledger& after)
{
    Costs costs;
    for (const auto& [id, row] : before) {
        const auto found = after.find(id);
        if (found == after.end()) {
            ++costs.keptAside[TypeName(id.first)];
            continue;
        }
        const Row& now = found->second;
        for (const auto& [field, value] : row) {
            if (IsEmptyValue(value) || (now.contains(field) && now.at(field) == value))
                continue;
            // A key field renamed in the dictionary file is carried by its place.
            if (!now.contains(field) && std::ranges::any_of(now, [&](const auto& other) {
                    return !row.contains(other.first) && other.second == value;
                }))
                continue;
            ++costs.lost[Format("%s %s %s", TypeName(id.first), field.c_str(),
                                now.contains(field) ? "value cut to fit '.dct' file"
                                                    : "not in '.dct' file, value dropped")];
        }
    }
    return costs;
}

// As the report tells them.
Costs ToldCosts(const std::vector<Seen>& seen)
{
    static const std::regex lossLine(
        R"(^ *(\d+) (\S+) records?: (\S+) (not in '\.dct' file, value dropped|value cut to fit '\.dct' file)$)");
    Costs costs;
    std::string heading;
    for (const Seen& event : seen) {
        if (event.kind == EventKind::RecordTypeProblems)
            heading = event.text2;
        if (event.kind == EventKind::RecordDeleted)
            ++costs.keptAside[heading];
        std::smatch match;
        if (event.kind == EventKind::FreeText && std::regex_match(event.text, match, lossLine)) {
            const std::string key = match[2].str() + " " + match[3].str() + " " + match[4].str();
            EXPECT_FALSE(costs.lost.contains(key)) << event.text << " told twice";
            costs.lost[key] = std::stol(match[1]);
        }
    }
    return costs;
}

Row Header(const char* path = kPath)
{
    const OpenFile file(path);
    EXPECT_EQ(knio_rd_header(file, 1, kNoLock), Status::Ok);
    Row row = Fields(file, OwnerKind::Header, 1);
    knio_free_header(file, 1);
    return row;
}

// Puts the sound file back, damages it so, and answers the damaged file.
std::string Damaged(std::string_view sound, void (*damage)())
{
    PutFile(kPath, sound);
    damage();
    return Contents(kPath);
}

// A leaf entry of an image, as the record file lays it out: its length, index, segment byte, number and key.
struct LeafEntry {
    size_t block; // its leaf's offset in the image
    uint8_t* bytes;
    int Index() const { return bytes[1]; }
    uint8_t Segment() const { return bytes[2]; }
    int32_t Number() const
    {
        int32_t number = 0;
        std::memcpy(&number, bytes + 3, sizeof number);
        return number;
    }
    std::string Key() const
    {
        return {reinterpret_cast<const char*>(bytes + 7),
                strnlen(reinterpret_cast<const char*>(bytes + 7), recmgr::kMaxKeyLength)};
    }
};

// Calls `each` with every entry of every leaf of the image, or of the one block at `only`, until it answers
// true. Answers whether one did.
bool ForEachLeafEntry(std::string& image, const std::function<bool(const LeafEntry&)>& each,
                      std::optional<size_t> only = std::nullopt)
{
    for (size_t block = only.value_or(recmgr::kBlockSize); block + recmgr::kBlockSize <= image.size();
         block += recmgr::kBlockSize) {
        auto* node = reinterpret_cast<uint8_t*>(image.data() + block);
        int16_t level = 0;
        int16_t count = 0;
        std::memcpy(&level, node + 12, sizeof level);
        std::memcpy(&count, node + 14, sizeof count);
        for (size_t at = 18, entry = 0;
             level == 0 && entry < size_t(std::max<int16_t>(count, 0)) && at < recmgr::kBlockSize;
             ++entry, at += node[at] + 1u)
            if (each({block, node + at}))
                return true;
        if (only)
            break;
    }
    return false;
}

// Takes the last-segment mark off the final segment of the first record of `index` whose key begins so, in
// its leaf: the record's chain of segments then has no end. Answers the record's key.
std::string BreakChain(int index, std::string_view keyBegins)
{
    std::string image = Contents(kPath);
    std::string key;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != index || !entry.Key().starts_with(keyBegins) || !(entry.Segment() & 0x80) ||
            (entry.Segment() & 0x7f) == 0)
            return false;
        entry.bytes[2] &= 0x7f;
        key = entry.Key();
        return true;
    });
    if (key.empty())
        ADD_FAILURE() << "no record " << keyBegins << " of more than one segment";
    PutFile(kPath, image);
    return key;
}

// Changes a segment (-1: the last) of the first record of `index` whose key begins so, in its leaf. Answers
// whether there was one.
bool ChangeSegment(int index, std::string_view keyBegins, int segment,
                   const std::function<void(const LeafEntry&)>& change)
{
    std::string image = Contents(kPath);
    const bool changed = ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        const uint8_t mark = entry.Segment();
        if (entry.Index() != index || !entry.Key().starts_with(keyBegins) ||
            !(segment < 0 ? (mark & 0x80) && (mark & 0x7f) > 0 : (mark & 0x7f) == segment))
            return false;
        change(entry);
        return true;
    });
    PutFile(kPath, image);
    return changed;
}

// Changes the bytes of the key of such a segment from `at` on to `bytes`.
bool ChangeKeyCopy(int index, std::string_view keyBegins, int segment, size_t at, std::string_view bytes)
{
    return ChangeSegment(index, keyBegins, segment,
                         [&](const LeafEntry& entry) { std::ranges::copy(bytes, entry.bytes + 7 + at); });
}

// Sets the segment byte of such a segment.
bool ChangeSegmentByte(int index, std::string_view keyBegins, int segment, uint8_t byte)
{
    return ChangeSegment(index, keyBegins, segment, [&](const LeafEntry& entry) { entry.bytes[2] = byte; });
}

// Calls `change` with the file and the code of each customer in turn, as the current record of the file
// opened for writes, and writes it back.
void ChangeEachCustomer(const std::function<void(short file, const std::string& code)>& change)
{
    const OpenFile file(kPath, Opened::ForWrites);
    short codeField = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "CODE", &codeField), Status::Ok);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    for (short status = knio_rd_first(file, kCustomer, kPrimaryKey, kLock); status == Status::Ok;
         status = knio_rd_next(file, kCustomer, kPrimaryKey, kLock)) {
        x_value_def code{};
        knio_get_field(file, kCustomer, codeField, &code);
        change(file, code.alpha);
        ASSERT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::Ok);
    }
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

// Gives each customer remarks of its own, of about that length by its place in the order of codes (from 1),
// that name it, so that a segment of one in another shows. The longer ones take several segments.
void OwnRemarks(const std::function<size_t(int number)>& lengthOf)
{
    int number = 0;
    ChangeEachCustomer([&](short file, const std::string& code) {
        const size_t length = lengthOf(++number);
        short remarks = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "REMARKS", &remarks), Status::Ok);
        std::string text;
        for (int line = 0; text.size() < length; ++line)
            text += Format("%s remark %d; ", code.c_str(), line);
        x_value_def value{.text = text.data()};
        ASSERT_EQ(knio_put_field(file, kCustomer, remarks, &value), Status::Ok);
    });
}

void OwnRemarks(size_t length = 700)
{
    OwnRemarks([length](int) { return length; });
}

// Gives each customer notes of its own that name it, so that notes that went to another show.
void OwnNotes()
{
    ChangeEachCustomer([](short file, const std::string& code) {
        PutNotes(file, kCustomer, Format("Notes of %s", code.c_str()));
    });
}

// Gives some customers notes of their own, some links of their own, some both and some neither, each text
// naming its customer: notes or links that went to another show, also to one that had none. By its place in
// the order of codes (from 1), a customer's notes and links fill that many segments; those of one are short.
void SomeOwnNotesAndLinks(
    const std::function<int(int number)>& notesSegments = [](int) { return 1; },
    const std::function<int(int number)>& linksSegments = [](int) { return 1; })
{
    // The room of a segment, less the key of a customer and a little.
    constexpr size_t kRoom = recmgr::kSegmentRoom - 14;
    const auto lengthOf = [](int segments) { return size_t(segments - 1) * kRoom + kRoom / 2; };
    int number = 0;
    ChangeEachCustomer([&](short file, const std::string& code) {
        ++number;
        if (const int segments = notesSegments(number); number % 3 != 0) {
            std::string notes = Format("Notes of %s", code.c_str());
            for (int line = 1; segments > 1 && notes.size() < lengthOf(segments); ++line)
                notes += Format("\rline %d of the notes of %s", line, code.c_str());
            PutNotes(file, kCustomer, notes);
        }
        if (const int segments = linksSegments(number); number % 2 == 0) {
            ASSERT_EQ(knio_rd_file_links(file, kCustomer, kLock), Status::Ok);
            size_t length = 0;
            for (int link = 1; link == 1 || (segments > 1 && length < lengthOf(segments)); ++link) {
                const std::string text = segments == 1
                                             ? Format("C:\\%s.txt", code.c_str())
                                             : Format("C:\\Letters\\%s, letter %d.txt", code.c_str(), link);
                ASSERT_EQ(knio_put_file_links(file, text.c_str()), Status::Ok);
                length += text.size() + 1;
            }
            ASSERT_EQ(knio_wr_file_links(file, kCustomer), Status::Ok);
        }
    });
}

class FixRepairs : public CheckFile {
protected:
    explicit FixRepairs(const char* codes = "C%04d") { MakeFile(codes); }

    bool RunFix(const std::string& dictionary = DictionaryFile("tsk"), const char* path = kPath)
    {
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, path,
                        dictionary.c_str(), kFixMode);
        return run.Run();
    }

    // A fix with its report printed: whether it fixed the file, and the report's lines.
    std::pair<bool, std::vector<std::string>>
    RunFixReported(const std::string& dictionary = DictionaryFile("tsk"), const char* path = kPath)
    {
        Report report;
        recorder.next = report.Sink();
        recorder.answer = report.PassingVersions();
        recorder.next = {};
        const bool fixed = RunFix(dictionary, path);
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        return {fixed, report.Close()};
    }

    // Puts the sound file back, damages it so and fixes it, with the report printed: the report's lines, or
    // none when the damage could not be made or the fix failed.
    std::optional<std::vector<std::string>> FixDamaged(std::string_view sound,
                                                       const std::function<bool()>& damage)
    {
        PutBack(sound);
        if (!damage()) {
            ADD_FAILURE() << "the damage was not made";
            return std::nullopt;
        }
        return FixAsItIs();
    }

    // Puts a damaged image back and fixes it, with the report printed: the report's lines, or none when the
    // fix failed.
    std::optional<std::vector<std::string>> FixImage(std::string_view image)
    {
        PutBack(image);
        return FixAsItIs();
    }

    std::optional<std::vector<std::string>> FixAsItIs()
    {
        recorder.seen.clear();
        auto [fixed, lines] = RunFixReported();
        if (!fixed) {
            ADD_FAILURE() << "the fix failed\n" << Dump();
            return std::nullopt;
        }
        return lines;
    }

    // A check after the fix finds nothing.
    void ExpectClean(const char* path = kPath)
    {
        Recorder again;
        EXPECT_TRUE(RunCheck(knCkRbldSink(&again, &Recorder::Handle), path));
        for (const Seen& seen : again.seen)
            EXPECT_TRUE(seen.kind <= EventKind::Progress || seen.kind == EventKind::Versions ||
                        seen.kind == EventKind::DataVersion || seen.kind == EventKind::Access ||
                        seen.kind == EventKind::FreeText)
                << seen;
    }

    std::string Dump() const
    {
        std::ostringstream out;
        for (const Seen& seen : recorder.seen)
            out << seen << "\n";
        return out.str();
    }

    // The header rebuild told one field's problem, and that the field took its default.
    void ExpectOneFieldDefaulted(const char* problem) const
    {
        std::vector<Seen> told;
        for (const Seen& seen : recorder.seen)
            if (seen.phase == Phase::HeaderRebuild && seen.kind > EventKind::Progress &&
                seen.kind != EventKind::FreeText)
                told.push_back(seen);
        using testing::Field;
        EXPECT_THAT(told, testing::ElementsAre(Field(&Seen::kind, EventKind::HeaderProblems),
                                               testing::AllOf(Field(&Seen::kind, EventKind::FieldInvalid),
                                                              Field(&Seen::text, problem)),
                                               Field(&Seen::kind, EventKind::FieldDefaulted)))
            << Dump();
    }

    long Count(const Seen& wanted) const { return std::ranges::count(recorder.seen, wanted); }
    long CountKind(int32_t phase, int32_t kind) const
    {
        return std::ranges::count_if(
            recorder.seen, [&](const Seen& seen) { return seen.phase == phase && seen.kind == kind; });
    }
    int Ends() const { return int(CountKind(Phase::FixEnds, EventKind::Run)); }
    bool Named(const std::string& name) const
    {
        return std::ranges::any_of(recorder.seen, [&](const Seen& seen) {
            return seen.kind == EventKind::FreeText && seen.text.find(name) != std::string::npos;
        });
    }
};

void LoseEveryDictionaryRecord()
{
    EngineFile file(kPath);
    std::vector<int32_t> numbers;
    for (int result = ixf_first(file.Block(), datafile::kDictionaryIndex, nullptr, 0);
         result == recmgr::kOk || result == recmgr::kBufferTooShort;
         result = ixf_next(file.Block(), datafile::kDictionaryIndex, nullptr, 0))
        numbers.push_back(file.Block()->number);
    for (const int32_t number : numbers)
        file.Delete(datafile::kDictionaryIndex, "", number);
}

void LoseTheKeyRecord()
{
    EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kKeySection);
}

// What no narrower repair mends is remade from the dictionary file, and the file keeps every record and,
// while its control record can still be read, its code, security id and password.
TEST_F(FixRepairs, RemakesTheWholeDictionaryFromTheDictionaryFile)
{
    const std::string sound = Contents(kPath);
    const Records records = ReadRecords();
    ASSERT_TRUE(std::ranges::any_of(records, [](const auto& record) {
        return record.second.contains("(notes)") && record.second.contains("(links)");
    }));
    const std::string settings = Settings();
    const struct {
        const char* name;
        void (*damage)();
        bool settingsKept;
        bool fieldsChanged; // the dictionary file has other fields than the file had
    } cases[] = {
        {"every dictionary record lost", LoseEveryDictionaryRecord, false, true},
        {"the key record lost", LoseTheKeyRecord, true, false},
        {"a record type's entry cut short",
         [] {
             EngineFile file(kPath);
             file.PutSection(datafile::kRecordSection, file.Section(datafile::kRecordSection).substr(1));
         },
         true, false},
        {"the key record lost after a user-defined field was added",
         [] {
             {
                 const OpenFile file(kPath, Opened::ForWrites);
                 xio_fld_def field = UserField();
                 ASSERT_EQ(knio_add_field(file, &field), Status::Ok);
             }
             LoseTheKeyRecord();
         },
         true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PutFile(kPath, sound);
        test.damage();
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_EQ(
            Count({Phase::DictionaryRebuild, EventKind::DictionaryRecordRecreated, "from .DCT file", {}}), 1)
            << Dump();
        EXPECT_EQ(Count({Phase::DictionaryRebuild,
                         EventKind::DictionaryRebuilt,
                         "Dictionary Successfully Recovered",
                         {}}),
                  1);
        // Without the control record the number of fields it had is unknown.
        EXPECT_EQ(Count({Phase::DictionaryRebuild,
                         EventKind::DictionaryRebuilt,
                         "   But user defined fields may have been lost or modified",
                         {}}),
                  test.fieldsChanged ? 1 : 0);
        ExpectClean();
        EXPECT_EQ(ReadRecords(), records);
        if (test.settingsKept) {
            EXPECT_EQ(Settings(), settings);
        }
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    }
}

// A dictionary file of another application, of another version, or one that is broken, changes nothing: the
// fix stops with the original as it was and no work file.
TEST_F(FixRepairs, ADictionaryFileThatDoesNotFitStopsTheFix)
{
    InstallBuiltDictionary("customers");
    InstallBuiltDictionary("tsknext");
    const std::string whole = Contents(DictionaryFile("tsk"));
    PutFile(DictionaryFile("tskbad"), whole.substr(0, whole.size() / 2));

    const std::string customers = DictionaryFile("customers");
    const std::string next = DictionaryFile("tsknext");
    const std::string sound = Contents(kPath);
    const struct {
        const char* name;
        void (*damage)();
        std::string dictionary;
        std::vector<std::string> told;
        int32_t kind = EventKind::DictionaryRebuilt; // the problem that stops it
    } cases[] = {
        {"another application",
         LoseTheKeyRecord,
         customers,
         {"file " + customers + " has internal file extension EXC",
          "Recovery cannot be made unless extensions match"}},
        {"another application, with the control record lost",
         LoseEveryDictionaryRecord,
         customers,
         {"file " + customers + " has internal file extension EXC",
          "Recovery cannot be made unless extensions match"}},
        {"another version",
         LoseTheKeyRecord,
         next,
         {next + " file, version 5.0.11, doesn't match C:\\books.tsk, version 5.0.10",
          "Replace dct file with version 5.0.10 and try again"}},
        {"a broken dictionary file", LoseTheKeyRecord, DictionaryFile("tskbad"), {}, EventKind::TooCorrupt},
        {"no dictionary file", LoseTheKeyRecord, DictionaryFile("missing"), {}, EventKind::NotFound},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string damaged = Damaged(sound, test.damage);
        recorder.seen.clear();
        EXPECT_FALSE(RunFix(test.dictionary));
        EXPECT_EQ(Ends(), 1);
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
        EXPECT_EQ(Count({Phase::DictionaryRebuild, EventKind::DictionaryRebuilt, "Attempt failed", {}}), 1)
            << Dump();
        std::vector<std::string> told;
        for (const Seen& seen : recorder.seen)
            if (seen.kind == EventKind::DictionaryRebuilt && seen.text != "Attempt failed")
                told.push_back(seen.text);
        EXPECT_EQ(told, test.told) << Dump();
        EXPECT_EQ(CountKind(Phase::DictionaryRebuild, test.kind), long(test.told.size()) + 1) << Dump();
    }
}

// A record whose segment chain broke cannot be read whole: the fix lists its keys and keeps it in the rejects
// file, which the report names; every other record is in the fixed file.
TEST_F(FixRepairs, ARecordWithABrokenChainIsListedAndKept)
{
    Records records = ReadRecords();
    std::erase_if(records, [](const auto& record) {
        return record.first == kCustomer && record.second.at("CODE") == "C0005";
    });
    const std::string key = BreakChain(datafile::Definitions::RecordIndex(kCustomer), "C0005");
    {
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const auto has = [&](const std::string& text) {
            return std::ranges::any_of(lines,
                                       [&](const std::string& line) { return line.find(text) != line.npos; });
        };
        for (const char* text :
             {"...The following Records were deleted (duplicates with low level problems).",
              "......Record type is customer. The keys are:", "C0005", "Fixing file completed."})
            EXPECT_TRUE(has(text)) << text << "\n" << testing::PrintToString(lines);
    }
    EXPECT_EQ(Count({Phase::Rejects, EventKind::DuplicatesDeleted, "Records", {}}), 1) << Dump();
    EXPECT_EQ(Count({Phase::Rejects, EventKind::RejectedRecordType, {}, "customer"}), 1);
    ExpectClean();
    EXPECT_EQ(ReadRecords(), records);

    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Named(left[0])) << Dump();
    ixf_control_block cb{};
    ASSERT_EQ(ixf_open_unchecked(&cb, left[0].c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    char buffer[4096];
    const int found = ixf_first(&cb, index, buffer, sizeof buffer);
    EXPECT_TRUE(found >= 0 || found == recmgr::kSegmentsOutOfSequence) << found;
    EXPECT_EQ(cb.cursors[index].KeyText(), key);
    knio_close_engine(&cb);
}

// With any one block lost, the customers that the report calls lost are in neither the fixed file nor the
// rejects file, whatever number the rejects file keeps them under.
TEST_F(FixRepairs, ACustomerCalledLostIsKeptNowhere)
{
    const std::string sound = Contents(kPath);
    static const std::regex lostLine(R"(^ *customer record: Code: (\S+) ?, Branch: .*$)");
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    for (size_t block = recmgr::kBlockSize; block < sound.size(); block += recmgr::kBlockSize) {
        SCOPED_TRACE(block / recmgr::kBlockSize);
        std::string image = sound;
        std::fill_n(image.begin() + std::ptrdiff_t(block), recmgr::kBlockSize, '\0');
        const auto lines = FixImage(image);
        if (!lines)
            continue;
        std::set<std::string> kept;
        for (const auto& [type, row] : ReadRecords())
            if (type == kCustomer)
                kept.insert(row.at("CODE"));
        for (const std::string& name : LeftBehind()) {
            EngineFile rejects((R"(C:\)" + name).c_str());
            for (int result = ixf_first(rejects.Block(), index, nullptr, 0);
                 result >= recmgr::kOk || result == recmgr::kBufferTooShort;
                 result = ixf_next(rejects.Block(), index, nullptr, 0)) {
                const std::string key = rejects.Block()->cursors[index].KeyText();
                kept.insert(key.substr(0, key.find(' ')));
            }
        }
        for (const std::string& line : *lines) {
            std::smatch match;
            if (std::regex_match(line, match, lostLine)) {
                EXPECT_FALSE(kept.contains(match[1].str())) << line << "\n" << testing::PrintToString(*lines);
            }
        }
    }
}

// A customer in one segment, the first or the last of its tree, whose entry's index byte reads as no index,
// as the reserved one or as another record type's, comes back whole: every other entry of its leaf is a
// customer's, and the customers have a tree of their own.
TEST_F(FixRepairs, ARecordWhoseIndexByteChangedComesBack)
{
    OwnRemarks([](int number) { return number == 1 || number == 30 ? 30 : 700; });
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    for (const char* code : {"C0001", "C0030"})
        for (const int changed : {209, 53, datafile::Definitions::RecordIndex(kExtras),
                                  datafile::Definitions::RecordIndex(kInvoice)}) {
            SCOPED_TRACE(Format("%s of index %d", code, changed));
            std::string image = sound;
            ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
                if (entry.Index() != index || !entry.Key().starts_with(code))
                    return false;
                EXPECT_EQ(entry.Segment(), 0x80) << "in one segment";
                entry.bytes[1] = static_cast<uint8_t>(changed);
                return true;
            }));
            PutBack(image);
            recorder.seen.clear();
            ASSERT_TRUE(RunFix()) << Dump();
            const auto code = [](const std::pair<short, Row>& record) {
                return record.second.at(record.first == kCustomer ? "CODE"
                                        : record.first == kExtras ? "XCODE"
                                                                  : "INVOICE");
            };
            Records lost = before;
            for (const auto& record : ReadRecords())
                EXPECT_EQ(lost.erase(record), 1u) << "gained " << code(record);
            for (const auto& record : lost)
                ADD_FAILURE() << "lost " << code(record);
            ExpectClean();
        }
}

// A changed length byte of a customer's entry, the first or the last of several segments or the one of a
// customer in one segment, hides no entry behind it in its leaf: the leaf's count and free space tell where
// its entries end, and every customer comes back whole.
TEST_F(FixRepairs, AChangedLengthOfAnEntryCostsNoRecord)
{
    OwnRemarks([](int number) { return number % 4 == 1 ? 30 : 700; });
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    const struct {
        const char* code;
        uint8_t segment; // its segment byte
    } entries[] = {{"C0004", 0x00}, {"C0004", 0x82}, {"C0005", 0x80}};
    for (const auto& [code, segment] : entries)
        for (const uint8_t flip : {0x01, 0x22, 0x80}) {
            SCOPED_TRACE(Format("%s segment %#x, length xor %#x", code, segment, flip));
            std::string image = sound;
            ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
                if (entry.Index() != index || !entry.Key().starts_with(code) || entry.Segment() != segment)
                    return false;
                entry.bytes[0] ^= flip;
                return true;
            }));
            PutBack(image);
            recorder.seen.clear();
            ASSERT_TRUE(RunFix()) << Dump();
            EXPECT_TRUE(ReadRecords() == before);
            ExpectClean();
        }
}

// The same for an entry amid a leaf of short records of one segment each, as invoices and custom-fields
// records are, whose keys of digits or codes can read as runs of entries: every other record comes back
// whole, and the changed one does too or is named in the report. Nor does a changed count of such a leaf cost
// any: the entries that fill it in order are its own. With the count one less and one entry's length or
// index byte changed as well, the changed entry swallows no sound neighbour.
TEST_F(FixRepairs, AChangedLengthAmidShortRecordsCostsNoOther)
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        short number = 0, code = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kInvoice, "INVOICE", &number), Status::Ok);
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, "XCODE", &code), Status::Ok);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        for (int invoice = 1001; invoice <= 1060; ++invoice) {
            knio_clr_record(file, kInvoice);
            for (const auto& [field, value] :
                 {std::pair{number, invoice}, {short(number + 1), 1 + invoice % 2}}) {
                x_value_def put{.num = double(value)};
                ASSERT_EQ(knio_put_field(file, kInvoice, field, &put), Status::Ok);
            }
            ASSERT_EQ(knio_wr_record(file, kInvoice, nullptr), Status::Ok) << invoice;
        }
        for (int customer = 3; customer <= 30; ++customer) {
            knio_clr_record(file, kExtras);
            x_value_def value{.num = double(customer % 3 - 1)};
            ASSERT_EQ(knio_put_field(file, kExtras, code + 1, &value), Status::Ok);
            for (const auto& [field, text] : {std::pair{code, "C%04d"}, {short(code + 2), "x%04d"}}) {
                CopyText(value.alpha, Format(text, customer));
                ASSERT_EQ(knio_put_field(file, kExtras, field, &value), Status::Ok);
            }
            ASSERT_EQ(knio_wr_record(file, kExtras, nullptr), Status::Ok) << customer;
        }
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    const struct {
        short type;
        const char* key;   // the entry's key begins so
        uint8_t flip;      // of its length byte
        int16_t by = 0;    // and the change of its leaf's count
        uint8_t index = 0; // and of its index byte
    } cases[] = {{kInvoice, "00001024", 0x01},
                 {kInvoice, "00001024", 0x22},
                 {kInvoice, "00001024", 0x80},
                 {kInvoice, "00001024", 0x96},
                 {kInvoice, "00001037", 0x01},
                 {kInvoice, "00001037", 0x96},
                 {kInvoice, "00001037", 0x4a},
                 {kExtras, "C0008", 0xa1},
                 {kExtras, "C0013", 0x01},
                 {kExtras, "C0013", 0x40},
                 {kExtras, "C0030", 0x01},
                 {kInvoice, "00001024", 0, -5},
                 {kInvoice, "00001037", 0, 5},
                 {kExtras, "C0013", 0, -5},
                 {kInvoice, "00001024", 0x01, -1},
                 {kInvoice, "00001024", 0x22, -1},
                 {kInvoice, "00001037", 0x96, -1},
                 {kExtras, "C0013", 0x01, -1},
                 {kInvoice, "00001024", 0, -1, 0xf3},
                 {kInvoice, "00001037", 0, -1, 0xf3},
                 {kExtras, "C0013", 0, -1, 0xf3}};
    for (const auto& [type, key, flip, by, index] : cases) {
        SCOPED_TRACE(Format("%s length xor %#x, index xor %#x, count changed by %d", key, flip, index, by));
        std::string image = sound;
        ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() != datafile::Definitions::RecordIndex(type) || !entry.Key().starts_with(key))
                return false;
            entry.bytes[0] ^= flip;
            entry.bytes[1] ^= index;
            int16_t count = 0;
            std::memcpy(&count, image.data() + entry.block + 14, sizeof count);
            count = static_cast<int16_t>(count + by);
            std::memcpy(image.data() + entry.block + 14, &count, sizeof count);
            return true;
        }));
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        Records lost = before;
        for (const auto& record : ReadRecords())
            EXPECT_EQ(lost.erase(record), 1u) << "gained " << testing::PrintToString(record.second);
        for (const auto& [lostType, row] : lost) {
            const std::string code = row.at(lostType == kInvoice  ? "INVOICE"
                                            : lostType == kExtras ? "XCODE"
                                                                  : "CODE");
            EXPECT_TRUE((flip != 0 || index != 0) && lostType == type && std::string(key).ends_with(code))
                << "lost " << testing::PrintToString(row);
            EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(code))) << code << " lost unnamed";
        }
    }
}

// Customers in one segment each, two to a leaf, whose bytes hold places that read as an entry of another
// index ending where the leaf's used part does: a changed length byte of either, alone or with the leaf's
// free space, costs no customer, and none is lost unnamed.
TEST_F(FixRepairs, ChangedBytesOfALeafOfTwoRecordsCostNeither)
{
    // Without notes and links, which would name a customer that went.
    ChangeEachCustomer([](short file, const std::string&) {
        PutNotes(file, kCustomer, "");
        PutLinks(file, kCustomer, {""});
    });
    OwnRemarks(30);
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    const struct {
        const char* code; // whose entry's length byte changes
        uint8_t flip;
        uint8_t freeFlip = 0; // of its leaf's free space
    } cases[] = {{"C0004", 0x01},       {"C0005", 0x01},       {"C0007", 0x10},      {"C0008", 0x80},
                 {"C0004", 0x02, 0x01}, {"C0005", 0x40, 0x01}, {"C0007", 0x01, 0xff}};
    for (const auto& [code, flip, freeFlip] : cases) {
        SCOPED_TRACE(Format("%s length xor %#x, free space xor %#x", code, flip, freeFlip));
        std::string image = sound;
        ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() != index || !entry.Key().starts_with(code))
                return false;
            int16_t count = 0;
            std::memcpy(&count, image.data() + entry.block + 14, sizeof count);
            EXPECT_EQ(count, 2) << "in a leaf of two";
            entry.bytes[0] ^= flip;
            image[entry.block + 16] ^= char(freeFlip);
            return true;
        }));
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        EXPECT_TRUE(ReadRecords() == before) << testing::PrintToString(lines);
    }
}

// The number of segments of the first record of `index` whose key begins so.
int Segments(int index, std::string_view keyBegins)
{
    std::string image = Contents(kPath);
    std::string key;
    int segments = 0;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() == index && entry.Key().starts_with(keyBegins) &&
            (key.empty() || entry.Key() == key)) {
            key = entry.Key();
            ++segments;
        }
        return false;
    });
    return segments;
}

// A changed segment byte of a customer's record or of its notes, in three segments each: its first or middle
// segment marked as the last, though its record's next one follows it, or its last one read as the first.
// The customer comes back whole, with all of its remarks and notes, not cut short nor made of its last
// segment alone.
TEST_F(FixRepairs, ARecordWhoseSegmentByteChangedComesBackWhole)
{
    OwnRemarks();
    SomeOwnNotesAndLinks([](int) { return 3; });
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    for (const int index : {int(datafile::Definitions::RecordIndex(kCustomer)), datafile::kAttachmentIndex}) {
        ASSERT_EQ(Segments(index, "C0005"), 3);
        for (const auto& [segment, byte] : {std::pair{0, 0x80}, {1, 0x81}, {-1, 0x80}}) {
            SCOPED_TRACE(Format("index %d, segment %d read as %02x", index, segment, byte));
            const auto lines =
                FixDamaged(sound, [&] { return ChangeSegmentByte(index, "C0005", segment, byte); });
            if (!lines)
                continue;
            EXPECT_EQ(ReadRecords(), before) << testing::PrintToString(*lines);
            ExpectClean();
        }
    }
}

// One byte of the key copy in a segment of a record, or in the one segment that holds it, makes it read as
// another customer's, or as a code that no customer has. The other one, none of whose blocks was touched,
// comes out whole with its own notes and links. The damaged one comes back whole under the key that its
// fields make, or is named in the report. No record takes another's notes, links or segments, and none is
// pushed out.
TEST_F(FixRepairs, ARecordWhoseKeyCopyNamesAnotherTakesNothingOfIt)
{
    OwnNotes();
    OwnRemarks(30);
    const std::string single = Contents(kPath);
    OwnRemarks();
    const std::string several = Contents(kPath);
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    const auto customer = [](const Records& records, const char* code) -> const Row* {
        for (const auto& [type, row] : records)
            if (type == kCustomer && row.at("CODE") == code)
                return &row;
        return nullptr;
    };
    const struct {
        const char* damaged;
        const char* reads; // another customer's code, or a free one
        int segment;       // whose key copy changes; -1 the last
        bool inOne;        // the record lies in one segment
    } cases[] = {
        {"C0005", "C0002", 0, false}, {"C0005", "C0002", 1, false},  {"C0005", "C0002", -1, false},
        {"C0002", "C0005", 0, false}, {"C0002", "C0005", 1, false},  {"C0002", "C0005", -1, false},
        {"C0005", "C0000", 0, false}, {"C0005", "C0000", -1, false}, {"C0005", "C0002", 0, true},
        {"C0002", "C0005", 0, true},  {"C0005", "C0000", 0, true},   {"C0002", "C0092", 0, true},
        {"C0029", "C0021", 0, true},  {"C0021", "C0029", 0, true},
    };
    for (const auto& [damaged, reads, segment, inOne] : cases) {
        SCOPED_TRACE(
            Format("%s reads %s in segment %d of %s", damaged, reads, segment, inOne ? "one" : "several"));
        PutBack(inOne ? single : several);
        const Records before = ReadRecords();
        ASSERT_EQ(Segments(index, damaged) == 1, inOne);
        // The code differs from the damaged one in one place.
        size_t at = 0;
        while (damaged[at] == reads[at])
            ++at;
        ASSERT_TRUE(ChangeKeyCopy(index, damaged, segment, at, {reads + at, 1}));
        recorder.seen.clear();
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const Records after = ReadRecords();
        if (const Row* victim = customer(before, reads)) {
            if (!customer(after, reads)) {
                ADD_FAILURE() << reads << " is lost\n" << testing::PrintToString(lines);
                continue;
            }
            EXPECT_EQ(*customer(after, reads), *victim);
        }
        EXPECT_EQ(customer(after, reads) != nullptr, customer(before, reads) != nullptr);
        if (const Row* back = customer(after, damaged))
            EXPECT_EQ(*back, *customer(before, damaged));
        else
            EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
                return line.find(damaged) != std::string::npos;
            })) << testing::PrintToString(lines);
        // The damaged one's custom fields go with it, when it does not come back.
        const auto withoutDamaged = [&](Records records, bool keepsExtras) {
            std::erase_if(records, [&](const auto& record) {
                return (record.first == kCustomer && record.second.at("CODE") == damaged) ||
                       (!keepsExtras && record.first == kExtras && record.second.at("XCODE") == damaged);
            });
            return records;
        };
        const bool back = customer(after, damaged) != nullptr;
        EXPECT_EQ(withoutDamaged(after, back), withoutDamaged(before, back));
        ExpectClean();
    }
}

// Adds the customers again with their unique key of tax numbers switched off, whose entries tell which
// customer holds each number: a key is switched only while its record type has no records. Added from the
// last, the leaves of the earlier codes lie in the later blocks.
void SwitchOffTaxNumbers(bool fromTheLast)
{
    const OpenFile file(kPath, Opened::ForWrites);
    const xio_file_def definition = file.Definition();
    // Each customer's fields by number, a long text with its own copy.
    struct Value {
        short field;
        x_value_def value;
        std::string text;
    };
    std::vector<std::vector<Value>> customers;
    for (short status = knio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
         status = knio_rd_next(file, kCustomer, kPrimaryKey, kNoLock)) {
        std::vector<Value>& values = customers.emplace_back();
        for (short field = 1; field <= definition.fields; ++field) {
            xio_fld_def def{};
            Value value{field, {}, {}};
            if (knio_get_fld_def(file, field, &def, 0) != Status::Ok || def.owner_kind != OwnerKind::Record ||
                def.owner != kCustomer || knio_get_field(file, kCustomer, field, &value.value) != Status::Ok)
                continue;
            value.text = TextOrEmpty(value.value.text);
            values.push_back(std::move(value));
        }
    }
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    while (knio_rd_first(file, kCustomer, kPrimaryKey, kLock) == Status::Ok)
        ASSERT_EQ(knio_del_record(file, kCustomer), Status::Ok);
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
    short taxNumbers = 0;
    for (short key = 1; key <= definition.keys && !taxNumbers; ++key) {
        xio_key_def def{};
        if (knio_get_key_def(file, key, &def, 1) == Status::Ok && TextOf(def.name) == "tax number")
            taxNumbers = key;
    }
    ASSERT_NE(taxNumbers, 0);
    ASSERT_EQ(knio_deactivate_key(file, taxNumbers), Status::Ok);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    if (fromTheLast)
        std::ranges::reverse(customers);
    for (std::vector<Value>& values : customers) {
        ASSERT_EQ(knio_init_record(file, kCustomer), Status::Ok);
        for (Value& value : values) {
            value.value.text = value.value.text ? value.text.data() : nullptr;
            ASSERT_EQ(knio_put_field(file, kCustomer, value.field, &value.value), Status::Ok);
        }
        ASSERT_EQ(knio_wr_record(file, kCustomer, nullptr), Status::Ok);
    }
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

// A customer in one segment whose key copy and code both read another customer's, with no unique key whose
// entries could tell the two apart, lies out of order where the other one lies in order. The other one,
// none of whose blocks was touched, comes out whole with its own fields and notes; the changed one is listed
// with its fields in the report, and so are its notes, which have no record now. Every other record is as it
// was. So where the changed one reads an
// earlier code and where it reads a later one, whichever of the two the fix finds first.
TEST_F(FixRepairs, ACustomerReadingAnothersCodeThroughoutDoesNotPushItOut)
{
    const std::string made = Contents(kPath);
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    const auto customer = [](const Records& records, const std::string& code) -> const Row* {
        for (const auto& [type, row] : records)
            if (type == kCustomer && row.at("CODE") == code)
                return &row;
        return nullptr;
    };
    for (const bool fromTheLast : {false, true}) {
        PutBack(made);
        SwitchOffTaxNumbers(fromTheLast);
        if (HasFatalFailure())
            return;
        OwnNotes();
        OwnRemarks(30);
        const std::string sound = Contents(kPath);
        const Records before = ReadRecords();
        // Of one branch each, so that one byte of the code alone tells their keys apart.
        for (const auto& [damaged, reads] : {std::pair<std::string, std::string>{"C0004", "C0001"},
                                             {"C0001", "C0004"},
                                             {"C0019", "C0010"},
                                             {"C0010", "C0019"}}) {
            SCOPED_TRACE(damaged + " reads " + reads + (fromTheLast ? ", added from the last" : ""));
            ASSERT_EQ(Segments(index, damaged), 1);
            // The one byte in which the codes differ, in the key copy and in the code field after it.
            const size_t at = size_t(std::ranges::mismatch(damaged, reads).in1 - damaged.begin());
            std::string image = sound;
            ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
                if (entry.Index() != index || !entry.Key().starts_with(damaged))
                    return false;
                const size_t data = 7 + entry.Key().size() + 1;
                const std::string_view bytes(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
                const size_t code = bytes.find(damaged, data);
                if (code == std::string_view::npos)
                    return false;
                entry.bytes[7 + at] = uint8_t(reads[at]);
                entry.bytes[code + at] = uint8_t(reads[at]);
                return true;
            }));
            const std::optional<std::vector<std::string>> fixed = FixImage(image);
            ASSERT_TRUE(fixed);
            const std::vector<std::string>& lines = *fixed;
            const Records after = ReadRecords();
            ASSERT_NE(customer(after, reads), nullptr) << reads << " is lost\n"
                                                       << testing::PrintToString(lines);
            EXPECT_EQ(*customer(after, reads), *customer(before, reads));
            const std::string name = customer(before, damaged)->at("NAME");
            EXPECT_TRUE(std::ranges::any_of(
                lines, [&](const std::string& line) { return line.find(name) != std::string::npos; }))
                << name << " is not listed\n"
                << testing::PrintToString(lines);
            EXPECT_THAT(lines, testing::Contains(customer(before, damaged)->at("(notes)")));
            Records others = before;
            std::erase_if(others, [&](const auto& record) {
                return record.first == kCustomer && record.second.at("CODE") == damaged;
            });
            EXPECT_EQ(after, others);
            ExpectClean();
        }
    }
}

// A list of links whose key copy reads another customer's, who has a list of its own: neither list goes to a
// customer that is not its owner, and each that does not come back to its owner is listed in the report, as a
// rejected note is, with the keys it was filed under and its links, each on a line of its own also where the
// two are joined under one key.
TEST_F(FixRepairs, ALinksListReadingAnothersWhoHasOneIsNotLostUntold)
{
    SomeOwnNotesAndLinks();
    // C0011 with links just before C0012's, which has no notes: order cannot tell the two apart.
    ChangeEachCustomer([](short file, const std::string& code) {
        if (code != "C0011")
            return;
        PutLinks(file, kCustomer, {R"(C:\C0011.txt)"});
    });
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    const auto linksOf = [](const Records& records, const std::string& code) {
        for (const auto& [type, row] : records)
            if (type == kCustomer && row.at("CODE") == code)
                return row.contains("(links)") ? row.at("(links)") : "";
        return std::string("(no customer)");
    };
    // Both have links: the key copy of the one is made to read the other's key.
    for (const auto& [damaged, reads] :
         {std::pair{"C0002", "C0008"}, {"C0010", "C0016"}, {"C0011", "C0012"}}) {
        SCOPED_TRACE(Format("%s's links read %s", damaged, reads));
        std::string image = sound;
        std::string key;
        ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() == datafile::kAttachmentIndex && entry.Key().starts_with(reads))
                key = entry.Key();
            return !key.empty();
        });
        ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() != datafile::kAttachmentIndex || entry.Number() != kCustomer + 49 ||
                !entry.Key().starts_with(damaged) || entry.Key().size() != key.size())
                return false;
            std::ranges::copy(key, entry.bytes + 7);
            return true;
        }));
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        const Records after = ReadRecords();
        for (const std::string code : {damaged, reads}) {
            const std::string now = linksOf(after, code);
            if (now == linksOf(before, code))
                continue;
            EXPECT_EQ(now, "") << code << " holds another's links";
            EXPECT_THAT(lines, testing::Contains(linksOf(before, code))) << code << "'s links lost untold";
        }
    }
}

// A note or a list of links whose key copy reads as another customer's key, or as one that no customer
// has, goes to no other record: the record none of whose blocks was touched comes out as it was. Only where
// order cannot tell which of two neighbours was changed, and both keys are customers', do both go. The
// damaged one keeps its fields, and what it keeps of its notes and links is its own; what either lost is
// listed in the report. Every other record is as it was.
TEST_F(FixRepairs, NotesWhoseKeyCopyNamesAnotherGoToNoOther)
{
    SomeOwnNotesAndLinks();
    ChangeEachCustomer([](short file, const std::string& code) {
        if (code != "C0010" && code != "C0013")
            return;
        std::string text;
        for (int line = 0; text.size() < 700; ++line)
            text += Format("note %d of %s; ", line, code.c_str());
        PutNotes(file, kCustomer, text);
    });
    // C0010's links come after its notes; C0013 has none.
    ASSERT_GT(Segments(datafile::kAttachmentIndex, "C0010"), 2);
    ASSERT_EQ(Segments(datafile::kAttachmentIndex, "C0013"), 4);
    const std::string image = Contents(kPath);
    using namespace std::string_view_literals;
    const struct {
        const char* damaged;             // whose first note or list of links changes
        int segment;                     // whose key copy changes; -1 the last
        std::string_view reads;          // from the key's start
        const char* neighbour = nullptr; // who loses what lay beside it, and is named
        bool whole = false;              // whether the damaged one's notes come back whole
    } cases[] = {
        // Out of order: as C0009's, who has nothing; as C0008's, who has notes; as C0004's and C0002's.
        {"C0006", 0, "C0009 0999"},
        {"C0005", 0, "C0009 0999"},
        {"C0005", 0, "C0008 1001"},
        {"C0007", 0, "C0004 1000"},
        {"C0008", 0, "C0002 1001"},
        // One segment of several goes back to its record.
        {"C0010", 0, "C0011 1001"},
        {"C0010", 1, "C0011 1001"},
        {"C0010", -1, "C0011 1001"},
        // A middle one to a key that no customer has, between its record's and the one before or after it:
        // the sound segments beside it, with which it is out of order, stay their record's.
        {"C0010", 1, "C001/", nullptr, true},
        {"C0013", 2, "C0013!", nullptr, true},
        // Past one neighbour to a key that no customer has: before the first of all, after the last, and
        // past C0006's links.
        {"C0002", 0, "C0\0"sv},
        {"C0029", 0, "C0039"},
        {"C0005", 0, "C0006 1001"},
        // Past one neighbour to a customer's key: past C0006's links to its notes; to C0001's notes.
        {"C0007", 0, "C0006 0999", "C0006"},
        {"C0002", 0, "C0001 1000", "C0001"},
    };
    for (const auto& [damaged, segment, reads, neighbour, whole] : cases) {
        SCOPED_TRACE(Format("%s reads %s in segment %d", damaged, std::string(reads).c_str(), segment));
        PutBack(image);
        const Records before = ReadRecords();
        ASSERT_TRUE(ChangeKeyCopy(datafile::kAttachmentIndex, damaged, segment, 0, reads));
        recorder.seen.clear();
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const Records after = ReadRecords();
        const auto customer = [](const Records& records, const char* code) {
            const auto found = std::ranges::find_if(records, [&](const auto& record) {
                return record.first == kCustomer && record.second.at("CODE") == code;
            });
            return found == records.end() ? Row{} : found->second;
        };
        const auto without = [](Records records, const char* code) {
            std::erase_if(records, [&](const auto& record) {
                return code && record.first == kCustomer && record.second.at("CODE") == code;
            });
            return records;
        };
        EXPECT_EQ(without(without(after, damaged), neighbour), without(without(before, damaged), neighbour));
        if (whole) {
            EXPECT_EQ(customer(after, damaged), customer(before, damaged));
        }
        // What the two keep of their notes and links is their own.
        for (const char* code : {damaged, neighbour}) {
            if (!code)
                continue;
            Row is = customer(after, code);
            Row was = customer(before, code);
            for (const char* kind : {"(notes)", "(links)"}) {
                if (is.contains(kind) && is[kind] != was[kind])
                    ADD_FAILURE() << code << " " << kind << ": " << is[kind];
                is.erase(kind);
                was.erase(kind);
            }
            EXPECT_EQ(is, was) << code;
        }
        if (neighbour) {
            EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
                return line.find(neighbour) != std::string::npos;
            })) << testing::PrintToString(lines);
        }
        // What the two lost is told, so that it can be typed in again.
        for (const char* code : {damaged, neighbour}) {
            for (const char* kind : {"(notes)", "(links)"}) {
                const Row was = customer(before, code ? code : "");
                if (!was.contains(kind) || customer(after, code).contains(kind))
                    continue;
                EXPECT_TRUE(std::ranges::any_of(
                    lines,
                    [&](const std::string& line) { return line.find(was.at(kind)) != std::string::npos; }))
                    << code << " " << kind << "\n"
                    << testing::PrintToString(lines);
            }
        }
        ExpectClean();
    }
}

// Notes listed from the rejects file name their owner's code also where it is shorter than its field, as a
// key of one text field is stored: Z1's note and the one whose key copy now reads Z9 both go there.
TEST_F(FixRepairs, RejectedNotesNameAShortCode)
{
    constexpr char kCustomers[] = R"(C:\books.exc)";
    InstallBuiltDictionary("customers");
    {
        const DataFile file = DataFile::Create(kCustomers, "customers");
        for (const char* code : {"A1", "N1", "Z1", "Z9"}) {
            ASSERT_EQ(file.Add(kCustomer, {{"CODE", code}, {"NAME", Format("Customer %s", code)}}),
                      Status::Ok);
            if (code[0] != 'Z' || code[1] == '1') {
                PutNotes(file, kCustomer, Format("Notes of %s", code));
            }
        }
    }
    std::string image = Contents(kCustomers);
    ASSERT_TRUE(ForEachLeafEntry(image, [](const LeafEntry& entry) {
        if (entry.Index() != datafile::kAttachmentIndex || entry.Key() != "N1")
            return false;
        entry.bytes[7] = 'Z';
        entry.bytes[8] = '9';
        return true;
    }));
    PutFile(kCustomers, image);

    const auto [fixed, lines] = RunFixReported(DictionaryFile("customers"), kCustomers);
    ASSERT_TRUE(fixed) << Dump();
    std::vector<std::string> codes;
    for (const std::string& line : lines)
        if (line.starts_with("Code "))
            codes.push_back(line.substr(line.find_last_of(' ') + 1));
    EXPECT_EQ(codes, (std::vector<std::string>{"Z1", "Z9"})) << testing::PrintToString(lines);
}

// Before a new file is made, a rejected record whose key is free goes back into the copy; one whose key is
// taken is listed with all its fields and stays in the rejects file. A rejected control record gives back a
// lost file code.
TEST_F(FixRepairs, RejectedRecordsGoBackWhereTheirKeysAreFree)
{
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    std::string free, taken, freeKey, takenKey;
    {
        EngineFile file(kPath);
        for (int result = ixf_first(file.Block(), index, nullptr, 0); result >= 0;
             result = ixf_next(file.Block(), index, nullptr, 0)) {
            const std::string key = file.Block()->cursors[index].KeyText();
            if (key.starts_with("C0007"))
                freeKey = key;
            if (key.starts_with("C0006"))
                takenKey = key;
        }
        free = file.Read(index, freeKey, 0);
        taken = file.Read(index, takenKey, 0);
    }
    BreakChain(index, "C0005");

    const knioGuard guard;
    knFileCkRbld structure(sink, kPath, {});
    ASSERT_TRUE(structure.RebuildStructure()) << Dump();
    const std::string rejects = structure.RejectsPath();
    ASSERT_FALSE(rejects.empty());
    const auto withCode = [](std::string control, short code) {
        std::memcpy(control.data() + 54, &code, sizeof code);
        return control;
    };
    {
        // C0007 was lost from the copy, and both it and C0006 turn up among the rejects; so does the control
        // record of before the file code was lost.
        EngineFile copy(structure.CopyPath());
        copy.Delete(index, freeKey, 0);
        const std::string control = copy.Section(datafile::kControlSection);
        copy.PutSection(datafile::kControlSection, withCode(control, 0));
        EngineFile file(rejects.c_str());
        file.Write(index, freeKey, 0, free);
        file.Write(index, takenKey, 0, taken);
        file.PutSection(datafile::kControlSection, withCode(control, 8));
    }
    recorder.seen.clear();
    ASSERT_TRUE(structure.HandleRejects(xio_expand_description)) << Dump();
    EXPECT_EQ(Count({Phase::Rejects, EventKind::DuplicatesDeleted, "Records", {}}), 1) << Dump();
    EXPECT_EQ(Count({Phase::Rejects, EventKind::RejectedRecordType, {}, "customer"}), 2);
    // The fields of the one that could be read.
    EXPECT_EQ(CountKind(Phase::Rejects, EventKind::RejectedFields), 1);
    EXPECT_EQ(CountKind(Phase::Rejects, EventKind::PhaseEnds), 1);

    {
        EngineFile copy(structure.CopyPath());
        EXPECT_EQ(copy.Read(index, freeKey, 0), free);
        short code = 0;
        std::memcpy(&code, copy.Section(datafile::kControlSection).data() + 54, sizeof code);
        EXPECT_EQ(code, 8);
    }
    ASSERT_EQ(structure.RejectsPath(), rejects);
    EngineFile kept(rejects.c_str());
    std::vector<std::string> keys;
    for (int result = ixf_first(kept.Block(), index, nullptr, 0);
         result >= 0 || result == recmgr::kBufferTooShort || result == recmgr::kSegmentsOutOfSequence;
         result = ixf_next(kept.Block(), index, nullptr, 0))
        if (keys.empty() || keys.back() != kept.Block()->cursors[index].KeyText())
            keys.push_back(kept.Block()->cursors[index].KeyText());
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].starts_with("C0005"));
    EXPECT_EQ(keys[1], takenKey);
}

// A rejected record's listing gives each choice field its item, the last of its list too: the customer's
// size is the second of two, its region the only one.
TEST_F(FixRepairs, ARejectedRecordListsTheLastItemOfAChoice)
{
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    std::string taken, takenKey;
    {
        EngineFile file(kPath);
        for (int result = ixf_first(file.Block(), index, nullptr, 0); result >= 0;
             result = ixf_next(file.Block(), index, nullptr, 0))
            if (const std::string key = file.Block()->cursors[index].KeyText(); key.starts_with("C0006"))
                takenKey = key;
        taken = file.Read(index, takenKey, 0);
    }
    BreakChain(index, "C0005");

    const knioGuard guard;
    knFileCkRbld structure(sink, kPath, {});
    ASSERT_TRUE(structure.RebuildStructure()) << Dump();
    {
        EngineFile rejects(structure.RejectsPath().c_str());
        rejects.Write(index, takenKey, 0, taken);
    }
    Report report;
    recorder.next = report.Sink();
    ASSERT_TRUE(structure.HandleRejects(xio_expand_description)) << Dump();
    recorder.next = {};
    const std::vector<std::string> lines = report.Close();
    const auto shown = [&](std::string_view label) {
        const auto line = std::ranges::find_if(lines, [&](const std::string& each) {
            return each.find("...The fields are:") == std::string::npos &&
                   each.find(label) != std::string::npos;
        });
        return line == lines.end() ? std::string() : *line;
    };
    EXPECT_THAT(shown("Size "), testing::HasSubstr("Large")) << testing::PrintToString(lines);
    EXPECT_THAT(shown("Region "), testing::HasSubstr("North"));
}

// A control record whose entry the salvage could not keep whole goes to the rejects, and the copy takes the
// dictionary file's head in its place: the fixed file still has the original's file code, security id and
// password, and opens as the original did, whatever code and password the dictionary file's head holds.
TEST_F(FixRepairs, AControlRecordAmongTheRejectsGivesBackTheFilesSettings)
{
    const BooksApplication application;
    const std::string dictionary = Contents(DictionaryFile("tsk"));
    const std::string sound = Contents(kPath);
    // The file's code and password, and what the dictionary file's head holds in place of its code (offset
    // 54) and password (offset 79). A code need not be a single bit, and 0 is no code.
    const struct {
        short code;
        const char* password;
        std::vector<std::pair<size_t, std::string_view>> head;
    } cases[] = {
        {8, "SESAME", {}},
        {8, "", {{79, "\x9d\x3c"}}},
        {8, "SESAME", {{54, "\x07"}}},
        {8, "", {{54, "\x04"}, {79, "\x9d\x3c"}}},
        {3, "SESAME", {}},
        {0, "SESAME", {{54, "\x07"}}},
    };
    for (const auto& [code, password, head] : cases) {
        SCOPED_TRACE(Format("%d %s %zu", code, password, head.size()));
        PutBack(sound);
        std::string changed = dictionary;
        for (const auto& [at, bytes] : head)
            changed = Replaced(changed, at, bytes);
        PutFile(DictionaryFile("tsk"), changed);
        {
            const OpenFile file(kPath, Opened::ForWrites);
            ASSERT_EQ(knio_chg_file_code(file, code), Status::Ok);
            ASSERT_EQ(knio_chg_security_id(file, "SALES"), Status::Ok);
            ASSERT_EQ(knio_chg_password(file, password), Status::Ok);
        }
        const xio_file_def before = OpenFile(kPath).Definition();
        const std::string opens = HowItOpens(password);
        std::string image = Contents(kPath);
        ASSERT_TRUE(ForEachLeafEntry(image, [](const LeafEntry& entry) {
            if (entry.Index() != datafile::kDictionaryIndex || entry.Number() != datafile::kControlSection)
                return false;
            entry.bytes[2] &= 0x7f; // no longer the record's last segment
            return true;
        }));
        PutFile(kPath, image);

        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_EQ(CountKind(Phase::RecordLengthRebuild, EventKind::IncompleteRecordsRemoved), 1) << Dump();
        const xio_file_def after = OpenFile(kPath).Definition();
        EXPECT_EQ(after.file_code, before.file_code) << Dump();
        EXPECT_EQ(TextOf(after.security_id), TextOf(before.security_id));
        EXPECT_EQ(TextOf(after.password), TextOf(before.password));
        EXPECT_EQ(HowItOpens(password), opens);
    }
    PutFile(DictionaryFile("tsk"), dictionary);
}

// A header, note or list of links whose entry lost its end mark goes to the rejects, and is listed there with
// what its bytes still hold, so that it can be entered again.
TEST_F(FixRepairs, ARejectedHeaderOrNoteIsListedWithWhatItHolds)
{
    const std::string sound = Contents(kPath);
    const struct {
        const char* what;
        int index;
        int32_t number;
        std::vector<std::string> listed;
    } cases[] = {
        {"the header",
         datafile::kHeaderIndex,
         1,
         {"The following Headers were deleted", "Header type is settings", "Acme", "7"}},
        {"a note",
         datafile::kAttachmentIndex,
         kCustomer,
         {"The following Notes were deleted", "C0002", "A note", "of two lines"}},
        {"a list of links",
         datafile::kAttachmentIndex,
         kCustomer + datafile::kLinksNumberOffset,
         {"The following Notes were deleted", "C0002", R"(C:\letter.txt)"}},
    };
    for (const auto& [what, index, number, listed] : cases) {
        SCOPED_TRACE(what);
        std::string image = sound;
        ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() != index || entry.Number() != number || !(entry.Segment() & 0x80))
                return false;
            entry.bytes[2] &= 0x7f; // no longer the last segment of its record
            return true;
        }));
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        ASSERT_EQ(CountKind(Phase::Rejects, EventKind::DuplicatesDeleted), 1) << Dump();
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        size_t at = 0;
        for (const std::string& words : listed) {
            at = text.find(words, at);
            ASSERT_NE(at, std::string::npos) << words << "\n" << text;
        }
        EXPECT_LT(at, text.find("Examining rejects file completed")) << text;
    }
}

// A rejects file that cannot be opened again, as one failed flush of it can leave it, holds records that may
// go back: the phase fails, and with it the fix, rather than leave them there.
TEST_F(FixRepairs, ARejectsFileThatCannotBeOpenedFailsThePhase)
{
    BreakChain(datafile::Definitions::RecordIndex(kCustomer), "C0005");
    const knioGuard guard;
    knFileCkRbld structure(sink, kPath, {});
    ASSERT_TRUE(structure.RebuildStructure()) << Dump();
    ASSERT_FALSE(structure.RejectsPath().empty());
    knCkRbldMarkDamaged(structure.RejectsPath().c_str());
    recorder.seen.clear();
    EXPECT_FALSE(structure.HandleRejects(xio_expand_description)) << Dump();
    EXPECT_EQ(CountKind(Phase::Rejects, EventKind::RejectsUnopened), 1) << Dump();
}

// The source of the dictionary file of the tests, and that source with each text replaced.
std::string TskSource()
{
    std::ifstream in(std::string(KN_SOURCE_DIR) + "/tests/filecheck/tsk.dict");
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits)
{
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// The lines that tell of values the dictionary file could not hold.
std::vector<std::string> LossLines(const std::vector<Seen>& seen)
{
    std::vector<std::string> lines;
    for (const Seen& each : seen)
        if (each.kind == EventKind::FreeText && each.text.find("'.dct'") != std::string::npos)
            lines.push_back(each.text);
    return lines;
}

// A dictionary file that holds less than the file: the fix carries what it can by name, and tells of each
// field whose values it dropped or cut how many records lost them, a number at other decimals only when it
// lost digits; the fixed file opens as the original did. A field that the records are found by, or a record
// type, gone from the dictionary file stops the fix with the original as it was; a renamed primary key field
// is taken by its place.
TEST_F(FixRepairs, ValuesThatTheDictionaryFileCannotHoldAreTold)
{
    const std::string source = TskSource();
    const auto edited = [&](std::vector<std::pair<std::string, std::string>> edits) {
        return Edited(source, edits);
    };
    const BooksApplication application;
    // Balances of a few cents, half of them in whole tenths, which one decimal fewer holds whole. Reckoned in
    // fractions of a power of ten, such small numbers would not come back exactly from more decimals.
    ChangeEachCustomer([](short file, const std::string& code) {
        short balance = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "BALANCE", &balance), Status::Ok);
        x_value_def value{.num = code.back() % 2 ? -97.0 : -90.0};
        ASSERT_EQ(knio_put_field(file, kCustomer, balance, &value), Status::Ok);
    });
    const std::string original = Contents(kPath);
    const std::string opens = HowItOpens("SESAME");
    const Ledger before = ReadLedger();
    const struct {
        const char* what;
        std::string dictionary;
        std::vector<std::string> lines; // of what it lost, or of why it stops
        bool stops = false;
    } cases[] = {
        {"a shorter name",
         edited({{"\"Name\"    alpha 30", "\"Name\"    alpha 8"}}),
         {"    30 customer records: NAME value cut to fit '.dct' file"}},
        {"a dropped field",
         edited({{"  field TERMS   \"Terms\"   numeric 2 initial=30\n", ""}}),
         {"    30 customer records: TERMS not in '.dct' file, value dropped"}},
        {"a renamed field",
         edited({{"field NAME    \"Name\"", "field TITLE   \"Name\""}}),
         {"    30 customer records: NAME not in '.dct' file, value dropped"}},
        {"no decimals",
         edited({{"decimals=2 signed", "decimals=0 signed"}}),
         {"    30 customer records: BALANCE value cut to fit '.dct' file"}},
        {"one decimal fewer",
         edited({{"decimals=2 signed", "decimals=1 signed"}}),
         {"    15 customer records: BALANCE value cut to fit '.dct' file"}},
        {"more decimals", edited({{"decimals=2 signed", "decimals=3 signed"}}), {}},
        {"many more decimals", edited({{"decimals=2 signed", "decimals=7 signed"}}), {}},
        {"a renamed primary key field", edited({{"field INVOICE \"Number\"", "field INVNO \"Number\""}}), {}},
        {"a dropped field and its key",
         edited({{"  field TAG     \"Tag\"     alpha 4\n", ""},
                 {"  key \"tag\" TAG duplicates skip-blank\n", ""}}),
         {"Key field TAG of customer records is not in '.dct' file", "Attempt failed"},
         true},
        {"no invoices",
         source.substr(0, source.find("record \"invoice\"")),
         {"Critical error occured. File has more record types than defined in '.dct' file."},
         true},
        {"a renamed key field",
         edited({{"field SSN     \"Tax number\"", "field TAXNO   \"Tax number\""},
                 {"key \"tax number\" SSN", "key \"tax number\" TAXNO"}}),
         {"Key field SSN of customer records is not in '.dct' file", "Attempt failed"},
         true},
    };
    for (const auto& [what, dictionary, lines, stops] : cases) {
        SCOPED_TRACE(what);
        PutBack(original);
        InstallDictionary("tsk", dictionary);
        recorder.seen.clear();
        const bool fixed = RunFix();
        if (stops) {
            EXPECT_FALSE(fixed) << Dump();
            EXPECT_TRUE(Contents(kPath) == original);
            EXPECT_THAT(LeftBehind(), testing::IsEmpty());
            std::vector<std::string> told;
            for (const Seen& seen : recorder.seen)
                if (seen.phase == Phase::RecordRebuild && seen.kind == EventKind::DictionaryRebuilt)
                    told.push_back(seen.text);
            EXPECT_EQ(told, lines) << Dump();
            continue;
        }
        ASSERT_TRUE(fixed) << Dump();
        EXPECT_EQ(HowItOpens("SESAME"), opens);
        const Costs costs = CostsOf(before, ReadLedger());
        const Costs toldCosts = ToldCosts(recorder.seen);
        EXPECT_EQ(toldCosts.lost, costs.lost);
        EXPECT_EQ(toldCosts.keptAside, costs.keptAside);
        EXPECT_EQ(LossLines(recorder.seen), lines);
    }
}

// An image of the file with every leaf of its dictionary index zeroed, as a lost block leaves it.
std::string WithoutDictionaryLeaves(std::string image)
{
    bool zeroed = false;
    for (size_t block = recmgr::kBlockSize; block + recmgr::kBlockSize <= image.size();
         block += recmgr::kBlockSize) {
        const auto* node = reinterpret_cast<const uint8_t*>(image.data() + block);
        int16_t level = 0;
        std::memcpy(&level, node + 12, sizeof level);
        if (level == 0 && node[18 + 1] == datafile::kDictionaryIndex) {
            std::fill_n(image.begin() + std::ptrdiff_t(block), recmgr::kBlockSize, '\0');
            zeroed = true;
        }
    }
    EXPECT_TRUE(zeroed);
    return image;
}

// With the file's own dictionary lost, the dictionary file is taken only where the stored records read under
// it as they were written. One that lacks a record type, or lays out a record type otherwise, stops the fix
// with the original as it was and says why; the same dictionary file mends it.
TEST_F(FixRepairs, ALostDictionaryIsTakenFromADictionaryFileOnlyWhereTheRecordsFitIt)
{
    const std::string source = TskSource();
    const BooksApplication application;
    const Records records = ReadRecords();
    const std::string damaged = WithoutDictionaryLeaves(Contents(kPath));
    const std::string moreTypes =
        "Critical error occured. File has more record types than defined in '.dct' file.";
    const std::string misread = "Records of type 1 do not read as stored under '.dct' file's layout";
    const struct {
        const char* what;
        std::string dictionary;
        std::string told; // why it stops; empty when it mends the file
    } cases[] = {
        {"the same layout", source, ""},
        {"no invoices", source.substr(0, source.find("record \"invoice\"")), moreTypes},
        {"no invoices nor their keys",
         Edited(source.substr(0, source.find("record \"invoice\"")),
                {{"  key \"phone\" PHONE BALANCE duplicates\n", ""}}),
         moreTypes},
        {"the tag before the name",
         Edited(source,
                {{"  field NAME    \"Name\"    alpha 30 required\n  field TAG     \"Tag\"     alpha 4\n",
                  "  field TAG     \"Tag\"     alpha 4\n  field NAME    \"Name\"    alpha 30 required\n"}}),
         misread},
        {"a longer name", Edited(source, {{"\"Name\"    alpha 30", "\"Name\"    alpha 32"}}), misread},
        {"a shorter name", Edited(source, {{"\"Name\"    alpha 30", "\"Name\"    alpha 28"}}), misread},
        // Of one size, outside every key: the values tell.
        {"the terms and the region swapped",
         Edited(source, {{"  field TERMS   \"Terms\"   numeric 2 initial=30\n",
                          "  field REGION  \"Region\"  list\n    item N North\n"},
                         {"  field REGION  \"Region\"  list\n    item N North\n  field REMARKS",
                          "  field TERMS   \"Terms\"   numeric 2 initial=30\n  field REMARKS"}}),
         misread},
        {"the tag required, which half of the customers leave blank",
         Edited(source, {{"\"Tag\"     alpha 4\n", "\"Tag\"     alpha 4 required\n"}}), misread},
    };
    for (const auto& [what, dictionary, told] : cases) {
        SCOPED_TRACE(what);
        PutBack(damaged);
        InstallDictionary("tsk", dictionary);
        recorder.seen.clear();
        const bool fixed = RunFix();
        if (told.empty()) {
            ASSERT_TRUE(fixed) << Dump();
            ExpectClean();
            EXPECT_EQ(ReadRecords(), records);
            continue;
        }
        EXPECT_FALSE(fixed) << Dump();
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_THAT(LeftBehind(), testing::IsEmpty());
        EXPECT_EQ(Count({Phase::DictionaryRebuild, EventKind::DictionaryRebuilt, told, {}}), 1) << Dump();
        EXPECT_EQ(Count({Phase::DictionaryRebuild, EventKind::DictionaryRebuilt, "Attempt failed", {}}), 1);
    }
    InstallDictionary("tsk", source);
}

// A file cut short keeps what is left of its records, and its dictionary from the dictionary file where the
// cut took it: neither an alternate key's entry whose record went with the cut, nor a record whose own
// alternate keys' entries did, tells whether the dictionary fits. The report counts what the file keeps.
TEST_F(FixRepairs, AFileCutShortKeepsWhatIsLeftOfItsRecords)
{
    const std::string sound = Contents(kPath);
    const Records records = ReadRecords();
    static const std::regex savedLine(R"(^ *(\d+) (\S+) records? examined/saved$)");
    for (const int percent : {10, 20, 30, 40, 50, 90}) {
        SCOPED_TRACE(percent);
        const size_t blocks = sound.size() / recmgr::kBlockSize * percent / 100;
        PutBack(sound.substr(0, blocks * recmgr::kBlockSize));
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        ExpectClean();
        const Records kept = ReadRecords();
        // The first tenth holds no customer's bytes; from a fifth on, some are left.
        EXPECT_EQ(kept.empty(), percent < 20);
        EXPECT_TRUE(std::ranges::includes(records, kept));
        std::map<std::string, long> counted;
        for (const auto& [type, row] : kept)
            ++counted[TypeName(type)];
        std::map<std::string, long> told;
        for (const Seen& seen : recorder.seen) {
            std::smatch match;
            if (seen.kind == EventKind::FreeText && std::regex_match(seen.text, match, savedLine))
                told[match[2].str()] += std::stol(match[1]);
        }
        EXPECT_EQ(told, counted) << Dump();
    }
}

// Customers whose codes hold a small accented letter, which their keys hold in capitals, as the application
// makes a key's text.
class FixAccentedCodes : public FixRepairs {
protected:
    FixAccentedCodes() : FixRepairs("M\xfc%04d") {}
};

// The dictionary file is judged by keys made as the application makes them: a lost dictionary, or one cut
// away with the end of the file, is taken from it and the records come back.
TEST_F(FixAccentedCodes, ALostDictionaryIsTakenFromTheDictionaryFile)
{
    const std::string sound = Contents(kPath);
    const Records records = ReadRecords();
    const size_t fifth = sound.size() / recmgr::kBlockSize / 5 * recmgr::kBlockSize;
    for (const auto& [what, damaged] : {std::pair{"its index lost", WithoutDictionaryLeaves(sound)},
                                        std::pair{"cut to a fifth", sound.substr(0, fifth)}}) {
        SCOPED_TRACE(what);
        PutBack(damaged);
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_EQ(Count({Phase::DictionaryRebuild,
                         EventKind::DictionaryRebuilt,
                         "Dictionary Successfully Recovered",
                         {}}),
                  1)
            << Dump();
        ExpectClean();
        const Records kept = ReadRecords();
        EXPECT_TRUE(std::ranges::includes(records, kept));
        if (damaged.size() == sound.size())
            EXPECT_EQ(kept, records);
        else
            EXPECT_FALSE(kept.empty());
    }
}

// What is left of a file cut short still judges the dictionary file: one that lays its records out
// otherwise, or lacks a record type or a key that the file has, stops the fix with the original as it was.
TEST_F(FixRepairs, AFileCutShortStillRefusesADictionaryFileThatItsRecordsDoNotFit)
{
    const std::string source = TskSource();
    const std::string sound = Contents(kPath);
    const std::string noInvoices = source.substr(0, source.find("record \"invoice\""));
    const std::string phoneKey = "  key \"phone\" PHONE BALANCE duplicates\n";
    const std::string taxKey = "  key \"tax number\" SSN\n";
    const struct {
        const char* what;
        std::string dictionary;
    } cases[] = {
        {"a longer name", Edited(source, {{"\"Name\"    alpha 30", "\"Name\"    alpha 32"}})},
        {"no invoices", noInvoices},
        {"no invoices nor their keys", Edited(noInvoices, {{phoneKey, ""}})},
        {"the keys in another order", Edited(source, {{taxKey, ""}, {phoneKey, phoneKey + taxKey}})},
    };
    for (const int percent : {30, 40}) {
        const size_t blocks = sound.size() / recmgr::kBlockSize * percent / 100;
        const std::string cut = sound.substr(0, blocks * recmgr::kBlockSize);
        for (const auto& [what, dictionary] : cases) {
            SCOPED_TRACE(Format("%s, cut to %d%%", what, percent));
            PutBack(cut);
            InstallDictionary("tsk", dictionary);
            recorder.seen.clear();
            EXPECT_FALSE(RunFix()) << Dump();
            EXPECT_TRUE(Contents(kPath) == cut);
            EXPECT_THAT(LeftBehind(), testing::IsEmpty());
        }
    }
    InstallDictionary("tsk", source);
}

// Zeroes the leaf of the image that holds the customer, in one segment, and customers alone, as a lost
// block reads. Answers the codes of the customers that went with it.
std::set<std::string> LoseLeafOf(std::string& image, std::string_view code)
{
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    size_t leaf = 0;
    EXPECT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != index || !entry.Key().starts_with(code))
            return false;
        EXPECT_EQ(entry.Segment(), 0x80) << "in one segment";
        leaf = entry.block;
        return true;
    }));
    std::set<std::string> lost;
    EXPECT_FALSE(ForEachLeafEntry(
        image,
        [&](const LeafEntry& entry) {
            lost.insert(entry.Key().substr(0, 5));
            return entry.Index() != index;
        },
        leaf))
        << "the leaf holds customers alone";
    std::fill_n(image.begin() + std::ptrdiff_t(leaf), recmgr::kBlockSize, '\0');
    return lost;
}

// A leaf lost with a customer in one segment in it, whose notes and links lie elsewhere: the report warns
// that records may have been lost and names the customer, by its alternate keys and by the note and the
// links that it left without their record.
TEST_F(FixRepairs, ACustomerLostWithItsLeafIsNamedByWhatStillNamesIt)
{
    OwnRemarks(30);
    std::string image = Contents(kPath);
    LoseLeafOf(image, "C0002");
    const auto lines = FixImage(image);
    ASSERT_TRUE(lines);
    const auto count = [&](std::initializer_list<const char*> words) {
        return std::ranges::count_if(*lines, [&](const std::string& line) {
            return std::ranges::all_of(words, [&](const char* word) { return line.find(word) != line.npos; });
        });
    };
    EXPECT_GE(count({"may have been lost"}), 1) << testing::PrintToString(*lines);
    EXPECT_GE(count({"customer", "C0002"}), 1) << testing::PrintToString(*lines);
    // The owner's key heads each problem of a note or of links.
    const auto toldAfterItsKey = [&](const char* problem) {
        const auto told = std::ranges::find_if(
            *lines, [&](const std::string& line) { return line.find(problem) != line.npos; });
        return told != lines->begin() && told != lines->end() &&
               told[-1].find("Code: C0002 ,") != told[-1].npos;
    };
    EXPECT_TRUE(toldAfterItsKey("This note is not attached to a record")) << testing::PrintToString(*lines);
    EXPECT_TRUE(toldAfterItsKey("This attachment is not attached to a record"))
        << testing::PrintToString(*lines);
}

// Customers lost with their leaf whose codes are shorter than their field, as a key of one text field is
// stored, are listed by their code as the report lists keys.
TEST_F(FixRepairs, LostCustomersWithShortCodesAreListedByCode)
{
    constexpr char kCustomers[] = R"(C:\books.exc)";
    InstallBuiltDictionary("customers");
    {
        const DataFile file = DataFile::Create(kCustomers, "customers");
        for (const char* code : {"A1", "N1"})
            ASSERT_EQ(file.Add(kCustomer, {{"CODE", code}, {"NAME", Format("Customer %s", code)}}),
                      Status::Ok);
    }
    std::string image = Contents(kCustomers);
    size_t leaf = 0;
    ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        leaf = entry.block;
        return entry.Index() == datafile::Definitions::RecordIndex(kCustomer);
    }));
    std::fill_n(image.begin() + std::ptrdiff_t(leaf), recmgr::kBlockSize, '\0');
    PutFile(kCustomers, image);
    const auto [fixed, lines] = RunFixReported(DictionaryFile("customers"), kCustomers);
    ASSERT_TRUE(fixed) << Dump();
    for (const char* told : {"customer record: Code: A1", "customer record: Code: N1"})
        EXPECT_EQ(std::ranges::count_if(lines, [&](const std::string& line) { return line.ends_with(told); }),
                  1)
            << told << "\n"
            << testing::PrintToString(lines);
}

// A record whose key copy was changed comes back under the key its fields make, which its alternate keys
// name: the report does not call it lost. The invoice has but a key with duplicates.
TEST_F(FixRepairs, ARecordRekeyedFromItsFieldsIsNotCalledLost)
{
    OwnRemarks(30);
    const std::string sound = Contents(kPath);
    const Records before = ReadRecords();
    for (const auto& [type, key, at, bytes] : {std::tuple{kCustomer, "C0005", size_t(2), "9"},
                                               {kCustomer, "C0017", size_t(4), "6"},
                                               {kInvoice, "00000012", size_t(7), "X"}}) {
        SCOPED_TRACE(key);
        const auto lines = FixDamaged(sound, [&] {
            return ChangeKeyCopy(datafile::Definitions::RecordIndex(type), key, 0, at, bytes);
        });
        ASSERT_TRUE(lines);
        EXPECT_EQ(ReadRecords(), before);
        EXPECT_FALSE(std::ranges::any_of(*lines, [](const std::string& line) {
            return line.find("may have been lost") != line.npos || line.find(" record: ") != line.npos;
        })) << testing::PrintToString(*lines);
    }
    // An entry of C0005's tax number, or of its phone, which every customer shares, names C0905, which nobody
    // is: it was C0005's, who is saved; also where C0005's own key copy reads C0805, so that the old file
    // files it under another key than the new one.
    for (const auto& [key, named, rekeyed] : {std::tuple{1, "tax number", false},
                                              {4, "phone", false},
                                              {1, "tax number, rekeyed", true},
                                              {4, "phone, rekeyed", true}}) {
        SCOPED_TRACE(named);
        const auto lines = FixDamaged(sound, [key, rekeyed] {
            if (rekeyed && !ChangeKeyCopy(datafile::Definitions::RecordIndex(kCustomer), "C0005", 0, 2, "8"))
                return false;
            std::string image = Contents(kPath);
            const bool changed = ForEachLeafEntry(image, [key](const LeafEntry& entry) {
                uint8_t* owner = entry.bytes + 7 + entry.Key().size() + 1;
                if (entry.Index() != datafile::Definitions::RecordIndex(kInvoice) + key ||
                    std::string_view(reinterpret_cast<const char*>(owner), 5) != "C0005")
                    return false;
                owner[2] = '9';
                return true;
            });
            PutFile(kPath, image);
            return changed;
        });
        ASSERT_TRUE(lines);
        EXPECT_EQ(ReadRecords(), before);
        EXPECT_FALSE(std::ranges::any_of(*lines, [](const std::string& line) {
            return line.find("may have been lost") != line.npos || line.find("customer record:") != line.npos;
        })) << testing::PrintToString(*lines);
    }
}

// A customer that no file holds is told although an entry that names it leads, by its value, to a saved
// customer: where that customer's old record did not make the entry's value, where the entry's number is not
// the saved one's, or where another entry names the lost one as well.
TEST_F(FixRepairs, ALostCustomerIsToldThoughASavedOneHoldsItsValue)
{
    OwnRemarks(30);
    const std::string sound = Contents(kPath);
    const int phones = datafile::Definitions::RecordIndex(kInvoice) + 4;
    // The phone entries, every customer's of one value, by the code of the customer they name.
    const auto phoneEntries = [phones] {
        std::map<std::string, std::pair<std::string, int32_t>> entries;
        EngineFile file(kPath);
        ixf_control_block* cb = file.Block();
        for (int result = ixf_first(cb, phones, nullptr, 0); result >= recmgr::kOk;
             result = ixf_next(cb, phones, nullptr, 0))
            entries[file.Read(phones, cb->KeyText(), cb->number).substr(0, 5)] = {cb->KeyText(), cb->number};
        return entries;
    };
    const std::string c7777("C7777   0", 10);
    for (const auto& [told, damage] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             // C0030's tax number is invalid, and the fix makes it none, the value of C7777's.
             {"C7777",
              [&] {
                  ChangeEachCustomer([](short file, const std::string& code) {
                      short ssn = 0;
                      ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "SSN", &ssn), Status::Ok);
                      const x_value_def value{.num = 2e9};
                      if (code == "C0030") {
                          ASSERT_EQ(knio_put_field(file, kCustomer, ssn, &value), Status::Ok);
                      }
                  });
                  EngineFile(kPath).Write(datafile::Definitions::RecordIndex(kInvoice) + 1, "000000000", 0,
                                          c7777);
              }},
             // C0030's phone entry went, and C7777 has one of the same value.
             {"C7777",
              [&] {
                  const auto [key, number] = phoneEntries().at("C0030");
                  EngineFile file(kPath);
                  file.Delete(phones, key, number);
                  file.Write(phones, key, 99999, c7777);
              }},
             // C0002 is lost with its leaf, and C0030's phone entry names it.
             {"C0002", [&] {
                  const auto entries = phoneEntries();
                  const auto [key, number] = entries.at("C0030");
                  {
                      EngineFile file(kPath);
                      const std::string owner =
                          file.Read(phones, entries.at("C0002").first, entries.at("C0002").second);
                      file.Write(phones, key, number, owner);
                  }
                  std::string image = Contents(kPath);
                  EXPECT_FALSE(LoseLeafOf(image, "C0002").contains("C0030"));
                  PutFile(kPath, image);
              }}}) {
        SCOPED_TRACE(told);
        const auto lines = FixDamaged(sound, [&] {
            damage();
            return true;
        });
        ASSERT_TRUE(lines);
        EXPECT_TRUE(std::ranges::any_of(*lines, [&](const std::string& line) {
            return line.find("customer record: ") != line.npos && line.find(told) != line.npos;
        })) << testing::PrintToString(*lines);
    }
}

// An answer of 1 to the begin of the rejects' phase passes it and keeps them; 2 stops the fix with the
// original as it was, and so does any answer but 0 to the phase's first progress. A fix that left no rejects
// ends the phase without its end.
TEST_F(FixRepairs, TheRejectsPhaseAnswered)
{
    const std::string sound = Contents(kPath);
    BreakChain(datafile::Definitions::RecordIndex(kCustomer), "C0005");
    const std::string damaged = Contents(kPath);
    const struct {
        int32_t kind;
        int answer;
        bool fixes;
    } cases[] = {
        {EventKind::PhaseBegins, 1, true},
        {EventKind::PhaseBegins, 2, false},
        {EventKind::Progress, 1, false},
        {EventKind::Progress, 2, false},
    };
    for (const auto& [kind, answer, fixes] : cases) {
        SCOPED_TRACE(testing::Message() << kind << " answered " << answer);
        PutBack(damaged);
        recorder.seen.clear();
        bool answered = false;
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (answered || event.Phase() != Phase::Rejects || event.Kind() != kind)
                return 0;
            answered = true;
            return answer;
        };
        const bool fixed = RunFix();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        EXPECT_EQ(Ends(), 1);
        const std::vector<std::string> left = WorkFiles();
        if (!fixes) {
            EXPECT_FALSE(fixed);
            EXPECT_TRUE(Contents(kPath) == damaged);
            EXPECT_THAT(left, testing::IsEmpty());
            continue;
        }
        ASSERT_TRUE(fixed) << Dump();
        ExpectClean();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(Named(left[0])) << Dump();
    }

    PutBack(sound);
    recorder.seen.clear();
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(CountKind(Phase::Rejects, EventKind::PhaseBegins), 1);
    EXPECT_EQ(CountKind(Phase::Rejects, EventKind::PhaseEnds), 0) << Dump();
}

// Headers are filled by field name: a value follows its field into a new layout, a field renamed there keeps
// its default, a value that a fix replaces leaves the default, a questionable one stays, and a header of the
// wrong size keeps all its defaults.
TEST_F(FixRepairs, HeadersTakeTheirValuesByFieldName)
{
    InstallBuiltDictionary("tskwide");
    const std::string sound = Contents(kPath);
    const auto setHeader = [](const char* town, double next) {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        ASSERT_EQ(knio_rd_header(file, 1, kLock), Status::Ok);
        short field = 0;
        x_value_def value{.num = next};
        CopyText(value.alpha, town);
        ASSERT_EQ(knio_num(file, OwnerKind::Header, 1, "TOWN", &field), Status::Ok);
        ASSERT_EQ(knio_put_field(file, 1, field, &value), Status::Ok);
        ASSERT_EQ(knio_num(file, OwnerKind::Header, 1, "NEXT", &field), Status::Ok);
        ASSERT_EQ(knio_put_field(file, 1, field, &value), Status::Ok);
        ASSERT_EQ(knio_num(file, OwnerKind::Header, 1, "CLOSED", &field), Status::Ok);
        ASSERT_EQ(knio_put_field(file, 1, field, &value), Status::Ok); // not closed
        ASSERT_EQ(knio_wr_header(file, 1), Status::Ok);
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::string dictionary;
        Row header;
        std::vector<int32_t> kinds; // of the header rebuild's problems
    } cases[] = {
        {"a new layout",
         [&] { setHeader("York", 7); },
         DictionaryFile("tskwide"),
         {{"COMPANY", "Acme"}, {"TOWN", "York"}, {"NEXT", "70"}, {"SHUT", "1"}},
         {}},
        {"an unprintable and a questionable value",
         [&] { setHeader("Yo\x01rk", -5); },
         DictionaryFile("tsk"),
         {{"COMPANY", "Acme"}, {"TOWN", "Leeds"}, {"NEXT", "-5"}, {"CLOSED", "0"}},
         {EventKind::HeaderProblems, EventKind::FieldInvalid, EventKind::FieldDefaulted,
          EventKind::FieldQuestionable, EventKind::WarningKept}},
        {"a header one byte short",
         [] {
             EngineFile file(kPath);
             file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
         },
         DictionaryFile("tsk"),
         {{"COMPANY", "Acme Ltd"}, {"TOWN", "Leeds"}, {"NEXT", "100"}, {"CLOSED", "1"}},
         {EventKind::HeaderProblems, EventKind::HeaderReplaced}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PutFile(kPath, sound);
        test.change();
        recorder.seen.clear();
        ASSERT_TRUE(RunFix(test.dictionary)) << Dump();
        std::vector<int32_t> kinds;
        for (const Seen& seen : recorder.seen)
            if (seen.phase == Phase::HeaderRebuild && seen.kind > EventKind::Progress)
                kinds.push_back(seen.kind);
        EXPECT_EQ(kinds, test.kinds) << Dump();
        EXPECT_EQ(Header(), test.header);
    }
}

// A header value that the dictionary file has no field for, or holds only in part, is told as a record's is;
// a value that it holds whole, or an empty one, is not.
TEST_F(FixRepairs, HeaderValuesThatTheDictionaryFileCannotHoldAreTold)
{
    const std::string source = TskSource();
    const std::string original = Contents(kPath);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::string> lines;
    } cases[] = {
        {"the same dictionary", {}, {}},
        {"a shorter company",
         {{"COMPANY \"Company\" alpha 20 initial=\"Acme Ltd\"", "COMPANY \"Company\" alpha 3 initial=Acm"}},
         {"settings header: COMPANY value cut to fit '.dct' file"}},
        {"a dropped field",
         {{"  field NEXT    \"Next number\" numeric 6 initial=100\n", ""}},
         {"settings header: NEXT not in '.dct' file, value dropped"}},
        {"a renamed field and more decimals",
         {{"field CLOSED  \"Closed\"", "field SHUT    \"Closed\""},
          {"\"Next number\" numeric 6 initial=100", "\"Next number\" numeric 7 decimals=1 initial=1000"}},
         {"settings header: CLOSED not in '.dct' file, value dropped"}},
    };
    for (const auto& [what, edits, lines] : cases) {
        SCOPED_TRACE(what);
        PutBack(original);
        InstallDictionary("tsk", Edited(source, edits));
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_EQ(LossLines(recorder.seen), lines) << Dump();
    }

    // A header that the dictionary file has none of: each of its values that is not empty is told.
    InstallDictionary("tsktwo",
                      Edited(source, {{"record \"customer\"", "header \"extra\"\n  field EXTRA \"Extra\" "
                                                              "alpha 10 initial=kept\n  field EMPTY "
                                                              "\"Empty\" alpha 10\n\nrecord \"customer\""}}));
    InstallDictionary("tsk", source);
    DeleteFile(kPath);
    DataFile::Create(kPath, "tsktwo", Share::Exclusive);
    recorder.seen.clear();
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(LossLines(recorder.seen),
              std::vector<std::string>{"extra header: EXTRA not in '.dct' file, value dropped"})
        << Dump();
}

// A header value is judged by its own field's rules, as the header check judges it: a month and year, a
// month and day, and an elapsed time of more than a day come through whole and untold, while lower case in a
// field of capitals is invalid, and leaves the default.
TEST_F(FixRepairs, HeaderValuesAreJudgedByTheRulesOfTheirFields)
{
    InstallDictionary("tsk", Edited(TskSource(), {{"  field CLOSED  \"Closed\"  yes-no initial=1\n",
                                                   "  field CLOSED  \"Closed\"  yes-no initial=1\n"
                                                   "  field PERIOD  \"Period\"  date month-year\n"
                                                   "  field DAY     \"Day\"     date month-day\n"
                                                   "  field HOURS   \"Hours\"   time elapsed\n"
                                                   "  field SIGN    \"Sign\"    alpha 4 capitals\n"}}));
    DeleteFile(kPath);
    const Row values = {
        {"PERIOD", "1997-05-00"}, {"DAY", "0000-02-29"}, {"HOURS", "30:15:00"}, {"SIGN", "ab"}};
    {
        DataFile file = DataFile::Create(kPath, "tsk", Share::Exclusive);
        xio_start_writes(file);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put(values);
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        xio_end_writes(file);
    }
    ASSERT_TRUE(RunFix()) << Dump();
    Row expected = values;
    expected["SIGN"] = "";
    const Row header = Header();
    for (const auto& [name, value] : expected)
        EXPECT_EQ(header.at(name), value) << name;
    ExpectOneFieldDefaulted("Lowercase not allowed");
}

// A header's field is named in the report as the company describes it, as a record's field is, by the check
// and by the fix alike.
TEST_F(FixRepairs, AHeaderFieldIsNamedInTheReportAsTheCompanyDescribesIt)
{
    PutFile(knPath::Miscellaneous("kn.fld"), " 40    member code     A    6  6   U\r\n");
    x_load_knfield_table();
    InstallDictionary("tsk",
                      Edited(TskSource(), {{"field NEXT    \"Next number\"", "field NEXT    \"Next %40\""}}));
    DeleteFile(kPath);
    {
        DataFile file = DataFile::Create(kPath, "tsk", Share::Exclusive);
        xio_start_writes(file);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"NEXT", "-5"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        xio_end_writes(file);
    }
    const auto named = [](const std::vector<std::string>& lines) {
        std::vector<std::string> fields;
        for (const std::string& line : lines)
            if (const size_t at = line.find("Field \""); at != std::string::npos)
                fields.push_back(line.substr(at, line.find('"', at + 7) + 1 - at));
        return fields;
    };
    const std::vector<std::string> expected = {"Field \"Next member code\""};
    {
        Report report;
        recorder.next = report.Sink();
        RunCheck(sink);
        recorder.next = {};
        EXPECT_EQ(named(report.Close()), expected) << "the check";
    }
    const auto [fixed, lines] = RunFixReported();
    ASSERT_TRUE(fixed) << Dump();
    EXPECT_EQ(named(lines), expected) << "the fix";
}

// A header's date going into a field of other parts goes as an upgrade puts it, and the report tells it: into
// a field of month and year, or of month and day, it keeps the parts that the field holds; from one of month
// and day into whole dates, it lacks the year they need and is emptied. A part left behind, or one missing,
// would make the next check call the date invalid. The files of a module that keeps whole dates partly blank
// keep such a date as it is.
TEST_F(FixRepairs, AHeadersDateGoingIntoAFieldOfOtherPartsKeepsWhatTheFieldHoldsAndIsTold)
{
    constexpr char kJournal[] = R"(C:\books.jz1)";
    const auto dated = [](const char* type, const std::string& style) {
        return Edited(TskSource(), {{"dictionary TS K", type},
                                    {"  field CLOSED  \"Closed\"  yes-no initial=1\n",
                                     "  field CLOSED  \"Closed\"  yes-no initial=1\n"
                                     "  field OPENED  \"Opened\"  date" +
                                         style + "\n"}});
    };
    const struct {
        const char* path;
        const char* from;
        const char* to;
        const char* stored;
        const char* carried;
    } cases[] = {
        {kPath, "", " month-year", "2024-01-31", "2024-01-00"},
        {kPath, "", " month-day", "2024-01-31", "0000-01-31"},
        {kPath, " month-day", "", "0000-01-31", "0000-00-00"},
        {kJournal, " month-day", "", "0000-01-31", "0000-01-31"},
        {kJournal, " month-year", "", "2024-01-00", "2024-01-00"},
    };
    for (const auto& [path, from, to, stored, carried] : cases) {
        SCOPED_TRACE(std::string(path) + from + " into" + to);
        const char* type = path == kPath ? "tsk" : "jz1";
        const char* named = path == kPath ? "dictionary TS K" : "dictionary JZ 1";
        InstallDictionary(type, dated(named, from));
        DeleteFile(path);
        {
            DataFile file = DataFile::Create(path, type, Share::Exclusive);
            xio_start_writes(file);
            ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
            file.Put({{"OPENED", stored}});
            ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
            xio_end_writes(file);
        }
        InstallDictionary(type, dated(named, to));
        recorder.seen.clear();
        ASSERT_TRUE(RunFix(DictionaryFile(type), path)) << Dump();
        EXPECT_EQ(Header(path).at("OPENED"), carried);
        EXPECT_EQ(LossLines(recorder.seen),
                  std::string_view(stored) == carried
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{"settings header: OPENED value cut to fit '.dct' file"})
            << Dump();
        ExpectClean(path);
    }
}

// A header value that its own field holds but the dictionary file's field of its name does not goes as the
// fix puts such a value, and is told: a month and year into a whole date as the month's first day, an
// elapsed time past 23 hours into a time of day, a number past the digits of fewer places and a choice whose
// item went as the default. Kept as they came, the next check calls them invalid. An empty value that the
// field refuses, which loses nothing, is told as replaced by the default.
TEST_F(FixRepairs, HeaderValuesThatTheDictionaryFilesFieldsDoNotHoldGoAsAFixPutsThem)
{
    const std::string fields =
        "  field CLOSED  \"Closed\"  yes-no initial=1\n"
        "  field PERIOD  \"Period\"  date month-year\n"
        "  field HOURS   \"Hours\"   time elapsed\n"
        "  field COUNT   \"Count\"   numeric 6 initial=5\n"
        "  field LIMIT   \"Limit\"   numeric 4 initial=7\n"
        "  field KIND    \"Kind\"    radio initial=1\n    item A Annual\n    item Q Quarterly\n";
    const std::string old = Edited(TskSource(), {{"  field CLOSED  \"Closed\"  yes-no initial=1\n", fields}});
    InstallDictionary("tsk", old);
    DeleteFile(kPath);
    {
        DataFile file = DataFile::Create(kPath, "tsk", Share::Exclusive);
        xio_start_writes(file);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"PERIOD", "1997-05-00"},
                  {"HOURS", "30:15:00"},
                  {"COUNT", "1234"},
                  {"LIMIT", "0"},
                  {"KIND", "2"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        xio_end_writes(file);
    }
    InstallDictionary("tsk", Edited(old, {{"date month-year", "date"},
                                          {"time elapsed", "time"},
                                          {"numeric 6 initial=5", "numeric 3 initial=5"},
                                          {"numeric 4 initial=7", "numeric 4 initial=7 no-zero"},
                                          {"    item Q Quarterly\n", ""}}));
    ASSERT_TRUE(RunFix()) << Dump();
    const Row header = Header();
    for (const auto& [name, value] : {std::pair{"PERIOD", "1997-05-01"},
                                      {"HOURS", "00:00:00"},
                                      {"COUNT", "5"},
                                      {"LIMIT", "7"},
                                      {"KIND", "1"}})
        EXPECT_EQ(header.at(name), value) << name;
    ExpectOneFieldDefaulted("Zero value not allowed");
    EXPECT_THAT(LossLines(recorder.seen),
                testing::UnorderedElementsAre("settings header: PERIOD value cut to fit '.dct' file",
                                              "settings header: HOURS value cut to fit '.dct' file",
                                              "settings header: COUNT value cut to fit '.dct' file",
                                              "settings header: KIND value cut to fit '.dct' file"))
        << Dump();
    ExpectClean();
}

// A long text that a header field kept outside its record comes into a shorter field in the record as its
// first characters.
TEST_F(FixRepairs, ALongHeaderTextGoesIntoAShorterField)
{
    InstallBuiltDictionary("tskwide");
    DeleteFile(kPath);
    {
        DataFile file = DataFile::Create(kPath, "tskwide", Share::Exclusive);
        xio_start_writes(file);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"TOWN", std::string(50, 't')}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        xio_end_writes(file);
    }
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(Header().at("TOWN"), std::string(12, 't'));
    EXPECT_EQ(
        std::ranges::count(recorder.seen, Seen{Phase::None, EventKind::FreeText,
                                               "settings header: TOWN value cut to fit '.dct' file", ""}),
        1)
        << Dump();
}

void BreakTheChainOfC0005()
{
    BreakChain(datafile::Definitions::RecordIndex(kCustomer), "C0005");
}

// The repairs that write: the dictionary remade from the dictionary file, and rejected records.
const struct Damage {
    const char* name;
    void (*damage)();
} kWritingRepairs[] = {{"the key record lost", LoseTheKeyRecord}, {"a broken chain", BreakTheChainOfC0005}};

// Killed at any write or flush, such a fix leaves the original or the fixed file under the name.
TEST_F(FixRepairs, ARepairKilledAnywhereLeavesTheOriginalOrTheFixedFile)
{
    const std::string sound = Contents(kPath);
    for (const Damage& test : kWritingRepairs) {
        SCOPED_TRACE(test.name);
        const std::string damaged = Damaged(sound, test.damage);
        ASSERT_TRUE(RunFix());
        const Records fixed = ReadRecords();
        for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Flush})
            ASSERT_NO_FATAL_FAILURE(KillAtEach(
                operation, damaged, [&] { RunFix(); },
                [&](int n) {
                    if (Contents(kPath) != damaged) {
                        ExpectClean();
                        EXPECT_EQ(ReadRecords(), fixed) << int(operation) << " " << n;
                    }
                }));
    }
}

// What a fix killed at any write left beside the file, its work files and their rollback files, goes with the
// next check or fix of the file; a rejects file that a fix that ended kept stays, and so does the one of a
// fixed file that the killed fix had put in place.
TEST_F(FixRepairs, WhatAKilledFixLeftGoesWithTheNextRun)
{
    const std::string damaged = Damaged(Contents(kPath), BreakTheChainOfC0005);
    const auto listed = [] {
        const std::vector<std::string> names = FolderListing();
        return std::ranges::count_if(names, [](const std::string& name) { return name.ends_with("work"); });
    };
    // Every few writes: the runs of a fix are alike from one write to the next.
    constexpr int kEvery = 5;
    for (const bool fixAfter : {false, true}) {
        SCOPED_TRACE(fixAfter ? "fixed after" : "checked after");
        int killed = 0;
        for (int n = 1;; n += kEvery) {
            PutBack(damaged);
            const int result = Child([&] {
                                   const ScopedFault kill(DiskOperation::Write, n, FaultEffect::Kill);
                                   RunFix();
                                   return kill.Struck() ? 1 : 0;
                               }).Wait();
            if (result == 0)
                break;
            ASSERT_EQ(result, Child::kKilled) << n;
            killed += !LeftBehind().empty();
            // Killed once it had put the fixed file in place, the fix leaves the rejects file that goes with
            // it.
            const bool fixed = Contents(kPath) != damaged;
            if (fixAfter) {
                ASSERT_TRUE(RunFix()) << n << "\n" << Dump();
                EXPECT_EQ(LeftBehind().size(), 1u) << n << ": the rejects file alone";
            } else {
                Recorder quiet;
                RunCheck(knCkRbldSink(&quiet, &Recorder::Handle));
                EXPECT_EQ(LeftBehind().size(), fixed ? 1u : 0u) << n;
            }
            EXPECT_EQ(listed(), 0) << n;
        }
        EXPECT_GT(killed, 10);
    }
}

// A fix killed after it listed the names of its next work files but before it made them leaves those names
// free: a fix of another file in the folder may take one for the rejects file that it keeps, and the next
// check of the first file leaves those rejects where they are.
TEST_F(FixRepairs, AKilledFixLeavesTheRejectsOfAnotherUnderANameItHadNotMade)
{
    constexpr char kFirst[] = R"(C:\first.tsk)";
    const std::string sound = Contents(kPath);
    PutFile(kFirst, sound);
    // As many as a fix makes, so that the other fix's rejects file has one of them.
    constexpr long kListed = 8;
    ASSERT_EQ(Child([&] {
                  const datafile::WorkFileList list(kFirst);
                  for (long number = 1; number <= kListed; ++number)
                      datafile::NoteWorkFileName(datafile::FreeWorkName(GetFullPathName(kFirst), number));
                  std::_Exit(0); // killed before it made any
                  return 1;
              }).Wait(),
              0);
    PutFile(kPath, Damaged(sound, BreakTheChainOfC0005));
    ASSERT_TRUE(RunFix()) << Dump();
    const std::vector<std::string> rejects = LeftBehind();
    ASSERT_EQ(rejects.size(), 1u);
    const std::string rejectsPath = R"(C:\)" + rejects[0];
    const std::string kept = Contents(rejectsPath);

    Recorder quiet;
    EXPECT_TRUE(RunCheck(knCkRbldSink(&quiet, &Recorder::Handle), kFirst));
    ASSERT_EQ(LeftBehind(), rejects);
    EXPECT_TRUE(Contents(rejectsPath) == kept);
}

// A full disk from any write on fails such a fix, tells it, and leaves the original and no work file.
TEST_F(FixRepairs, ARepairOnAFullDiskKeepsTheOriginal)
{
    const std::string sound = Contents(kPath);
    for (const Damage& test : kWritingRepairs) {
        SCOPED_TRACE(test.name);
        const std::string damaged = Damaged(sound, test.damage);
        for (int n = 1;; ++n) {
            PutBack(damaged);
            recorder.seen.clear();
            const auto [fixed, struck] =
                UnderFault(DiskOperation::Write, n, FaultEffect::FailFromOn, [&] { return RunFix(); });
            EXPECT_EQ(Ends(), 1) << n;
            if (!struck) {
                EXPECT_TRUE(fixed);
                break;
            }
            if (fixed)
                continue; // only a write to a discarded work file failed
            EXPECT_THAT(WorkFiles(), testing::IsEmpty()) << n;
            EXPECT_TRUE(recorder.Has(EventKind::NoDiskSpace) || recorder.Has(EventKind::OutOfDiskSpace))
                << n << Dump();
            EXPECT_TRUE(Contents(kPath) == damaged) << n;
        }
    }
}

// An answer of 1 or 2 to any event of such a fix: one end, no file left open, the original replaced only by
// a whole copy, and work files left only by a fix that went through, named in its report.
TEST_F(FixRepairs, ARepairAnsweredOneOrTwoAtAnyEvent)
{
    const std::string sound = Contents(kPath);
    for (const Damage& test : kWritingRepairs) {
        SCOPED_TRACE(test.name);
        const std::string damaged = Damaged(sound, test.damage);
        recorder.seen.clear();
        ASSERT_TRUE(RunFix());
        const Records fixed = ReadRecords();
        const size_t events = recorder.seen.size();
        for (const int answer : {1, 2}) {
            for (size_t at = 0; at < events; ++at) {
                PutBack(damaged);
                recorder.seen.clear();
                size_t count = 0;
                recorder.answer = [&](const knCkRbldEvent&) { return count++ == at ? answer : 0; };
                const bool done = RunFix();
                recorder.answer = [](const knCkRbldEvent&) { return 0; };
                EXPECT_EQ(Ends(), 1) << answer << " at " << at;
                if (Contents(kPath) != damaged) {
                    EXPECT_TRUE(done) << answer << " at " << at;
                    EXPECT_EQ(ReadRecords(), fixed) << answer << " at " << at;
                }
                for (const std::string& left : WorkFiles())
                    EXPECT_TRUE(done && Named(left)) << left << ": " << answer << " at " << at;
                const File own(kPath, GENERIC_READ | GENERIC_WRITE, 0);
                EXPECT_TRUE(bool(own)) << answer << " at " << at;
            }
        }
    }
}

// The values of a rejected record as its listing shows them.
TEST_F(FixRepairs, ListsRejectedValuesAsStored)
{
    const knioGuard guard;
    knFileCkRbld structure(sink, kPath, {});
    const std::string longText(120, 'x');
    struct Case {
        short type;
        short decimals;
        double stored;
        const char* text;
        const char* shown;
    };
    for (const Case& test :
         {Case{FieldType::Numeric, 2, 0, nullptr, ".00"}, Case{FieldType::Numeric, 2, 5, nullptr, ".05"},
          Case{FieldType::Numeric, 2, 1000000, nullptr, "10,000.00"},
          Case{FieldType::Numeric, 0, -1000000, nullptr, "-1,000,000"},
          Case{FieldType::Numeric, 0, 2e17, nullptr, "99999999999999999"},
          Case{FieldType::Numeric, 3, -1e17, nullptr, "-99999999999999999"},
          Case{FieldType::Alpha, 0, 0, longText.c_str(), nullptr}}) {
        xio_fld_def field{.type = test.type, .length = 120};
        field.decimals = test.decimals;
        field.long_text = test.text != nullptr;
        x_value_def value{.text = const_cast<char*>(test.text), .num = test.stored};
        structure.FormatValue(field, value, 0);
        EXPECT_STREQ(value.alpha, test.shown ? test.shown : longText.substr(0, kAlphaLength).c_str())
            << test.stored;
        EXPECT_EQ(value.text, nullptr);
    }
}

// The sweep: one byte of a small file changed at a time, then a check and a fix, held against a model of what
// the file held, by record type and stored key, with each record's fields, notes and links.
using Book = std::map<std::pair<short, std::string>, Row>;

Book ReadBook()
{
    Book book;
    const OpenFile file;
    knio_file_block* block = nullptr;
    knio_get_file(file, 1, 0, &block);
    for (short type = kCustomer; type <= kInvoice; ++type)
        for (short status = knio_rd_first(file, type, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, type, kPrimaryKey, kNoLock)) {
            Row row = Fields(file, OwnerKind::Record, type);
            file.AddNotesAndLinks(type, row);
            book[{type, knio_build_record_key(block, type)}] = std::move(row);
        }
    return book;
}

// The records that have an entry, or a note or links, in the block at `offset` of the image.
std::set<std::pair<short, std::string>> RecordsInBlock(std::string image, size_t offset)
{
    std::set<std::pair<short, std::string>> records;
    const size_t block = offset / recmgr::kBlockSize * recmgr::kBlockSize;
    if (block == 0)
        return records;
    ForEachLeafEntry(
        image,
        [&](const LeafEntry& entry) {
            if (entry.Index() >= 3 && entry.Index() <= 2 + kInvoice)
                records.insert({short(entry.Index() - 2), entry.Key()});
            else if (entry.Index() == datafile::kAttachmentIndex && entry.Number() >= 1)
                records.insert(
                    {short(entry.Number() > 49 ? entry.Number() - 49 : entry.Number()), entry.Key()});
            return false;
        },
        block);
    return records;
}

// The records that have an entry, or a note or links, in the leaf at `offset` of the image or in the leaves
// beside it on its level.
std::set<std::pair<short, std::string>> RecordsAroundBlock(const std::string& image, size_t offset)
{
    const size_t block = offset / recmgr::kBlockSize * recmgr::kBlockSize;
    std::set<std::pair<short, std::string>> records = RecordsInBlock(image, block);
    for (const size_t link : {size_t(4), size_t(8)}) {
        int32_t sibling = -1;
        std::memcpy(&sibling, image.data() + block + link, sizeof sibling);
        if (sibling >= 0 && (size_t(sibling) + 2) * recmgr::kBlockSize <= image.size())
            records.merge(RecordsInBlock(image, (size_t(sibling) + 1) * recmgr::kBlockSize));
    }
    return records;
}

// The record that an entry belongs to, as its record or as its notes or links, and the entry's segment byte.
struct EntryOwner {
    std::pair<short, std::string> id;
    bool attached;
    uint8_t segment;
};

// The owner of the entry holding the byte at `offset` of the image; nothing for another entry.
std::optional<EntryOwner> OwnerOfEntryAt(std::string image, size_t offset)
{
    std::optional<EntryOwner> owner;
    const size_t block = offset / recmgr::kBlockSize * recmgr::kBlockSize;
    ForEachLeafEntry(
        image,
        [&](const LeafEntry& entry) {
            const size_t begins =
                block + size_t(entry.bytes - reinterpret_cast<uint8_t*>(image.data() + block));
            if (offset < begins || offset > begins + entry.bytes[0])
                return false;
            if (entry.Index() >= 3 && entry.Index() <= 2 + kInvoice)
                owner = {{short(entry.Index() - 2), entry.Key()}, false, entry.Segment()};
            else if (entry.Index() == datafile::kAttachmentIndex && entry.Number() >= 1)
                owner = {{short(entry.Number() > 49 ? entry.Number() - 49 : entry.Number()), entry.Key()},
                         true,
                         entry.Segment()};
            return true;
        },
        block);
    return owner;
}

// A record whose own code changed, its key copy sound, goes under the key its fields make, and keeps the
// notes filed under its key copy: nobody else's are there, and it is the only record of that key. When its
// fields make another's key, it is the damaged one, and pushes nothing out.
TEST_F(FixRepairs, ARecordWhoseOwnCodeChangedKeepsItsNotes)
{
    OwnRemarks(30);
    {
        // One whose key copy reads another's code has notes of its own or none: never those filed under the
        // code it reads.
        const std::string plain = Contents(kPath);
        ASSERT_TRUE(ChangeKeyCopy(datafile::Definitions::RecordIndex(kCustomer), "C0005", 0, 4, "2"));
        ASSERT_TRUE(RunFix()) << Dump();
        const Book after = ReadBook();
        for (const auto& [id, row] : after) {
            for (const char* attached : {"(notes)", "(links)"}) {
                if (id.first == kCustomer && row.at("CODE") != "C0002" && row.contains(attached)) {
                    EXPECT_EQ(row.at(attached), "") << id.second << attached;
                }
            }
        }
        PutBack(plain);
    }
    // Its code made one that is free, or another's, which comes after it or before: that one keeps its key,
    // whole, and the damaged one goes to the rejects, named, with its notes.
    const struct {
        const char* damaged;
        size_t place;
        char byte;
        const char* becomes; // none: it goes
    } cases[] = {{"C0005", 2, '9', "C0905"}, {"C0002", 4, '5', nullptr}, {"C0005", 4, '2', nullptr}};
    OwnNotes();
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    for (const auto& [damaged, place, byte, becomes] : cases) {
        SCOPED_TRACE(Format("%s with %c at %zu", damaged, byte, place));
        PutBack(sound);
        std::string image = Contents(kPath);
        ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Index() != datafile::Definitions::RecordIndex(kCustomer) ||
                !entry.Key().starts_with(damaged) || (entry.Segment() & 0x7f) != 0)
                return false;
            const std::string_view body(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
            const size_t code = body.find(damaged, 7 + entry.Key().size());
            if (code == body.npos)
                return false;
            entry.bytes[code + place] = static_cast<uint8_t>(byte);
            return true;
        }));
        PutFile(kPath, image);
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const Book after = ReadBook();
        const std::string notes = Format("Notes of %s", damaged);
        const auto withNotes = std::ranges::count_if(after, [&](const auto& record) {
            return record.second.contains("(notes)") && record.second.at("(notes)") == notes;
        });
        if (becomes) {
            const auto moved = std::ranges::find_if(after, [&](const auto& record) {
                return record.first.first == kCustomer && record.second.at("CODE") == becomes;
            });
            ASSERT_NE(moved, after.end()) << Dump();
            EXPECT_EQ(moved->second.contains("(notes)") ? moved->second.at("(notes)") : "", notes);
            EXPECT_EQ(withNotes, 1);
        } else {
            EXPECT_EQ(withNotes, 0);
            EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
                return line.find(damaged) != std::string::npos;
            })) << testing::PrintToString(lines);
        }
        for (const auto& [id, row] : before) {
            const char* code = id.first == kCustomer ? "CODE" : id.first == kExtras ? "XCODE" : "INVOICE";
            if (row.at(code) == damaged)
                continue;
            ASSERT_TRUE(after.contains(id)) << id.second;
            EXPECT_EQ(after.at(id), row) << id.second;
        }
    }
}

// Changes the tax number stored in the record of customer `damaged` to that of customer `reads`. Answers
// whether there was one.
bool GiveTaxNumberOf(int damaged, int reads)
{
    std::string image = Contents(kPath);
    const auto bytesOf = [](int32_t number) {
        return std::string(reinterpret_cast<const char*>(&number), sizeof number);
    };
    const std::string code = Format("C%04d", damaged);
    const bool changed = ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::Definitions::RecordIndex(kCustomer) ||
            !entry.Key().starts_with(code) || (entry.Segment() & 0x7f) != 0)
            return false;
        const std::string_view body(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
        const size_t ssn = body.find(bytesOf(100000000 + damaged), 7 + entry.Key().size());
        if (ssn == body.npos)
            return false;
        std::ranges::copy(bytesOf(100000000 + reads), entry.bytes + ssn);
        return true;
    });
    PutFile(kPath, image);
    return changed;
}

// A record whose unique tax number was changed to read another's is the damaged one, whether the other comes
// after it or before: the other keeps its place, whole, and the damaged one goes to the rejects, named.
TEST_F(FixRepairs, ARecordWhoseTaxNumberReadsAnothersPushesNothingOut)
{
    OwnRemarks(30);
    OwnNotes();
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    for (const auto& [damaged, reads] : {std::pair{14, 18}, {18, 14}}) {
        const std::string code = Format("C%04d", damaged);
        SCOPED_TRACE(Format("%s reads as C%04d", code.c_str(), reads));
        PutBack(sound);
        ASSERT_TRUE(GiveTaxNumberOf(damaged, reads));
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const Book after = ReadBook();
        for (const auto& [id, row] : before) {
            if (id.first == kCustomer && row.at("CODE") == code) {
                EXPECT_FALSE(after.contains(id));
                continue;
            }
            ASSERT_TRUE(after.contains(id)) << id.second;
            EXPECT_EQ(after.at(id), row) << id.second;
        }
        EXPECT_EQ(after.size() + 1, before.size());
        for (const std::string& told : {code, std::string("Duplicate alternate key")})
            EXPECT_TRUE(std::ranges::any_of(
                lines, [&](const std::string& line) { return line.find(told) != std::string::npos; }))
                << told << testing::PrintToString(lines);
    }
}

// One read that fails anywhere in the fix of a file whose damage only the other records can tell, read again
// from the disk each time through a pool of three blocks: the fix fails with the file as it was, or gives
// what it gives without the fault. A failed read never tells that a key is free, that another record bears a
// value, or whose notes are filed under a key.
TEST_F(FixRepairs, AReadThatFailsOnceNeverDecidesWhoseARecordOrNoteIs)
{
    OwnRemarks(30);
    OwnNotes();
    const std::string sound = Contents(kPath);
    const struct {
        const char* what;
        std::function<bool()> damage;
    } cases[] = {
        {"a key copy reads another's code",
         [] { return ChangeKeyCopy(datafile::Definitions::RecordIndex(kCustomer), "C0005", 0, 4, "2"); }},
        {"a code made one that is free",
         [] {
             std::string image = Contents(kPath);
             const bool changed = ForEachLeafEntry(image, [&](const LeafEntry& entry) {
                 if (entry.Index() != datafile::Definitions::RecordIndex(kCustomer) ||
                     !entry.Key().starts_with("C0005") || (entry.Segment() & 0x7f) != 0)
                     return false;
                 const std::string_view body(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
                 const size_t code = body.find("C0005", 7 + entry.Key().size());
                 if (code == body.npos)
                     return false;
                 entry.bytes[code + 2] = '9';
                 return true;
             });
             PutFile(kPath, image);
             return changed;
         }},
        {"a tax number reads another's", [] { return GiveTaxNumberOf(14, 18); }},
    };
    constexpr int kUsualPool = 50;
    ASSERT_EQ(ixf_set_num_buffers(3), recmgr::kOk);
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        PutBack(sound);
        ASSERT_TRUE(damage());
        const std::string damaged = Contents(kPath);
        const std::vector<std::string> listing = FolderListing();
        ASSERT_TRUE(RunFix()) << Dump();
        const Book fixed = ReadBook();
        const std::vector<std::string> left = LeftBehind();
        const auto rejected =
            left.empty() ? std::map<std::string, std::string>() : EntriesOf(left[0].c_str());
        int failed = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            PutBack(damaged);
            recorder.seen.clear();
            const auto [done, struck] = UnderFault(
                DiskOperation::Read, n, FaultEffect::FailOnce, [&] { return RunFix(); }, ERROR_CRC);
            if (done) {
                ASSERT_TRUE(ReadBook() == fixed) << Dump();
                ASSERT_EQ(LeftBehind(), left);
                if (!left.empty()) {
                    ASSERT_EQ(EntriesOf(left[0].c_str()), rejected) << Dump();
                }
            } else {
                ++failed;
                ASSERT_EQ(FolderListing(), listing) << Dump();
                ASSERT_TRUE(Contents(kPath) == damaged);
            }
            if (!struck)
                break;
        }
        EXPECT_GT(failed, 0);
    }
    ASSERT_EQ(ixf_set_num_buffers(kUsualPool), recmgr::kOk);
}

// A record of one segment whose key copy lost its end mark is read with its key running on into its data,
// and one whose key copy ends early with its data beginning with the rest of its key: either comes back
// whole, with its own notes and links. The report tells that its key was made again, or that the key copy
// is one its fields do not make, listing them.
TEST_F(FixRepairs, ARecordWhoseKeyRunsOnIntoItsDataComesBackWhole)
{
    OwnRemarks(30);
    SomeOwnNotesAndLinks();
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    constexpr const char* kRemade = "Recreating corrupt key from key fields";
    constexpr const char* kNotMade = "Fields did not compose to old key";
    for (const auto& [type, begins, at, byte, tells] :
         {std::tuple{kInvoice, "00000012", size_t(8), 'X', kRemade},
          {kCustomer, "C0002", size_t(10), '\x01', kRemade},
          {kCustomer, "C0004", size_t(10), '\xff', kRemade},
          {kCustomer, "C0005", size_t(3), '\0', kNotMade},
          {kCustomer, "C0009", size_t(7), '\0', kNotMade},
          {kCustomer, "C0007", size_t(0), '\0', kNotMade},
          {kInvoice, "00000012", size_t(6), '\0', kNotMade}}) {
        SCOPED_TRACE(Format("%s with %d at %zu", begins, static_cast<uint8_t>(byte), at));
        PutBack(sound);
        ASSERT_TRUE(ChangeKeyCopy(datafile::Definitions::RecordIndex(type), begins, 0, at, {&byte, 1}));
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        EXPECT_TRUE(ReadBook() == before);
        EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(tells)));
        EXPECT_THAT(lines,
                    testing::Not(testing::Contains(testing::HasSubstr("Decompressing record failed"))));
    }
}

// A record of one segment whose stored bytes hold no zero, as a custom-fields record whose code fills its
// field, and whose key copy lost its end mark, or had a byte changed into one: its key runs on to the end of
// its entry, or its entry holds more bytes than a record of its type. It comes back whole, or the report
// names it with its fields; every other record comes back whole. C00010's record has no customer: it goes
// to the rejects file with its fields listed.
TEST_F(FixRepairs, ARecordWithoutAZeroWhoseKeyLostItsEndIsNotLostUnnamed)
{
    DeleteFile(kPath);
    {
        DataFile file = DataFile::Create(kPath, "TSK");
        xio_start_writes(file);
        for (int number = 1; number <= 10; ++number) {
            const std::string code = Format("C%05d", number);
            if (number < 10) {
                ASSERT_EQ(file.Add(kCustomer, {{"CODE", code},
                                               {"BRANCH", "-1"},
                                               {"NAME", "Customer"},
                                               {"SSN", std::to_string(100000000 + number)},
                                               {"SIZE", "1"},
                                               {"REGION", "1"}}),
                          Status::Ok);
            }
            ASSERT_EQ(file.Add(kExtras, {{"XCODE", code}, {"XBRANCH", "-1"}, {"XTEXT", "x" + code}}),
                      Status::Ok);
        }
        ASSERT_EQ(xio_end_writes(file), Status::Ok);
    }
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    for (const auto& [code, at, byte, back] : {std::tuple{"C00005", size_t(10), '7', false},
                                               {"C00005", size_t(10), '\x01', false},
                                               {"C00005", size_t(10), '\xff', false},
                                               {"C00005", size_t(0), '\0', true},
                                               {"C00005", size_t(3), '\0', true},
                                               {"C00010", size_t(0), '\0', false}}) {
        SCOPED_TRACE(Format("%s: %d at %zu", code, static_cast<uint8_t>(byte), at));
        PutBack(sound);
        ASSERT_TRUE(
            ChangeKeyCopy(datafile::Definitions::RecordIndex(kExtras), code, 0, at, std::string(1, byte)));
        const auto [fixed, lines] = RunFixReported();
        ASSERT_TRUE(fixed) << Dump();
        const Book after = ReadBook();
        for (const auto& [id, row] : before) {
            const bool orphan = id.first == kExtras && row.at("XCODE") == "C00010";
            if (after.contains(id)) {
                EXPECT_TRUE(after.at(id) == row) << id.second;
                EXPECT_FALSE(orphan);
                continue;
            }
            EXPECT_TRUE(orphan || (!back && id.first == kExtras && row.at("XCODE") == code))
                << "lost " << id.second;
            // The listing of its fields names it, whatever its key copy reads.
            EXPECT_THAT(lines, testing::Contains(testing::AllOf(testing::HasSubstr(row.at("XCODE")),
                                                                testing::HasSubstr(row.at("XTEXT")))))
                << "lost unnamed " << id.second;
        }
    }
}

// A record of one segment whose key copy lost its end mark, where its stored bytes read from two places on
// expand to fields that make the key before each: its name holds bytes that read as a packed record whose
// code is the key copy, the changed mark and the record's first bytes. Neither place is taken on a guess: the
// record goes to the rejects file as stored, named by its key copy, and the others stay whole.
TEST_F(FixRepairs, ARecordWhoseKeyEndFitsTwoPlacesIsNotRekeyedOnAGuess)
{
    constexpr char kCustomers[] = R"(C:\books.exc)";
    InstallBuiltDictionary("customers");
    {
        const DataFile file = DataFile::Create(kCustomers, "customers");
        for (const auto& [code, name] : {std::pair{"AA", "Customer AA"},
                                         {"AB", "\x07"
                                                "ABX\x02"
                                                "AB\x06"},
                                         {"AC", "Customer AC"}})
            ASSERT_EQ(file.Add(kCustomer, {{"CODE", code}, {"NAME", name}}), Status::Ok);
    }
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    std::string image = Contents(kCustomers);
    std::string stored; // the key copy with its changed end mark, and the record's bytes
    ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != index || entry.Key() != "AB")
            return false;
        entry.bytes[7 + 2] = 'X';
        stored.assign(reinterpret_cast<const char*>(entry.bytes + 7), entry.bytes[0] - 6u);
        return true;
    }));
    PutFile(kCustomers, image);
    const auto [fixed, lines] = RunFixReported(DictionaryFile("customers"), kCustomers);
    ASSERT_TRUE(fixed) << Dump();
    EXPECT_THAT(lines, testing::Contains("     Record deleted. Key and key field are both bad."));
    EXPECT_THAT(lines, testing::Contains(testing::StartsWith("  Code: ABX")));

    std::vector<std::string> customers;
    {
        const OpenFile file(kCustomers);
        for (short status = knio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = knio_rd_next(file, kCustomer, kPrimaryKey, kNoLock)) {
            const Row row = Fields(file, OwnerKind::Record, kCustomer);
            customers.push_back(row.at("CODE") + " " + row.at("NAME"));
        }
    }
    EXPECT_EQ(customers, (std::vector<std::string>{"AA Customer AA", "AC Customer AC"}));
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(left[0])));
    ixf_control_block cb{};
    ASSERT_EQ(ixf_open_unchecked(&cb, left[0].c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    char data[256];
    ASSERT_EQ(ixf_first(&cb, index, data, sizeof data), recmgr::kOk);
    const std::string key = cb.cursors[index].KeyText();
    EXPECT_EQ(key + '\0' + std::string(data, size_t(cb.length)), stored + '\0');
    knio_close_engine(&cb);
}

// Changes byte `at` of the notes (1) or the links (50) of the customer whose key begins so: of the key copy
// of its entry, or of its text where `inText`. Answers whether there was one.
bool ChangeAttachment(std::string_view code, int32_t number, size_t at, char byte, bool inText = false)
{
    std::string image = Contents(kPath);
    const bool changed = ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::kAttachmentIndex || !entry.Key().starts_with(code) ||
            entry.Number() != number)
            return false;
        entry.bytes[7 + at + (inText ? entry.Key().size() + 1 : 0)] = static_cast<uint8_t>(byte);
        return true;
    });
    PutFile(kPath, image);
    return changed;
}

// Gives the customer notes whose entry, its key copy and all, is of that length in its one segment: "Long
// notes of" its code, and dots. Answers whether it is.
bool GiveNotesEntryOf(const std::string& code, size_t length)
{
    ChangeEachCustomer([&](short file, const std::string& each) {
        if (each != code)
            return;
        std::string text = "Long notes of " + code;
        text.resize(length - code.size() - 6, '.');
        PutNotes(file, kCustomer, text);
    });
    std::string image = Contents(kPath);
    return ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        return entry.Index() == datafile::kAttachmentIndex && entry.Key().starts_with(code) &&
               entry.Segment() == 0x80 && entry.bytes[0] + 1u == 7u + length;
    });
}

// How many of the report's lines hold the text.
long LinesWith(const std::vector<std::string>& lines, const std::string& text)
{
    return std::ranges::count_if(lines,
                                 [&](const std::string& line) { return line.find(text) != line.npos; });
}

// Every note and list of links of a rejects file, each as its key and all of its text that can be read.
std::vector<std::string> AttachmentsIn(const std::string& rejects)
{
    EngineFile file(rejects.c_str());
    ixf_control_block* cb = file.Block();
    std::vector<char> data(1 << 16);
    std::vector<std::string> attachments;
    for (int result = ixf_first(cb, datafile::kAttachmentIndex, data.data(), int(data.size()));
         result >= 0 || result == recmgr::kSegmentsOutOfSequence;
         result = ixf_next(cb, datafile::kAttachmentIndex, data.data(), int(data.size())))
        attachments.push_back(cb->cursors[datafile::kAttachmentIndex].KeyText() +
                              std::string(data.data(), size_t(cb->length)));
    return attachments;
}

// Every record of `before` but the owners' is in the file as it was.
void ExpectOthersAsBefore(const Book& before, const Book& after, const std::vector<std::string>& owners)
{
    for (const auto& [id, row] : before) {
        const char* code = id.first == kCustomer ? "CODE" : id.first == kExtras ? "XCODE" : "INVOICE";
        if (std::ranges::find(owners, row.at(code)) == owners.end()) {
            EXPECT_EQ(after.contains(id) ? after.at(id) : Row{}, row) << id.second;
        }
    }
}

// A leaf of those entries, linked to nothing, after the image's last block: a stale copy of a record's
// entries, which a salvage finds beside the record's own.
void AppendStaleLeaf(std::string& image, const std::vector<std::string>& entries)
{
    constexpr int16_t kEntryArea = 1006;
    std::string block(recmgr::kBlockSize, '\0');
    const auto put = [&](size_t at, auto value) { std::memcpy(block.data() + at, &value, sizeof value); };
    std::string area;
    for (const std::string& entry : entries)
        area += entry;
    put(4, recmgr::kNoBlock);
    put(8, recmgr::kNoBlock);
    put(14, int16_t(entries.size()));
    put(16, int16_t(kEntryArea - area.size()));
    block.replace(18, area.size(), area);
    image += block;
}

// The bytes of every entry of the customer whose key begins so, segment by segment.
std::vector<std::string> EntriesOfCustomer(std::string image, const std::string& code)
{
    std::vector<std::string> entries;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() == datafile::Definitions::RecordIndex(kCustomer) && entry.Key().starts_with(code))
            entries.emplace_back(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
        return false;
    });
    return entries;
}

// A record as a rejects file lists it: its key and its data as a read of it gives them.
std::string StoredForm(const std::vector<std::string>& entries)
{
    if (entries.empty())
        return {};
    const std::string key = entries[0].substr(7, entries[0].find('\0', 7) - 7);
    std::string stored = key + "=0:";
    for (const std::string& entry : entries)
        stored += entry.substr(7 + key.size() + 1);
    return stored;
}

// The records of a type in a rejects file, each as its key and its data as stored, whatever number it is
// filed under.
std::multiset<std::string> RejectedRecords(const std::string& rejects, short type)
{
    std::multiset<std::string> records;
    const std::string index = std::to_string(datafile::Definitions::RecordIndex(type)) + " ";
    for (const auto& [name, data] : EntriesOf(rejects.c_str()))
        if (name.starts_with(index))
            records.insert(name.substr(index.size(), name.rfind(' ') - index.size()) + "=" + data);
    return records;
}

// A customer found twice: as it was, and with its tax number changed to read another's, in a stale leaf that
// holds all of one version. Each version stays whole, neither takes a segment of the other: the sound one
// comes back with its notes, and the changed one is kept in the rejects file, listed with its fields,
// whichever of the two is the stale one and however many segments each takes. Every other record comes back
// whole, and a second fix of the result goes through.
TEST_F(FixRepairs, ARecordFoundTwiceKeepsEachVersionWhole)
{
    OwnNotes();
    struct Version {
        std::string image;
        Book book;
    };
    // The customer's two versions, with remarks of that length: sound, and with the tax number changed.
    const std::string start = Contents(kPath);
    const auto versions = [&](size_t remarks) {
        PutBack(start);
        OwnRemarks([remarks](int number) { return number == 14 ? remarks : 30; });
        std::pair<Version, Version> both{{Contents(kPath), ReadBook()}, {}};
        EXPECT_TRUE(GiveTaxNumberOf(14, 18));
        both.second = {Contents(kPath), {}};
        return both;
    };
    const auto [long1, longChanged] = versions(500);
    const auto [short1, shortChanged] = versions(20);
    ASSERT_EQ(EntriesOfCustomer(long1.image, "C0014").size(), 3u);
    ASSERT_EQ(EntriesOfCustomer(short1.image, "C0014").size(), 1u);

    struct Case {
        const char* what;
        const Version& file;
        const Version& stale;
        const Version& sound;
        const Version& changed;
    };
    for (const auto& [what, file, stale, sound, changed] :
         {Case{"a stale copy of the sound one", shortChanged, short1, short1, shortChanged},
          {"a stale copy of the changed one", short1, shortChanged, short1, shortChanged},
          {"a stale copy of the sound one in three segments", longChanged, long1, long1, longChanged},
          {"a stale copy of the changed one in three segments", long1, longChanged, long1, longChanged},
          {"the sound one in one segment, stale", longChanged, short1, short1, longChanged},
          {"the changed one in one segment, stale", long1, shortChanged, long1, shortChanged},
          {"the stale sound one in three segments", shortChanged, long1, long1, shortChanged},
          {"the stale changed one in three segments", short1, longChanged, short1, longChanged}}) {
        SCOPED_TRACE(what);
        std::string damaged = file.image;
        AppendStaleLeaf(damaged, EntriesOfCustomer(stale.image, "C0014"));
        const std::optional<std::vector<std::string>> fixed = FixImage(damaged);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        const Book after = ReadBook();
        EXPECT_TRUE(after == sound.book);
        ExpectOthersAsBefore(sound.book, after, {});

        const std::vector<std::string> left = WorkFiles();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(RejectedRecords(left[0], kCustomer),
                  std::multiset<std::string>{StoredForm(EntriesOfCustomer(changed.image, "C0014"))});
        EXPECT_THAT(AttachmentsIn(left[0]), testing::IsEmpty());
        EXPECT_EQ(std::ranges::count(recorder.Kinds(), EventKind::RejectedFields), 1);
        EXPECT_GT(LinesWith(lines, "100-00-0018"), 0) << testing::PrintToString(lines);
        EXPECT_EQ(LinesWith(lines, "100-00-0014"), 0) << testing::PrintToString(lines);

        const auto rejected = EntriesOf(left[0].c_str());
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_TRUE(ReadBook() == after);
        EXPECT_EQ(WorkFiles(), left);
        EXPECT_EQ(EntriesOf(left[0].c_str()), rejected);
    }
}

// A customer in three segments found twice under its key, as it is and with a code and tax number that no
// other customer has, whichever of the two is the stale copy: each version comes back whole as a record of
// its own, the changed one under the code its fields make, and every other record as it was.
TEST_F(FixRepairs, ARecordFoundTwiceUnderOneKeyComesBackAsTwo)
{
    OwnRemarks([](int number) { return number == 14 ? 500 : 30; });
    OwnNotes();
    const Book before = ReadBook();
    const std::string sound = Contents(kPath);
    const auto bytesOf = [](int32_t number) {
        return std::string(reinterpret_cast<const char*>(&number), sizeof number);
    };
    const std::vector<std::string> own = EntriesOfCustomer(sound, "C0014");
    ASSERT_EQ(own.size(), 3u);
    // The stale one's code and tax number read ones that no other customer has.
    std::vector<std::string> stale = own;
    const size_t code = stale[0].find("C0014", 7 + 6);
    const size_t tax = stale[0].find(bytesOf(100000014), 7 + 6);
    ASSERT_NE(code, std::string::npos);
    ASSERT_NE(tax, std::string::npos);
    stale[0].replace(code, 5, "C0099");
    stale[0].replace(tax, 4, bytesOf(100000099));
    for (const bool staleIsChanged : {true, false}) {
        SCOPED_TRACE(staleIsChanged);
        std::string image = sound;
        if (!staleIsChanged) {
            // The one in the tree is the changed one, and the stale leaf holds the sound one.
            ForEachLeafEntry(image, [&](const LeafEntry& entry) {
                if (entry.Index() == datafile::Definitions::RecordIndex(kCustomer) &&
                    entry.Key().starts_with("C0014") && (entry.Segment() & 0x7f) == 0)
                    std::ranges::copy(stale[0], entry.bytes);
                return false;
            });
        }
        AppendStaleLeaf(image, staleIsChanged ? stale : own);
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        const Book after = ReadBook();
        ExpectOthersAsBefore(before, after, {});
        EXPECT_EQ(after.size(), before.size() + 1) << testing::PrintToString(lines);
    }
}

// A customer found twice, each version with another customer's tax number: the one that the salvage sets
// aside stays among the rejects, and the one that the record rebuild then drops for its tax number goes there
// beside it rather than onto it. Both are kept whole and listed, and every other record comes back as it was.
TEST_F(FixRepairs, ARecordDroppedWhereAVersionOfItIsKeptGoesBesideIt)
{
    OwnRemarks(30);
    OwnNotes();
    const Book before = ReadBook();
    const std::string sound = Contents(kPath);
    ASSERT_TRUE(GiveTaxNumberOf(14, 19));
    const std::vector<std::string> stale = EntriesOfCustomer(Contents(kPath), "C0014");
    PutBack(sound);
    ASSERT_TRUE(GiveTaxNumberOf(14, 18));
    const std::vector<std::string> own = EntriesOfCustomer(Contents(kPath), "C0014");
    ASSERT_EQ(stale.size(), 1u);
    ASSERT_EQ(own.size(), 1u);
    std::string image = Contents(kPath);
    AppendStaleLeaf(image, stale);
    PutBack(image);
    const auto [fixed, lines] = RunFixReported();
    ASSERT_TRUE(fixed) << Dump();
    ExpectOthersAsBefore(before, ReadBook(), {"C0014"});
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(RejectedRecords(left[0], kCustomer),
              (std::multiset<std::string>{StoredForm(own), StoredForm(stale)}))
        << testing::PrintToString(lines);
    EXPECT_GT(LinesWith(lines, "100-00-0018"), 0) << testing::PrintToString(lines);
    EXPECT_GT(LinesWith(lines, "100-00-0019"), 0) << testing::PrintToString(lines);
}

// A customer in three segments whose last lies in a leaf of its own, found again whole, with other remarks,
// in a stale leaf that lies between its two: the versions are found in another order for each segment, so
// that nothing tells which segment continues which. Neither version takes a segment of the other: the
// customer does not come back with a mix of the two, and what did not come back is named in the report.
TEST_F(FixRepairs, TheVersionsOfARecordOverTwoLeavesAreNeverMixed)
{
    OwnRemarks([](int number) { return number == 14 ? 500 : 30; });
    const auto customer14 = [](const Book& book) {
        for (const auto& [id, row] : book)
            if (const auto code = row.find("CODE"); code != row.end() && code->second == "C0014")
                return row;
        return Row{};
    };
    const Row own = customer14(ReadBook());
    const std::string sound = Contents(kPath);
    ChangeEachCustomer([](short file, const std::string& code) {
        if (code != "C0014")
            return;
        short remarks = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "REMARKS", &remarks), Status::Ok);
        std::string text;
        for (int line = 0; text.size() < 500; ++line)
            text += Format("%s other %d; ", code.c_str(), line);
        x_value_def value{.text = text.data()};
        ASSERT_EQ(knio_put_field(file, kCustomer, remarks, &value), Status::Ok);
    });
    const Row other = customer14(ReadBook());
    ASSERT_NE(own, other);
    const std::vector<std::string> stale = EntriesOfCustomer(Contents(kPath), "C0014");
    const std::vector<std::string> entries = EntriesOfCustomer(sound, "C0014");
    ASSERT_EQ(stale.size(), 3u);
    ASSERT_EQ(entries.size(), 3u);

    std::string image = sound;
    ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::Definitions::RecordIndex(kCustomer) ||
            !entry.Key().starts_with("C0014") || (entry.Segment() & 0x7f) != 2)
            return false;
        uint8_t* node = reinterpret_cast<uint8_t*>(image.data() + entry.block);
        const size_t start = size_t(entry.bytes - node);
        const size_t size = entry.bytes[0] + 1u;
        std::memmove(entry.bytes, entry.bytes + size, recmgr::kBlockSize - start - size);
        std::memset(node + recmgr::kBlockSize - size, 0, size);
        int16_t count = 0;
        int16_t free = 0;
        std::memcpy(&count, node + 14, sizeof count);
        std::memcpy(&free, node + 16, sizeof free);
        count = int16_t(count - 1);
        free = int16_t(free + size);
        std::memcpy(node + 14, &count, sizeof count);
        std::memcpy(node + 16, &free, sizeof free);
        return true;
    }));
    AppendStaleLeaf(image, stale);
    AppendStaleLeaf(image, {entries[2]});
    const std::optional<std::vector<std::string>> fixed = FixImage(image);
    ASSERT_TRUE(fixed);
    const std::vector<std::string>& lines = *fixed;
    const Row back = customer14(ReadBook());
    EXPECT_TRUE(back.empty() || back == own || back == other) << testing::PrintToString(back);
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    if (back.empty()) {
        EXPECT_GT(LinesWith(lines, "C0014"), 0) << testing::PrintToString(lines);
    }
    recorder.seen.clear();
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_TRUE(customer14(ReadBook()) == back);
}

// A note filed in the rejects file under a key and number where only what is left of a broken chain lies,
// its first segment lost, joins it: one whole record holds what was left and then the note, short or long,
// and neither is read with a segment of the other.
TEST_F(FixRepairs, ANoteFiledWhereOnlyWhatIsLeftOfAChainLiesJoinsIt)
{
    constexpr char kRejects[] = R"(C:\00000001)";
    const std::string key = "C0014";
    const auto text = [](char c) { return std::string(600, c); };
    {
        ixf_control_block cb{};
        ASSERT_EQ(ixf_create(&cb, kRejects, recmgr::kExclusive, recmgr::kMachineOrder, nullptr), recmgr::kOk);
        ASSERT_EQ(ixf_add_index(&cb, datafile::kAttachmentIndex, datafile::kAttachmentIndex), recmgr::kOk);
        const std::string old = text('o');
        ASSERT_EQ(
            ixf_add(&cb, datafile::kAttachmentIndex, key.c_str(), kCustomer, old.data(), int(old.size())),
            recmgr::kOk);
        ASSERT_EQ(ixf_close(&cb), recmgr::kOk);
    }
    // The first segment's key copy reads one that sorts before, so that the rest lack their start.
    std::string image = Contents(kRejects);
    ASSERT_TRUE(ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::kAttachmentIndex || entry.Segment() != 0)
            return false;
        entry.bytes[7 + key.size() - 1] = '3';
        return true;
    }));
    PutFile(kRejects, image);
    const auto remains = [&] {
        std::vector<std::string> entries;
        std::string image = Contents(kRejects);
        ForEachLeafEntry(image, [&](const LeafEntry& entry) {
            if (entry.Key() == key && entry.Number() == kCustomer)
                entries.emplace_back(reinterpret_cast<const char*>(entry.bytes), entry.bytes[0] + 1u);
            return false;
        });
        return entries;
    };
    const std::vector<std::string> before = remains();
    ASSERT_EQ(before.size(), 2u);
    std::string tail;
    for (const std::string& entry : before)
        tail += entry.substr(7 + key.size() + 1);

    for (const std::string& note : {std::string("Notes of C0014"), text('n')}) {
        SCOPED_TRACE(note.size());
        const std::string image = Contents(kRejects);
        {
            ixf_control_block cb{};
            ASSERT_EQ(ixf_open_unchecked(&cb, kRejects, recmgr::kExclusive, recmgr::kUpdateAccess),
                      recmgr::kOk);
            EXPECT_EQ(KeepAttachmentInRejects(&cb, key, kCustomer, note), recmgr::kOk);
            std::string data(1 << 16, '\0');
            EXPECT_EQ(ixf_find(&cb, datafile::kAttachmentIndex, key.c_str(), kCustomer, data.data(),
                               int(data.size())),
                      recmgr::kOk);
            EXPECT_EQ(data.substr(0, size_t(cb.length)), tail + "\r" + note);
            EXPECT_EQ(ixf_next(&cb, datafile::kAttachmentIndex, data.data(), int(data.size())),
                      recmgr::kNotFound);
            ASSERT_EQ(ixf_close(&cb), recmgr::kOk);
        }
        PutFile(kRejects, image);
    }
}

// Notes or links that go under no record of the fixed file are told once, with their owner's keys and all
// their text, so that they can be typed in again: those whose key copy names no customer, runs on into their
// text (notes then go to the rejects file under their owner's key) or ends early, and those of a record that
// stays in the rejects file because it could not be read whole. Those that go with a record are not told
// again: kept with it in the rejects file, where the record is listed, or carried and told as cut.
TEST_F(FixRepairs, NotesThatGoUnderNoRecordAreTold)
{
    OwnRemarks(700);
    SomeOwnNotesAndLinks();
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    const struct {
        const char* what;
        std::function<bool()> damage;
        const char* owner; // the customer whose notes or links are no longer with it in the fixed file
        long notes;        // the notes and the links told as under no record
        long links;
        std::vector<std::string> told; // each in the report once
        std::vector<std::string> kept; // nowhere in it
        const char* aside = nullptr;   // a text that the rejects file keeps once, with the key it is under
    } cases[] = {
        {"notes under a code that no customer has",
         [] { return ChangeAttachment("C0007", kCustomer, 5, 'X'); },
         "C0007",
         1,
         0,
         {"...Potential problems found in Record Type: notes for customer.......",
          "   This note is not attached to a record:", "Code: C0007X", "...notes are:", "Notes of C0007"},
         {},
         "Notes of C0007"},
        {"links under a code that no customer has",
         [] { return ChangeAttachment("C0008", kCustomer + datafile::kLinksNumberOffset, 5, 'X'); },
         "C0008",
         0,
         1,
         {"...Potential problems found in Record Type: attachment for customer.......",
          "   This attachment is not attached to a record:", "Code: C0008X",
          "...attachment is:", R"(C:\C0008.txt)"},
         {"Notes of C0008"},
         R"(C:\C0008.txt)"},
        {"links whose key copy lost its end mark, and so runs on into their text",
         [] { return ChangeAttachment("C0008", kCustomer + datafile::kLinksNumberOffset, 10, 'X'); },
         "C0008",
         0,
         1,
         {"Code: C0008", R"(C:\C0008.txt)"},
         {},
         R"(C:\C0008.txt)"},
        {"notes that fill their segment, whose key copy lost its end mark and so runs on past the longest "
         "key",
         [] {
             return GiveNotesEntryOf("C0011", recmgr::kSegmentRoom) &&
                    ChangeAttachment("C0011", kCustomer, 10, 'X');
         },
         "C0011",
         0,
         0,
         {"Code         C0011", "XLong notes of"},
         {},
         "Long notes of C0011"},
        {"notes whose key copy lost its end mark and so runs on past the longest owner's key",
         [] { return GiveNotesEntryOf("C0013", 150) && ChangeAttachment("C0013", kCustomer, 10, 'X'); },
         "C0013",
         0,
         0,
         {"Code         C0013", "XLong notes of"},
         {},
         "Long notes of C0013"},
        {"notes whose key copy ends early, before the rest of the key and the text",
         [] { return ChangeAttachment("C0007", kCustomer, 4, '\0'); },
         "C0007",
         1,
         0,
         {"Code: C000,", "Notes of C0007"},
         {},
         "Notes of C0007"},
        {"the notes of a record whose chain broke",
         [] { return !BreakChain(datafile::Definitions::RecordIndex(kCustomer), "C0005").empty(); },
         "C0005",
         1,
         0,
         {"Notes of C0005", "   This note is not attached to a record:"},
         {},
         "Notes of C0005"},
        {"the notes and links of a record kept in the rejects file",
         [] { return GiveTaxNumberOf(14, 18); },
         "C0014",
         0,
         0,
         {"Duplicate alternate key"},
         {"Notes of C0014", R"(C:\C0014.txt)", "is not attached to a record"},
         "Notes of C0014"},
        {"notes cut at a control character",
         [] { return ChangeAttachment("C0010", kCustomer, 2, '\x01', true); },
         "C0010",
         0,
         0,
         {"No#error#es of C0010"},
         {"is not attached to a record"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = FixDamaged(sound, c.damage);
        if (!lines)
            continue;
        EXPECT_EQ(CountKind(Phase::RecordRebuild, EventKind::NoteUnattached), c.notes) << Dump();
        EXPECT_EQ(CountKind(Phase::RecordRebuild, EventKind::AttachmentUnattached), c.links);
        for (const std::string& text : c.told)
            EXPECT_EQ(LinesWith(*lines, text), 1) << text << "\n" << testing::PrintToString(*lines);
        for (const std::string& text : c.kept)
            EXPECT_EQ(LinesWith(*lines, text), 0) << text << "\n" << testing::PrintToString(*lines);
        for (const char* line : {"Record rebuild completed successfully.", "Fixing file completed."})
            EXPECT_EQ(LinesWith(*lines, line), 1) << line;
        // What the new file lacks stays as stored in the rejects file, which the report names.
        const std::vector<std::string> left = WorkFiles();
        ASSERT_EQ(left.size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(
                LinesWith(*lines, "Records, notes or links that could not be saved are kept in " + left[0]),
                1);
            const std::vector<std::string> kept = AttachmentsIn(left[0]);
            EXPECT_EQ(std::ranges::count_if(
                          kept, [&](const std::string& one) { return one.find(c.aside) != one.npos; }),
                      1)
                << c.aside;
        }
        ExpectOthersAsBefore(before, ReadBook(), {c.owner});
    }
}

// Gives the notes, or the links, of the customer whose key begins so another number in each of their
// segments. Answers whether they had any.
bool RenumberAttachment(std::string_view code, int32_t number, int32_t reads)
{
    std::string image = Contents(kPath);
    bool changed = false;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() == datafile::kAttachmentIndex && entry.Key().starts_with(code) &&
            entry.Number() == number) {
            std::memcpy(entry.bytes + 3, &reads, sizeof reads);
            changed = true;
        }
        return false;
    });
    PutFile(kPath, image);
    return changed;
}

// Takes the last-segment mark off the notes, or the links, of the customer whose key begins so: their chain
// of segments then has no end. Answers whether they had any.
bool EndlessAttachment(std::string_view code, int32_t number)
{
    std::string image = Contents(kPath);
    const bool changed = ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::kAttachmentIndex || !entry.Key().starts_with(code) ||
            entry.Number() != number || !(entry.Segment() & 0x80))
            return false;
        entry.bytes[2] &= 0x7f;
        return true;
    });
    PutFile(kPath, image);
    return changed;
}

// Every note and list of links that the fix leaves in the rejects file is listed with all of it that can be
// read, and is kept there: one whose chain of segments broke, another's that the salvage set aside under that
// same key, or under the key of a record that goes there later, and one whose number names no record type.
// Every other record is as it was.
TEST_F(FixRepairs, EveryRejectedNoteIsListedWithItsText)
{
    SomeOwnNotesAndLinks();
    std::string longNote;
    for (int line = 0; longNote.size() < 700; ++line)
        longNote += Format("note %d of C0010; ", line);
    ChangeEachCustomer([&](short file, const std::string& code) {
        if (code != "C0010")
            return;
        PutNotes(file, kCustomer, longNote);
    });
    ASSERT_GT(Segments(datafile::kAttachmentIndex, "C0010"), 2);
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    // Its first and its last piece, each within a line of the listing.
    const std::string firstPart = longNote.substr(0, longNote.find(';'));
    const std::string lastPart = longNote.substr(longNote.rfind("note "), firstPart.size() + 1);
    constexpr int32_t kLinks = kCustomer + datafile::kLinksNumberOffset;
    const struct {
        const char* what;
        std::function<bool()> damage;
        std::vector<std::string> owners; // whose notes or links are no longer with them
        std::vector<std::string> told;   // each in the report
        std::vector<std::string> aside;  // each kept in the rejects file
    } cases[] = {
        {"notes whose chain broke",
         [] { return EndlessAttachment("C0010", kCustomer); },
         {"C0010"},
         {"Code         C0010", firstPart, lastPart},
         {firstPart, lastPart}},
        {"notes whose chain broke, and another's whose key copy reads theirs",
         [] {
             return EndlessAttachment("C0010", kCustomer) &&
                    ChangeKeyCopy(datafile::kAttachmentIndex, "C0011", 0, 0, "C0010 1000");
         },
         {"C0010", "C0011"},
         {firstPart, lastPart, "Notes of C0011"},
         {firstPart, lastPart, "Notes of C0011"}},
        {"links whose chain broke, and another's whose key copy reads theirs",
         [] {
             return EndlessAttachment("C0010", kLinks) &&
                    ChangeKeyCopy(datafile::kAttachmentIndex, "C0012", 0, 0, "C0010 1000");
         },
         // Order cannot tell the changed entry from C0011's notes beside it, which are set aside and listed.
         {"C0010", "C0012", "C0011"},
         {R"(C:\C0010.txt)", R"(C:\C0012.txt)", "Notes of C0011"},
         {R"(C:\C0010.txt)", R"(C:\C0012.txt)"}},
        {"notes set aside under the key of a record that the rebuild keeps in the rejects file",
         [] {
             return ChangeKeyCopy(datafile::kAttachmentIndex, "C0011", 0, 0, "C0010 1000") &&
                    GiveTaxNumberOf(10, 18);
         },
         {"C0010", "C0011"},
         // C0010's own notes go there with it, as its record is listed.
         {"Notes of C0011", "Duplicate alternate key"},
         {firstPart, lastPart, "Notes of C0011"}},
        {"notes whose chain broke, of a number that names no record type",
         [] { return RenumberAttachment("C0010", kCustomer, 47) && EndlessAttachment("C0010", 47); },
         {"C0010"},
         {"notes for unknown record type", "corrupt record number", firstPart, lastPart},
         {firstPart, lastPart}},
        {"links whose chain broke, of a number that names no record type",
         [] { return RenumberAttachment("C0010", kLinks, 99) && EndlessAttachment("C0010", 99); },
         {"C0010"},
         {"attachment for unknown record type", "corrupt record number", R"(C:\C0010.txt)"},
         {R"(C:\C0010.txt)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = FixDamaged(sound, c.damage);
        if (!lines)
            continue;
        for (const std::string& text : c.told)
            EXPECT_GE(LinesWith(*lines, text), 1) << text << "\n" << testing::PrintToString(*lines);
        const std::vector<std::string> left = WorkFiles();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(LinesWith(*lines, "Records, notes or links that could not be saved are kept in " + left[0]),
                  1);
        const std::vector<std::string> kept = AttachmentsIn(left[0]);
        for (const std::string& text : c.aside)
            EXPECT_TRUE(
                std::ranges::any_of(kept, [&](const std::string& one) { return one.find(text) != one.npos; }))
                << text << " is not in the rejects file:\n"
                << testing::PrintToString(kept);
        ExpectOthersAsBefore(before, ReadBook(), c.owners);
    }
}

// The entries of a leaf of notes and links in the image, by their offsets, and its head.
struct NotesLeaf {
    size_t block = 0;
    std::vector<size_t> starts; // and the end of the used part
    int Count() const { return int(starts.size()) - 1; }
};

std::vector<NotesLeaf> NotesLeaves(std::string image)
{
    std::vector<NotesLeaf> leaves;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.Index() != datafile::kAttachmentIndex)
            return false;
        if (leaves.empty() || leaves.back().block != entry.block)
            leaves.push_back({entry.block, {}});
        const size_t at = size_t(entry.bytes - reinterpret_cast<uint8_t*>(image.data()));
        leaves.back().starts.push_back(at);
        return false;
    });
    for (NotesLeaf& leaf : leaves)
        leaf.starts.push_back(leaf.starts.back() + uint8_t(image[leaf.starts.back()]) + 1);
    return leaves;
}

// A changed length byte of a leaf's last entry, a list of links, and two changed bytes in a leaf of notes
// and links (its count, one more or less, and an entry's length or index byte, or both of these in one entry;
// or its free space a few bytes off and an entry's length, where the zero that ends the last list of links
// makes the free space one more agree with the zeros after the used part) cut no sound note and hand none to
// another: every customer keeps its fields, and its notes and links, or the report holds what it lost. The
// notes before the last entry hold bytes that read as an entry which runs to the end of the used part, a mend
// that the changed length would also allow.
TEST_F(FixRepairs, ChangedBytesInALeafOfNotesCostNoNoteUntold)
{
    SomeOwnNotesAndLinks();
    // A leaf whose last entry is a customer's links, after its notes.
    const auto lastLinks = [](const std::string& image) -> std::optional<NotesLeaf> {
        for (const NotesLeaf& leaf : NotesLeaves(image)) {
            const auto number = [&](int slot) { return uint8_t(image[leaf.starts[size_t(slot)] + 3]); };
            if (leaf.Count() >= 6 && number(leaf.Count() - 1) == kCustomer + datafile::kLinksNumberOffset &&
                number(leaf.Count() - 2) == kCustomer)
                return leaf;
        }
        return std::nullopt;
    };
    std::optional<NotesLeaf> leaf = lastLinks(Contents(kPath));
    ASSERT_TRUE(leaf);
    const std::string code = Contents(kPath).substr(leaf->starts[size_t(leaf->Count() - 2)] + 7, 5);
    const auto giveNotes = [&](const std::string& text) {
        ChangeEachCustomer([&](short file, const std::string& each) {
            if (each != code)
                return;
            PutNotes(file, kCustomer, text);
        });
        leaf = lastLinks(Contents(kPath));
        ASSERT_TRUE(leaf);
        ASSERT_EQ(Contents(kPath).substr(leaf->starts[size_t(leaf->Count() - 2)] + 7, 5), code);
    };
    // Its notes, longer, then of the same length with "A4x note..." where a 66-byte entry would end the
    // used part.
    std::string text = Format("Notes of %s; ", code.c_str());
    text.resize(80, 'z');
    ASSERT_NO_FATAL_FAILURE(giveNotes(text));
    const size_t notesAt = leaf->starts[size_t(leaf->Count() - 2)];
    const size_t textAt = notesAt + 7 + strlen(Contents(kPath).c_str() + notesAt + 7) + 1;
    const size_t garbageAt = leaf->starts.back() - 66;
    ASSERT_GT(garbageAt, textAt + 20);
    ASSERT_LT(garbageAt + 12,
              leaf->starts.back() - (leaf->starts.back() - leaf->starts[size_t(leaf->Count() - 1)]));
    text.replace(garbageAt - textAt, 12, "A4x note 10;");
    ASSERT_NO_FATAL_FAILURE(giveNotes(text));
    ASSERT_EQ(Contents(kPath).substr(garbageAt, 12), "A4x note 10;");
    const std::string sound = Contents(kPath);
    const Book before = ReadBook();
    const int last = leaf->Count() - 1;
    const int middle = leaf->Count() / 2;
    const struct {
        const char* what;
        int slot;          // whose bytes change
        int length;        // added to its length byte
        uint8_t index = 0; // xor its index byte
        int16_t by = 0;    // added to the leaf's count
        int16_t free = 0;  // added to its free space
    } cases[] = {
        {"the last entry's length one less", last, -1},
        {"the last entry's length one more", last, 1},
        {"the last entry's length past the end of the leaf", last, 0x70},
        {"the length and the index byte of the last entry", last, -1, 0xf3},
        {"the length of the notes whose bytes read as an entry", last - 1, 1},
        {"the count one less and a length whose run reads on in step", 4, -3, 0, -1},
        {"the count one less and the last entry's length", last, 7, 0, -1},
        {"the count one less and the last entry's index byte", last, 0, 0xf3, -1},
        {"the count one more and the first entry's length", 0, 7, 0, 1},
        {"the count one more and a length amid the leaf", middle, -1, 0, 1},
        {"the count one less and the first entry's length", 0, 3, 0, -1},
        {"the count one less and a length amid the leaf", middle, -2, 0, -1},
        {"the count one less and an index byte amid the leaf", middle, 0, 0xf3, -1},
        {"the count one less and the second entry's index byte", 1, 0, 0xf3, -1},
        {"the length and the index byte of one entry", middle, 5, 0xf3},
        {"the length and the index byte of the first entry", 0, -3, 0xf3},
        {"the free space one more and the first entry's length", 0, 2, 0, 0, 1},
        {"the free space one more and a length amid the leaf", middle, -5, 0, 0, 1},
        {"the free space one less and a length near the end", last - 4, -8, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string image = sound;
        uint8_t* entry = reinterpret_cast<uint8_t*>(image.data() + leaf->starts[size_t(c.slot)]);
        entry[0] = uint8_t(entry[0] + c.length);
        entry[1] ^= c.index;
        int16_t count = 0;
        std::memcpy(&count, image.data() + leaf->block + 14, sizeof count);
        count = int16_t(count + c.by);
        std::memcpy(image.data() + leaf->block + 14, &count, sizeof count);
        int16_t free = 0;
        std::memcpy(&free, image.data() + leaf->block + 16, sizeof free);
        free = int16_t(free + c.free);
        std::memcpy(image.data() + leaf->block + 16, &free, sizeof free);
        const std::optional<std::vector<std::string>> fixed = FixImage(image);
        ASSERT_TRUE(fixed);
        const std::vector<std::string>& lines = *fixed;
        const Book after = ReadBook();
        for (const auto& [id, row] : before) {
            ASSERT_TRUE(after.contains(id)) << id.second;
            Row is = after.at(id);
            for (const char* kind : {"(notes)", "(links)"}) {
                if (is.contains(kind) && (!row.contains(kind) || is.at(kind) != row.at(kind)))
                    ADD_FAILURE() << id.second << " " << kind << " reads " << is.at(kind);
                if (row.contains(kind) && !is.contains(kind)) {
                    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(row.at(kind).substr(0, 40))))
                        << id.second << " " << kind << " lost untold";
                }
                is[kind] = row.contains(kind) ? row.at(kind) : "";
                if (!row.contains(kind))
                    is.erase(kind);
            }
            EXPECT_EQ(is, row) << id.second;
        }
    }
}

class FixSweep : public FixRepairs {
protected:
    // Customers with notes, links, both and neither, in one to four segments; every fourth customer in one
    // segment, where the key copy of its header is its only one, beside others in several. Their codes have
    // gaps: each ends in 5, so that its last digit made another reads a code that falls between it and its
    // neighbour's, which nobody has, and the digit before it another customer's.
    static constexpr char kCodes[] = "C%03d5";

    FixSweep() : FixRepairs(kCodes)
    {
        SomeOwnNotesAndLinks([](int number) { return 1 + number % 4; },
                             [](int number) { return 1 + number / 2 % 3; });
        OwnRemarks([](int number) { return number % 4 == 1 ? 30 : 700; });
        sound_ = Contents(kPath);
        book_ = ReadBook();
    }

    // Changes the byte at each offset, by the seeded xor, checks and fixes. With `keyCopies`, each offset
    // lies in the key copy of an entry, and only the record that the entry belongs to is touched; when that
    // entry is one of the record's own, nothing of what the record holds was changed, and it comes back whole
    // or is named in the report. Most places are fixed, and held against the model.
    // The places in `chosen` have their byte changed by the xor given with them instead.
    void Sweep(const std::vector<size_t>& offsets, uint32_t seed, bool keyCopies = false,
               const std::vector<std::pair<size_t, char>>& chosen = {})
    {
        std::mt19937 random(seed);
        keyCopiesOnly_ = keyCopies;
        size_t fixed = 0;
        for (size_t place = 0; place < offsets.size() + chosen.size(); ++place) {
            const bool given = place >= offsets.size();
            const size_t offset = given ? chosen[place - offsets.size()].first : offsets[place];
            const char flip = given
                                  ? chosen[place - offsets.size()].second
                                  : static_cast<char>(1 + std::uniform_int_distribution<int>(0, 254)(random));
            std::string damaged = sound_;
            damaged.at(offset) ^= flip;
            SCOPED_TRACE(Format("offset %zu xor %d, seed %u", offset, static_cast<uint8_t>(flip), seed));
            PutBack(damaged);
            Recorder quiet;
            RunCheck(knCkRbldSink(&quiet, &Recorder::Handle));
            // as the check left it, marked or not
            const std::string checked = Contents(kPath);
            recorder.seen.clear();
            if (!RunFix()) {
                ASSERT_TRUE(Contents(kPath) == checked) << "a failed fix keeps the original";
                continue;
            }
            ++fixed;
            if (!keyCopies) {
                ASSERT_NO_FATAL_FAILURE(Compare(damaged, RecordsInBlock(sound_, offset)));
                continue;
            }
            // An alternate key's entry is no record's own: the fix makes those keys again from the records.
            const auto owner = OwnerOfEntryAt(sound_, offset);
            if (!owner) {
                ASSERT_NO_FATAL_FAILURE(Compare(damaged, {}));
                continue;
            }
            const auto& [id, attached, segment] = *owner;
            // A segment of several tells by its chain whose it is, but for a record's first, whose fields
            // tell its key instead: it goes back to its chain, and what it is part of comes back whole.
            const bool chained = segment != 0x80 && (attached || (segment & 0x7f) != 0);
            ASSERT_NO_FATAL_FAILURE(Compare(damaged, {id}, attached ? std::nullopt : std::optional(id),
                                            RecordsAroundBlock(sound_, offset),
                                            chained ? std::optional(id) : std::nullopt));
        }
        EXPECT_GT(fixed, (offsets.size() + chosen.size()) * 9 / 10);
    }

    // `whole`: a record whose key copy alone was changed. `beside`: the records with an entry in the leaf of
    // that key copy or in the leaves beside it. `exact`: a record that comes back as it was, with its notes
    // and links.
    void Compare(const std::string& damaged, const std::set<std::pair<short, std::string>>& inBlock,
                 const std::optional<std::pair<short, std::string>>& whole = std::nullopt,
                 const std::set<std::pair<short, std::string>>& beside = {},
                 const std::optional<std::pair<short, std::string>>& exact = std::nullopt)
    {
        // An entry's key runs on into its data: an entry is a record's when it begins with its key.
        const auto isOf = [](const std::pair<short, std::string>& entry,
                             const std::pair<short, std::string>& id) {
            const std::string_view key = TextOf(id.second);
            const std::string_view trimmed = key.substr(0, key.find_last_not_of(' ') + 1);
            return entry.first == id.first && entry.second.starts_with(trimmed);
        };
        const auto touched = [&](const std::pair<short, std::string>& id) {
            return std::ranges::any_of(inBlock, [&](const auto& entry) { return isOf(entry, id); });
        };
        const Book after = ReadBook();
        if (exact && !after.contains(*exact)) {
            ADD_FAILURE() << testing::PrintToString(exact->second) << " is not back";
        } else if (exact && after.at(*exact) != book_.at(*exact)) {
            ADD_FAILURE() << testing::PrintToString(exact->second)
                          << " came back, but not as it was: " << testing::PrintToString(after.at(*exact));
        }
        // With only a key copy changed, every record's fields are as they were: none comes from nowhere.
        if (whole) {
            for (const auto& [id, row] : after) {
                EXPECT_TRUE(book_.contains(id))
                    << "a record that was not there: " << testing::PrintToString(id.second) << " "
                    << testing::PrintToString(row);
            }
        }
        std::vector<std::string> lost;
        for (const auto& [id, row] : book_) {
            const auto found = after.find(id);
            if (found != after.end() &&
                (found->second == row || (touched(id) && !(whole && isOf(*whole, id)))))
                continue;
            // Where order cannot tell a note or a list of links from the changed one beside it, whose key is
            // another record's too, both go, and the report names the record that lost it.
            const auto withoutAttachments = [&] {
                Row less = row;
                for (const char* attached : {"(notes)", "(links)"})
                    if (!found->second.contains(attached))
                        less.erase(attached);
                return less;
            };
            if (found != after.end() && beside.contains(id) && id.first == kCustomer &&
                found->second == withoutAttachments()) {
                lost.push_back(row.at("CODE"));
                continue;
            }
            if (found != after.end()) {
                ADD_FAILURE() << testing::PrintToString(id.second)
                              << " came back, but not whole: " << testing::PrintToString(found->second);
                continue;
            }
            // A custom-fields record goes with its parent, as a fix drops one without it.
            if (id.first == kExtras && !after.contains({kCustomer, id.second}) &&
                touched({kCustomer, id.second})) {
                lost.push_back(row.at("XCODE"));
                continue;
            }
            ASSERT_TRUE(touched(id)) << "a record none of whose blocks changed: "
                                     << testing::PrintToString(id.second);
            lost.push_back(id.first == kCustomer ? row.at("CODE")
                           : id.first == kExtras ? row.at("XCODE")
                                                 : row.at("INVOICE"));
        }
        for (const auto& [id, row] : after) {
            const auto before = book_.find(id);
            const Row* own = before != book_.end() ? &before->second : nullptr;
            // Nothing of another: its notes and links are its own, or none; its remarks name it alone. A byte
            // changed in a text of its own stays, or cuts notes short.
            for (const char* attached : {"(notes)", "(links)"}) {
                if (row.contains(attached)) {
                    const std::string& text = row.at(attached);
                    const std::string ownText = own && own->contains(attached) ? own->at(attached) : "";
                    const auto differ = std::ranges::mismatch(text, ownText);
                    const bool cut = text.size() < ownText.size() && differ.in1 == text.end();
                    // As stored, with the end mark, which a changed byte may turn into a character.
                    const size_t length = std::max(text.size(), ownText.size()) + 1;
                    std::string stored = text;
                    std::string ownStored = ownText;
                    stored.resize(length);
                    ownStored.resize(length);
                    const bool oneByte =
                        std::ranges::count_if(std::views::iota(size_t(0), length),
                                              [&](size_t at) { return stored[at] != ownStored[at]; }) == 1;
                    // One whose own key fields were changed stands under another key, with the notes and
                    // links of the record that it was: that one's blocks were changed, and it is not there
                    // as well, nor are they anywhere else.
                    const bool formerly = !own && std::ranges::any_of(book_, [&](const auto& record) {
                        return record.second.contains(attached) && record.second.at(attached) == text &&
                               touched(record.first) && !after.contains(record.first);
                    }) && std::ranges::count_if(after, [&](const auto& record) {
                              return record.second.contains(attached) && record.second.at(attached) == text;
                          }) == 1;
                    EXPECT_TRUE(text == ownText || formerly || (touched(id) && (cut || oneByte)))
                        << id.second << " has " << attached << " of another";
                }
            }
            const auto isCode = [](const std::string& code) {
                return code.size() == 5 && code[0] == 'C' && std::ranges::all_of(code.substr(1), IsDigit);
            };
            if (id.first != kCustomer || !row.contains("REMARKS"))
                continue;
            const std::string& remarks = row.at("REMARKS");
            std::map<std::string, int> named;
            for (size_t at = remarks.find(" remark "); at != std::string::npos;
                 at = remarks.find(" remark ", at + 1))
                if (const std::string code = remarks.substr(at >= 5 ? at - 5 : 0, 5); isCode(code))
                    ++named[code];
            if (named.empty())
                continue;
            const auto most = std::ranges::max_element(
                named, [](const auto& one, const auto& other) { return one.second < other.second; });
            // One whose own code was changed holds the remarks of the record that it was: that one's blocks
            // were changed, and it is not there under its own key as well.
            const auto was = std::ranges::find_if(book_, [&](const auto& record) {
                return record.first.first == kCustomer && record.second.at("CODE") == most->first;
            });
            if (most->first != row.at("CODE")) {
                ASSERT_TRUE(was != book_.end() && touched(was->first) && !after.contains(was->first))
                    << id.second << " holds the remarks of another";
            }
            // A flipped byte inside a text stays, and may make one code in it read as another's; a segment of
            // another brings a dozen.
            const int others = std::accumulate(named.begin(), named.end(), 0,
                                               [](int sum, const auto& code) { return sum + code.second; }) -
                               most->second;
            ASSERT_LE(others, was != book_.end() && touched(was->first) ? 1 : 0)
                << id.second << " holds a segment of another";
        }
        // With only key copies changed, every text is as it was: notes or links of a record that came back
        // without them, and that no record holds, are told with their text. Those of a record that did not
        // come back go with it into the rejects file, or are told.
        std::vector<std::string> untold;
        for (const auto& [id, row] : keyCopiesOnly_ ? book_ : Book{}) {
            for (const char* attached : {"(notes)", "(links)"}) {
                const auto holds = [&](const Row& other) {
                    return other.contains(attached) && !other.at(attached).empty();
                };
                if (!holds(row) || !after.contains(id) || holds(after.at(id)) ||
                    std::ranges::any_of(after, [&](const auto& record) {
                        return holds(record.second) && record.second.at(attached) == row.at(attached);
                    }))
                    continue;
                untold.push_back(row.at(attached));
            }
        }
        if (lost.empty() && untold.empty())
            return;
        // Every record that did not come back is named in the report.
        PutBack(damaged);
        const std::vector<std::string> lines = RunFixReported().second;
        for (const std::string& name : lost)
            EXPECT_TRUE(std::ranges::any_of(
                lines, [&](const std::string& line) { return line.find(name) != line.npos; }))
                << name << " is not named\n"
                << testing::PrintToString(lines);
        // What the salvage left out it tells as corrupt data removed: that never reached the record rebuild.
        // A text is told whole, in one piece: its lines, or its links, one a line of the report.
        for (const std::string& text :
             recorder.Has(EventKind::CorruptDataRemoved) ? std::vector<std::string>{} : untold) {
            std::vector<std::string> pieces;
            for (const auto piece : std::views::split(text, '\r'))
                for (const auto link : std::views::split(piece, '|'))
                    pieces.emplace_back(std::ranges::begin(link), std::ranges::end(link));
            EXPECT_TRUE(std::ranges::any_of(
                std::views::iota(size_t(0), lines.size()),
                [&](size_t first) {
                    return first + pieces.size() <= lines.size() &&
                           std::ranges::all_of(std::views::iota(size_t(0), pieces.size()), [&](size_t at) {
                               return lines[first + at].find(pieces[at]) != std::string::npos;
                           });
                }))
                << text << " is not told\n"
                << testing::PrintToString(lines);
        }
    }

    void LoseEachLeaf(const std::function<std::string(size_t leaf, size_t next)>& bytesOf);

    std::string sound_;
    Book book_;
    bool keyCopiesOnly_ = false;
    // Thousands of fixes, whose files need not outlive a power cut.
    const ScopedFault noFlushes_{DiskOperation::Flush, 1, FaultEffect::Skip};
};

// The key copies of the segments of every record and of every note and list of links: every byte of them in
// a few leaves, and one byte of each elsewhere, both chosen by the seed; and in each, a digit of its code
// changed so that it reads another's, and its last digit so that it falls between its neighbours' on either
// side.
TEST_F(FixSweep, KeyCopies)
{
    constexpr uint32_t kSeed = 37;
    std::mt19937 random(kSeed);
    std::vector<size_t> offsets;
    std::vector<std::pair<size_t, char>> chosen;
    std::mt19937 chooseAt(kSeed + 1);
    std::string image = sound_;
    // The keys of each index, in their order.
    std::map<int, std::set<std::string>> keysOf;
    std::map<int, std::set<int>> segmentsOf; // the lengths of the chains of each index
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        keysOf[entry.Index()].insert(entry.Key());
        if (entry.Segment() & 0x80)
            segmentsOf[entry.Index()].insert((entry.Segment() & 0x7f) + 1);
        return false;
    });
    ASSERT_THAT(segmentsOf[datafile::kAttachmentIndex], testing::IsSupersetOf({1, 2, 3, 4}));
    // The digits that, put at `at` of a key of the index, make one that falls between its neighbours': those
    // below the one there, and those above it.
    const auto between = [&](int index, const std::string& key, size_t at) {
        const std::set<std::string>& keys = keysOf.at(index);
        const auto it = keys.find(key);
        std::array<std::vector<char>, 2> digits;
        for (char digit = '0'; digit <= '9'; ++digit) {
            std::string other = key;
            other[at] = digit;
            if (digit != key[at] && (it == keys.begin() || *std::prev(it) < other) &&
                (std::next(it) == keys.end() || other < *std::next(it)))
                digits[digit > key[at]].push_back(digit);
        }
        return digits;
    };
    size_t betweens = 0;
    size_t leaf = 0;
    bool whole = false;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.block != leaf) {
            leaf = entry.block;
            whole = std::uniform_int_distribution<int>(0, 9)(random) == 0;
        }
        const size_t length = entry.Key().size();
        if (entry.Index() < 3 || entry.Index() == 53 || length == 0)
            return false;
        const size_t key = static_cast<size_t>(entry.bytes + 7 - reinterpret_cast<uint8_t*>(image.data()));
        if (whole)
            for (size_t at = 0; at < length; ++at)
                offsets.push_back(key + at);
        else
            offsets.push_back(key + std::uniform_int_distribution<size_t>(0, length - 1)(random));
        // And the byte that ends every key: the key then runs on into the data; and one byte of the key made
        // the end mark: the key ends early, and the data read begins with the rest of it.
        offsets.push_back(key + length);
        const size_t zeroed = key + std::uniform_int_distribution<size_t>(0, length - 1)(chooseAt);
        chosen.emplace_back(zeroed, image[zeroed]);
        // And each of the last two digits of the code that the key begins with made another digit: the key
        // copy then reads that of another record or note, near it or further off, whose own blocks are sound.
        // Where the last digit can make a code that falls between the neighbours' on either side, which
        // nobody has, it is made one lower and one higher so.
        const std::string text = entry.Key();
        const size_t first = text.find_first_of("0123456789");
        const size_t stop =
            first == text.npos ? 0 : std::min(text.find_first_not_of("0123456789", first), length);
        for (size_t at = stop; first != text.npos && at > first && stop - at < 2;) {
            const char digit = text[--at];
            const auto others = between(entry.Index(), text, at);
            if (at + 1 == stop && !others[0].empty() && !others[1].empty()) {
                for (const std::vector<char>& side : others)
                    chosen.emplace_back(
                        key + at,
                        char(digit ^
                             side[std::uniform_int_distribution<size_t>(0, side.size() - 1)(chooseAt)]));
                ++betweens;
                continue;
            }
            const char other =
                char('0' + (digit - '0' + std::uniform_int_distribution<int>(1, 9)(chooseAt)) % 10);
            chosen.emplace_back(key + at, char(digit ^ other));
        }
        return false;
    });
    ASSERT_GT(offsets.size(), 100u);
    ASSERT_GT(betweens, 100u);
    Sweep(offsets, kSeed, true, chosen);
}

// A dictionary file with a seeded set of bytes changed in each of its records (its head, every header,
// record-type, key and field definition, every item list and the initial texts), for a file with a password
// and one without: the fix refuses with the original byte for byte as it was, or succeeds with a file that
// opens as the original did, and exactly one line for every field whose values it could not carry whole,
// counting the records whose values the change cost.
TEST_F(FixSweep, DamagedDictionaryFiles)
{
    const BooksApplication application;
    const std::string dictionary = Contents(DictionaryFile("tsk"));
    datafile::Dictionary decoded;
    ASSERT_EQ(datafile::DecodeDictionaryFile(AsBytes(dictionary), decoded), Status::Ok);
    std::vector<std::pair<size_t, size_t>> records{{0, datafile::kControlRecordSize}};
    const auto follow = [&](size_t count, size_t size) {
        for (size_t n = 0; n < count; ++n)
            records.emplace_back(records.back().first + records.back().second, size);
    };
    follow(decoded.headers.size(), datafile::kHeaderEntrySize);
    follow(decoded.records.size(), datafile::kRecordEntrySize);
    follow(decoded.keys.size(), datafile::kKeyEntrySize);
    follow(decoded.fields.size(), datafile::kFullFieldSize);
    for (const auto& [field, items] : decoded.itemLists)
        follow(1, size_t(decoded.Field(field).list_size));
    follow(1, dictionary.size() - (records.back().first + records.back().second));
    ASSERT_EQ(records.back().first + records.back().second, dictionary.size());
    ASSERT_GT(records.back().second, 0u) << "initial texts";

    // A user-defined field with a value of its own.
    {
        const OpenFile file(kPath, Opened::ForWrites);
        xio_fld_def field = UserField();
        ASSERT_EQ(knio_add_field(file, &field), Status::Ok);
    }
    {
        const OpenFile file(kPath, Opened::ForWrites);
        short mine = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, "MYFIELD", &mine), Status::Ok);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        ASSERT_EQ(knio_rd_first(file, kExtras, kPrimaryKey, kLock), Status::Ok);
        x_value_def value{};
        CopyText(value.alpha, "mine");
        ASSERT_EQ(knio_put_field(file, kExtras, mine, &value), Status::Ok);
        ASSERT_EQ(knio_rep_record(file, kExtras, nullptr), Status::Ok);
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    const std::string guarded = Contents(kPath);
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_chg_password(file, ""), Status::Ok);
        ASSERT_EQ(knio_chg_security_id(file, ""), Status::Ok);
    }
    const std::string open = Contents(kPath);
    struct Original {
        const std::string& image;
        const char* password;
        std::string opens;
        Ledger ledger;
    } originals[] = {{guarded, "SESAME", {}, {}}, {open, "", {}, {}}};
    for (Original& original : originals) {
        PutBack(original.image);
        original.opens = HowItOpens(original.password);
        original.ledger = ReadLedger();
    }
    ASSERT_NE(originals[0].opens, originals[1].opens);
    const std::pair<short, std::string> extras{kExtras, Format(kCodes, 2)};
    ASSERT_TRUE(originals[0].ledger.contains(extras));
    ASSERT_EQ(originals[0].ledger.at(extras).at("MYFIELD"), "mine");

    std::mt19937 random(41);
    int fixed = 0;
    int refused = 0;
    int lossesTold = 0;
    for (const auto& [begin, length] : records) {
        std::vector<size_t> offsets;
        for (int n = 0; n < (begin == 0 ? int(length) : 6); ++n)
            offsets.push_back(begin + (begin == 0
                                           ? size_t(n)
                                           : std::uniform_int_distribution<size_t>(0, length - 1)(random)));
        for (const size_t offset : offsets) {
            const char flip = static_cast<char>(1 + std::uniform_int_distribution<int>(0, 254)(random));
            const Original& original = originals[std::uniform_int_distribution<int>(0, 1)(random)];
            SCOPED_TRACE(Format("dictionary offset %zu xor %d, %s, seed 41", offset,
                                static_cast<uint8_t>(flip),
                                original.password[0] ? "with a password" : "without a password"));
            std::string damaged = dictionary;
            damaged[offset] ^= flip;
            PutFile(DictionaryFile("tsk"), damaged);
            PutBack(original.image);
            recorder.seen.clear();
            if (!RunFix()) {
                ++refused;
                ASSERT_EQ(Ends(), 1);
                ASSERT_TRUE(Contents(kPath) == original.image);
                ASSERT_THAT(LeftBehind(), testing::IsEmpty());
                continue;
            }
            ++fixed;
            ASSERT_EQ(HowItOpens(original.password), original.opens) << Dump();
            // What the change cost, by the values before and after, against what the report says.
            const Costs costs = CostsOf(original.ledger, ReadLedger());
            const Costs told = ToldCosts(recorder.seen);
            EXPECT_EQ(told.lost, costs.lost) << Dump();
            EXPECT_EQ(told.keptAside, costs.keptAside) << Dump();
            lossesTold += !told.lost.empty();
        }
    }
    EXPECT_GT(fixed, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(lossesTold, 0);
}

// The dictionary that the file carries, with a seeded set of bytes changed in each of its records: the fix
// refuses with the original byte for byte as it was, or succeeds with a file that opens as the original did
// (unless the change fell on the file's own code, security id or password, which nothing else holds) and a
// line for every field whose values it could not carry whole.
TEST_F(FixSweep, DamagedDictionaryRecords)
{
    const BooksApplication application;
    const std::string opens = HowItOpens("SESAME");
    const Ledger before = ReadLedger();
    std::vector<std::pair<int32_t, std::string>> records;
    {
        EngineFile file(kPath);
        for (int result = ixf_first(file.Block(), datafile::kDictionaryIndex, nullptr, 0);
             result == recmgr::kOk || result == recmgr::kBufferTooShort;
             result = ixf_next(file.Block(), datafile::kDictionaryIndex, nullptr, 0))
            records.emplace_back(file.Block()->number, "");
        for (auto& [number, data] : records)
            data = file.Section(number);
    }
    ASSERT_GE(records.size(), 10u);
    const auto isOwnSetting = [](int32_t number, size_t at) {
        return number == datafile::kControlSection && (at == 54 || at == 55 || (at >= 58 && at < 90));
    };
    std::mt19937 random(42);
    int fixed = 0;
    int refused = 0;
    for (const auto& [number, data] : records) {
        const bool whole = number == datafile::kControlSection;
        for (size_t n = 0; n < (whole ? data.size() : 6); ++n) {
            const size_t at = whole ? n : std::uniform_int_distribution<size_t>(0, data.size() - 1)(random);
            const char flip = static_cast<char>(1 + std::uniform_int_distribution<int>(0, 254)(random));
            SCOPED_TRACE(Format("dictionary record %d byte %zu xor %d, seed 42", number, at,
                                static_cast<uint8_t>(flip)));
            PutBack(sound_);
            std::string changed = data;
            changed[at] ^= flip;
            EngineFile(kPath).PutSection(number, changed);
            const std::string damaged = Contents(kPath);
            recorder.seen.clear();
            if (!RunFix()) {
                ++refused;
                ASSERT_EQ(Ends(), 1);
                ASSERT_TRUE(Contents(kPath) == damaged);
                ASSERT_THAT(LeftBehind(), testing::IsEmpty());
                continue;
            }
            ++fixed;
            if (!isOwnSetting(number, at)) {
                ASSERT_EQ(HowItOpens("SESAME"), opens) << Dump();
            }
            const Costs costs = CostsOf(before, ReadLedger());
            const Costs told = ToldCosts(recorder.seen);
            EXPECT_EQ(told.lost, costs.lost) << Dump();
            EXPECT_EQ(told.keptAside, costs.keptAside) << Dump();
        }
    }
    EXPECT_GT(fixed, 0);
    EXPECT_GT(refused, 0);
}

// A customer's first segment whose segment byte reads as the last of another, where it ends its leaf: the
// record's other segments, in the next leaf, go to the rejects under its key, which the report names, and
// every other record stays whole.
TEST_F(FixSweep, AFirstSegmentThatReadsAsAnothersLastAtTheEndOfItsLeaf)
{
    // Records of two segments, whose second is then their last.
    OwnRemarks(250);
    const std::string sound = Contents(kPath);
    const Book book = ReadBook();
    std::string image = sound;
    std::vector<std::pair<size_t, std::string>> firsts; // the segment byte's offset, and the record's key
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        int16_t free = 0;
        std::memcpy(&free, image.data() + entry.block + 16, sizeof free);
        const size_t at = static_cast<size_t>(entry.bytes - reinterpret_cast<uint8_t*>(image.data()));
        if (entry.Index() == datafile::Definitions::RecordIndex(kCustomer) && entry.Segment() == 0 &&
            at + entry.bytes[0] + 1 == entry.block + recmgr::kBlockSize - free)
            firsts.emplace_back(at + 2, entry.Key());
        return false;
    });
    ASSERT_FALSE(firsts.empty());
    for (const auto& [at, key] : firsts) {
        SCOPED_TRACE(key);
        PutBack(Replaced(sound, at, "\xdc"));
        Report report;
        recorder.seen.clear();
        recorder.answer = report.PassingVersions();
        ASSERT_TRUE(RunFix()) << Dump();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        const std::string code = key.substr(0, 5);
        const std::vector<std::string> lines = report.Close();
        EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
            return line.find(code) != line.npos;
        })) << testing::PrintToString(lines);
        const Book after = ReadBook();
        // Its custom-fields record goes with it.
        for (const auto& [id, row] : book) {
            if (id.first != kInvoice && row.at(id.first == kCustomer ? "CODE" : "XCODE") == code)
                continue;
            EXPECT_TRUE(after.contains(id) && after.at(id) == row) << id.second;
        }
    }
}

// Every byte of a leaf of customers, one of them in one segment beside another, and of a branch.
TEST_F(FixSweep, ALeafAndABranch)
{
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    size_t leaf = 0;
    size_t branch = 0;
    for (size_t block = recmgr::kBlockSize; block + recmgr::kBlockSize <= sound_.size();
         block += recmgr::kBlockSize) {
        const auto* node = reinterpret_cast<const uint8_t*>(sound_.data() + block);
        int16_t level = 0;
        std::memcpy(&level, node + 12, sizeof level);
        if (level > 0 && branch == 0)
            branch = block;
        std::string image = sound_;
        if (level == 0 && leaf == 0 && node[18 + 1] == index && RecordsInBlock(sound_, block).size() > 1 &&
            ForEachLeafEntry(
                image,
                [&](const LeafEntry& entry) { return entry.Index() == index && entry.Segment() == 0x80; },
                block))
            leaf = block;
    }
    ASSERT_NE(leaf, 0u);
    ASSERT_NE(branch, 0u);
    std::vector<size_t> offsets;
    for (size_t at = 0; at < recmgr::kBlockSize; ++at) {
        offsets.push_back(leaf + at);
        offsets.push_back(branch + at);
    }
    Sweep(offsets, 38);
}

// The records that entries outside the leaf at `lost` name: the alternate keys by the primary key that they
// hold, the notes and links by their owner's key.
std::set<std::pair<short, std::string>> NamedOutside(std::string image, size_t lost)
{
    constexpr int kFirstKeyIndex = 2 + kInvoice + 1;
    constexpr int kFirstInvoiceKeyIndex = kFirstKeyIndex + 4; // the customers have four keys
    std::set<std::pair<short, std::string>> named;
    ForEachLeafEntry(image, [&](const LeafEntry& entry) {
        if (entry.block == lost)
            return false;
        if (entry.Index() >= kFirstKeyIndex && entry.Index() < datafile::kAttachmentIndex) {
            const char* data = reinterpret_cast<const char*>(entry.bytes) + 7 + entry.Key().size() + 1;
            named.insert({entry.Index() < kFirstInvoiceKeyIndex ? kCustomer : kInvoice, data});
        } else if (entry.Index() == datafile::kAttachmentIndex && entry.Number() >= 1) {
            named.insert({short(entry.Number() > 49 ? entry.Number() - 49 : entry.Number()), entry.Key()});
        }
        return false;
    });
    return named;
}

// Each leaf of the file in turn given other bytes, and fixed: every record comes back as it was, or is named
// in the report (its rejects are listed there too); or the report warns that records may have been lost, and
// a record that is not back is one that no entry outside the leaf names.
void FixSweep::LoseEachLeaf(const std::function<std::string(size_t leaf, size_t next)>& bytesOf)
{
    const std::vector<size_t> leaves = test::LeavesOf(sound_);
    ASSERT_GE(leaves.size(), 10u);
    const auto codeOf = [](const std::pair<short, std::string>& id, const Row& row) {
        return row.at(id.first == kCustomer ? "CODE" : id.first == kExtras ? "XCODE" : "INVOICE");
    };
    for (size_t place = 0; place < leaves.size(); ++place) {
        const size_t leaf = leaves[place];
        SCOPED_TRACE(Format("leaf at %zu", leaf));
        std::string damaged = sound_;
        damaged.replace(leaf, recmgr::kBlockSize, bytesOf(leaf, leaves[(place + 1) % leaves.size()]));
        PutBack(damaged);
        recorder.seen.clear();
        const auto [fixed, lines] = RunFixReported();
        if (!fixed) {
            EXPECT_TRUE(Contents(kPath) == damaged) << "a failed fix keeps the original";
            continue;
        }
        const auto told = [&](const std::string& code) {
            const std::regex word("(^|[^0-9A-Z])" + code + "([^0-9]|$)");
            return std::ranges::any_of(
                lines, [&](const std::string& line) { return std::regex_search(line, word); });
        };
        const bool warned = std::ranges::any_of(
            lines, [](const std::string& line) { return line.find("may have been lost") != line.npos; });
        const auto named = NamedOutside(sound_, leaf);
        const Book after = ReadBook();
        for (const auto& [id, row] : book_) {
            const auto found = after.find(id);
            if (found != after.end() && found->second == row)
                continue;
            const std::string code = codeOf(id, row);
            if (told(code))
                continue;
            EXPECT_TRUE(warned) << code << " is not back, untold\n" << testing::PrintToString(lines);
            EXPECT_TRUE(found != after.end() || !named.contains(id))
                << code << " is named by other entries, but not in the report\n"
                << testing::PrintToString(lines);
        }
    }
}

// Every leaf zeroed in turn, as a lost block reads.
TEST_F(FixSweep, EveryLeafLost)
{
    LoseEachLeaf([](size_t, size_t) { return std::string(recmgr::kBlockSize, '\0'); });
}

// Every leaf in turn given the bytes of the next one.
TEST_F(FixSweep, EveryLeafOverwrittenByAnother)
{
    LoseEachLeaf([this](size_t, size_t next) { return sound_.substr(next, recmgr::kBlockSize); });
}

// Seeded places anywhere in the file.
TEST_F(FixSweep, SeededPlaces)
{
    std::mt19937 random(39);
    std::vector<size_t> offsets;
    for (int n = 0; n < 2000; ++n)
        offsets.push_back(std::uniform_int_distribution<size_t>(0, sound_.size() - 1)(random));
    Sweep(offsets, 40);
}

} // namespace
} // namespace kn::test

// A data file from tsm.dict with something in every field, type and index, and a check run over it whose
// events are recorded.
#pragma once

#include "appframe/application.h"
#include "base/path.h"
#include "datafile/knio.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "filecheck/check.h"
#include "folders/security.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"
#include "tests/support/child.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace kn::test {

inline constexpr char kPath[] = R"(C:\books.tsk)";

enum RecordType : short { kCustomer = 1, kExtras, kInvoice };

struct Seen {
    int32_t phase;
    int32_t kind;
    std::string text;
    std::string text2;

    bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{" << seen.phase << ", " << seen.kind << ", \"" << seen.text << "\", \"" << seen.text2
               << "\"}";
}

// Records every event but progress, and answers as it is told.
struct Recorder {
    std::vector<Seen> seen;
    std::function<int(const knCkRbldEvent&)> answer = [](const knCkRbldEvent&) { return 0; };
    knCkRbldSink next; // which answers instead, when it is set
    bool withProgress = false;

    int Handle(knCkRbldEvent* event)
    {
        if (event->Kind() != check::EventKind::Progress || withProgress)
            seen.push_back({event->Phase(), event->Kind(), event->Text(), event->Text2()});
        return next.IsSet() ? next(event) : answer(*event);
    }
    std::vector<int32_t> Kinds() const
    {
        std::vector<int32_t> kinds;
        for (const Seen& event : seen)
            kinds.push_back(event.kind);
        return kinds;
    }
    bool Has(int32_t kind) const
    {
        return std::ranges::any_of(seen, [&](const Seen& event) { return event.kind == kind; });
    }
    const Seen* Find(int32_t kind) const
    {
        const auto found = std::ranges::find_if(seen, [&](const Seen& event) { return event.kind == kind; });
        return found == seen.end() ? nullptr : &*found;
    }
};

inline void Flip(std::string_view path, size_t offset, char byte)
{
    std::string image = Contents(path);
    image.at(offset) = byte;
    PutFile(path, image);
}

inline std::string Replaced(std::string data, size_t at, std::string_view bytes)
{
    data.replace(at, bytes.size(), bytes);
    return data;
}

inline std::string Upper(std::string text)
{
    for (char& c : text)
        c = AsciiUpper(c);
    return text;
}

// "MYFIELD", a field that the user added to the custom-fields record type.
inline xio_fld_def UserField()
{
    xio_fld_def field{
        .type = FieldType::Alpha, .length = 8, .owner_kind = OwnerKind::Record, .owner = kExtras};
    field.display_length = 8;
    CopyText(field.name, "MYFIELD");
    CopyText(field.description, "My field");
    mark::UserDefined(field) = 1;
    return field;
}

// A field that the user added to the custom-fields record type of a data file or a dictionary: of that
// length and description, or, given item texts, a choice field with those items (codes "1", "2", ...).
inline void AddUserField(short file, const char* name, const char* description, short length,
                         const std::vector<std::string>& items = {})
{
    xio_fld_def field = UserField();
    CopyText(field.name, name);
    CopyText(field.description, description);
    field.length = items.empty() ? length : short{0};
    field.type = items.empty() ? FieldType::Alpha : FieldType::Combo;
    ASSERT_EQ(knio_add_field(file, &field), Status::Ok) << name;
    short number = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, name, &number), Status::Ok) << name;
    for (size_t item = 0; item < items.size(); ++item)
        ASSERT_EQ(knio_add_item_alpha(file, number, std::to_string(item + 1).c_str(), items[item].c_str()),
                  Status::Ok);
}

// What a file holds of such a field: its description and length, and its items as "code text".
inline std::vector<std::string> UserFieldOf(short file, const char* name)
{
    short number = 0;
    if (knio_num(file, OwnerKind::Record, kExtras, name, &number) != Status::Ok || number == 0)
        return {};
    xio_fld_def field{};
    EXPECT_EQ(knio_get_fld_def(file, number, &field, kFull), Status::Ok) << name;
    std::vector<std::string> seen = {Format("%s %d", field.description, field.length)};
    for (short item = 1; item <= field.items; ++item) {
        char code[kItemCodeSize] = {}, text[kItemTextSize] = {};
        EXPECT_EQ(knio_get_item_alpha(file, number, item, code, text), Status::Ok) << name;
        seen.push_back(std::string(code) + " " + text);
    }
    return seen;
}

inline std::string DictionaryFile(std::string_view name)
{
    return knPath::Dictionaries(name).str() + ".dct";
}

// The work files in the folder that runs left.
inline std::vector<std::string> WorkFiles(std::string_view folder = R"(C:\)")
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : FindFiles(std::string(folder) + "0*"))
        names.push_back(std::string(folder) + entry.name);
    return names;
}

// What runs left in the test's folder, as the host lists it: the work files of eight digits and the files
// beside them that no DOS path names, such as a rollback file.
inline std::vector<std::string> LeftBehind()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostPathOf(R"(C:\)")))
        if (const std::string name = entry.path().filename().string(); !name.empty() && IsDigit(name[0]))
            names.push_back(name);
    std::ranges::sort(names);
    return names;
}

// Every file in the test's folder and below it, hidden ones included, as the host lists them.
inline std::vector<std::string> FolderListing()
{
    const std::filesystem::path folder(HostPathOf(R"(C:\)"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::ranges::sort(names);
    return names;
}

// The files of the test's folder, hidden ones and those beside a file included, that let others than their
// owner in, with their permissions.
inline std::vector<std::string> OpenToOthers()
{
    namespace fs = std::filesystem;
    std::vector<std::string> open;
    for (const auto& entry : fs::directory_iterator(HostPathOf(R"(C:\)")))
        if (const fs::perms mode = entry.symlink_status().permissions();
            entry.is_regular_file() &&
            (mode & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            open.push_back(Format("%s %o", entry.path().filename().c_str(), static_cast<unsigned>(mode)));
    return open;
}

// A file that only its owner may read.
inline void OwnersAlone(std::string_view path)
{
    std::filesystem::permissions(HostPathOf(path), std::filesystem::perms(0600));
}

inline void DeleteWorkFiles()
{
    for (const std::string& name : LeftBehind())
        std::filesystem::remove(std::filesystem::path(HostPathOf(R"(C:\)")) / name);
}

// Puts the image back under the test file's name, with no work file of an earlier run beside it.
// Gives the current record of `type` these notes, or these links, in place of its own, through a file whose
// writes are started.
inline void PutNotes(short file, short type, const std::string& notes)
{
    ASSERT_EQ(knio_rd_notes(file, type, kLock), Status::Ok);
    ASSERT_EQ(knio_put_notes(file, notes.c_str()), Status::Ok);
    ASSERT_EQ(knio_wr_notes(file, type), Status::Ok);
}

inline void PutLinks(short file, short type, std::initializer_list<std::string> links)
{
    ASSERT_EQ(knio_rd_file_links(file, type, kLock), Status::Ok);
    for (const std::string& link : links)
        ASSERT_EQ(knio_put_file_links(file, link.c_str()), Status::Ok);
    ASSERT_EQ(knio_wr_file_links(file, type), Status::Ok);
}

inline void PutBack(std::string_view image)
{
    PutFile(kPath, image);
    DeleteWorkFiles();
}

// Runs `run` in a child that is killed at the nth disk operation of the kind, from the image put back each
// time, for n = 1, 2, ... until a run ends before it; `look` sees what each killed run left.
inline void KillAtEach(DiskOperation operation, std::string_view image, const std::function<void()>& run,
                       const std::function<void(int n)>& look)
{
    for (int n = 1;; ++n) {
        PutBack(image);
        const int result = Child([&] {
                               const ScopedFault kill(operation, n, FaultEffect::Kill);
                               run();
                               return kill.Struck() ? 1 : 0;
                           }).Wait();
        if (result == 0)
            return;
        ASSERT_EQ(result, Child::kKilled) << int(operation) << " " << n;
        look(n);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// What a run answered under a fault, and whether the fault struck: it did not when the run made fewer
// operations of the kind.
template <class Result>
struct Faulted {
    Result result;
    bool struck;
};

template <class Run>
auto UnderFault(DiskOperation operation, int n, FaultEffect effect, Run&& run, DWORD error = ERROR_DISK_FULL)
{
    const ScopedFault fault(operation, n, effect, error);
    auto result = run();
    return Faulted<decltype(result)>{result, fault.Struck()};
}

// The application of the test's files, running: an open through it takes files of its data versions only.
class BooksApplication : public knApplication {
public:
    BooksApplication() : knApplication("Check master", "TS", "5.0.10", "1.0") {}
    ~BooksApplication() override { ExitInstance(); }
};

enum class Opened { ReadOnly, ForWrites };

// The file opened alone, without asking for its password.
class OpenFile {
public:
    explicit OpenFile(const char* path = kPath, Opened how = Opened::ReadOnly)
    {
        xio_open_def open{.read_only = how == Opened::ReadOnly, .share = Share::Exclusive};
        CopyText(open.path, path);
        EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok);
        file_ = open.file;
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { knio_cls_file(file_); }
    operator short() const { return file_; }

    xio_file_def Definition() const
    {
        xio_file_def definition{};
        knio_get_def(file_, &definition);
        return definition;
    }

    // Calls `each` with the definition and value of every field of the owner that reads.
    template <class Each>
    void ForEachField(short fields, short ownerKind, short owner, Each&& each) const
    {
        for (short field = 1; field <= fields; ++field) {
            xio_fld_def def{};
            x_value_def value{};
            if (knio_get_fld_def(file_, field, &def, 0) != Status::Ok || def.owner_kind != ownerKind ||
                def.owner != owner || knio_get_field(file_, owner, field, &value) != Status::Ok)
                continue;
            each(def, value);
        }
    }

    // Adds the notes and the links of the record of the type last read to its row, the links one after the
    // other, each but the first after a "|".
    void AddNotesAndLinks(short type, Row& row) const
    {
        const char* text = nullptr;
        if (knio_rd_notes(file_, type, kNoLock) == Status::Ok &&
            knio_notes_buffer(file_, &text) == Status::Ok)
            row["(notes)"] = TextOrEmpty(text);
        if (knio_rd_file_links(file_, type, kNoLock) == Status::Ok) {
            std::string links;
            char link[261];
            while (knio_get_file_links(file_, sizeof link, link) == Status::Ok)
                links += (links.empty() ? "" : "|") + std::string(link);
            row["(links)"] = links;
        }
    }

private:
    short file_ = 0;
};

inline bool RunCheck(const knCkRbldSink& sink, const char* path = kPath, const char* dictionary = "",
                     const check::ProgressFns& progress = {})
{
    knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, progress, nullptr, path,
                    dictionary, 1);
    return run.Run();
}

class CheckFile : public testing::Test {
protected:
    CheckFile()
    {
        InstallSystem();
        InstallBuiltDictionary("tsk");
        SetOperator("BOB", "PAYROLL");
    }

    static void SetOperator(const char* id, const char* group)
    {
        xs_oper_def user{.groups = {group}};
        CopyText(user.id, id);
        xs_set_oper_def(&user);
    }

    // The locale by which the file orders its text keys; the codes of MakeFile go in the same order either
    // way.
    static void SetLocale(short locale)
    {
        ixf_control_block cb{};
        ASSERT_EQ(ixf_open_exclusive(&cb, kPath), recmgr::kOk);
        ASSERT_EQ(ixf_set_app_header(&cb, &locale, sizeof locale), recmgr::kOk);
        ASSERT_EQ(ixf_close(&cb), recmgr::kOk);
    }
    static constexpr short kGerman = 0x0407;

    // Thirty customers, one with custom fields, a note and a list of links; an invoice and the header. The
    // codes are numbered by `codes`.
    static void MakeFile(const char* codes = "C%04d")
    {
        DataFile file = DataFile::Create(kPath, "TSK");
        xio_start_writes(file);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"COMPANY", "Acme"}, {"NEXT", "7"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        for (int number = 1; number <= 30; ++number)
            ASSERT_EQ(file.Add(kCustomer, {{"CODE", Format(codes, number)},
                                           {"BRANCH", std::to_string(number % 3 - 1)},
                                           {"NAME", Format("Customer %d", number)},
                                           {"TAG", number % 2 ? "" : "T"},
                                           {"BALANCE", "-1234"},
                                           {"ACTIVE", "1"},
                                           {"SINCE", "1999-02-28"},
                                           {"OPENS", "08:30:00"},
                                           {"PHONE", "555 1234"},
                                           {"SSN", std::to_string(100000000 + number)},
                                           {"SIZE", "2"},
                                           {"REGION", "1"},
                                           {"REMARKS", std::string(500, 'r')}}),
                      Status::Ok)
                << number;
        const std::string second = Format(codes, 2);
        ASSERT_EQ(file.Read(kCustomer, {{"CODE", second}, {"BRANCH", "1"}}), Status::Ok);
        ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
        xio_put_notes(file, "A note\rof two lines");
        ASSERT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
        ASSERT_EQ(xio_rd_file_links(file, kCustomer, kLock), Status::Ok);
        xio_put_file_links(file, R"(C:\letter.txt)");
        ASSERT_EQ(xio_wr_file_links(file, kCustomer), Status::Ok);
        ASSERT_EQ(file.Add(kExtras, {{"XCODE", second}, {"XBRANCH", "1"}, {"XTEXT", "extra"}}), Status::Ok);
        ASSERT_EQ(file.Add(kInvoice, {{"INVOICE", "12"}, {"STATE", "2"}}), Status::Ok);
        ASSERT_EQ(xio_end_writes(file), Status::Ok);
        ASSERT_EQ(xio_chg_file_code(file, 3), Status::Ok);
        ASSERT_EQ(xio_chg_password(file, "SESAME"), Status::Ok);
        ASSERT_EQ(xio_chg_security_id(file, "PAYROLL"), Status::Ok);
    }

    Recorder recorder;
    knCkRbldSink sink{&recorder, &Recorder::Handle};
};

} // namespace kn::test

// The old layout numbered options by the tasks of the previous generation: a row of bits for each old
// menu. Each bit is carried over through the application's task map. An option that the map marks global
// belongs in the operator file, and an old operator-file option of the common application in KN.sec; those
// are collected while one file is converted, and written into the other.
//
// Nothing is lost on the way: a file is converted into a new one beside it, which takes its place only when
// whole, so that a file that cannot be converted, or whose conversion is cut short, stays as it was (so does
// an application's file while the map that tells what its options became is not installed); and option
// texts leave an application file only once the operator file holds them.
//
// A run, in this order (xinst_upgrade_security_files):
//  1. the layout of every security file is told; nothing is converted while that of one cannot be;
//  2. beside an old operator file, which the old application files need (its options of the common
//     application go into KN.sec, and their global options into the new operator file):
//     a. the old operator file is converted into knopr.new, which stays open; its options of KN go
//        straight into a current KN.sec, or into a new one when there is none;
//     b. each old application file is converted into <name>sec.new; the old file is copied to
//        <name>sec.old, then the new one, flushed, is named <name>sec.rdy;
//     c. the global options go into knopr.new, which then takes the place of kn.opr (the old one kept as
//        knopr.old), but not while KN.sec could not be converted, which would never get its options
//        afterwards (one set aside, as the file of another application, leaves them to a new KN.sec; one
//        that no run converts, for what it holds, does not get them);
//     d. each <name>sec.rdy takes the place of its old file;
//     beside a current one, each old application file is converted, its global options go into kn.opr, and
//     then it takes its place (SecUpgrade::Run);
//  3. the option texts of tasks 5000 and 6000 are copied from the current application files into the
//     operator file, and only then leave them.
// Step 2c decides what the next run does with the .rdy files of a run cut short. Before it, kn.opr is still
// old, and the next run drops them and begins again. After it, kn.opr is current, and the next run puts each
// in its place, with the global options made sure of in kn.opr, when the old file beside it is still the one
// kept as .old; one beside another file goes, and that file is converted as it is.

#include "folders/security.h"

#include "base/errors.h"
#include "base/path.h"
#include "folders/maps.h"
#include "folders/security/detail/application_file.h"
#include "folders/security/detail/old_files.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <functional>
#include <map>
#include <set>

using namespace kn;
using namespace kn::security;

namespace {

enum class Kind : int32_t { Group = 1, Operator = 2 };

constexpr const char* kCommonApplication = "KN";
// The old menu of the common application whose options the operator file held.
constexpr short kCommonOptionsGroup = 2;
constexpr int kCommonOptionBits = 20;

class LocalOption {
public:
    LocalOption(CString application, Kind kind, CString name, short task)
        : application_(std::move(application)), name_(std::move(name)), kind_(kind), task_(task)
    {}
    virtual ~LocalOption() = default;

    const CString& Application() const { return application_; }
    const CString& Name() const { return name_; }
    Kind EntryKind() const { return kind_; }
    short Task() const { return task_; }

    bool operator==(const LocalOption&) const = default;

private:
    CString application_, name_;
    Kind kind_;
    short task_;
};

class GlobalOption : public LocalOption {
public:
    GlobalOption(Kind kind, CString name, short task) : LocalOption({}, kind, std::move(name), task) {}
};

// An option text that moves from an application file into the operator file, with the application's code.
class VariableIDOption : public LocalOption {
public:
    VariableIDOption(Kind kind, CString name, CString oldText, CString text)
        : LocalOption({}, kind, std::move(name), 0), oldText_(std::move(oldText)), text_(std::move(text))
    {}

    const CString& OldText() const { return oldText_; }
    const CString& Text() const { return text_; }

private:
    CString oldText_, text_;
};

// Both live as long as the library, and no option enters one twice.
template <class Option>
class OptionList {
public:
    void Append(const Option& option)
    {
        if (std::ranges::find(options_, option) == options_.end())
            options_.push_back(option);
    }
    const std::vector<Option>& Options() const { return options_; }

private:
    std::vector<Option> options_;
};

OptionList<LocalOption> localOptions;
OptionList<GlobalOption> globalOptions;

struct VarOptionConversion {
    // By application, for taking the texts out once the operator file holds them.
    std::map<CString, std::vector<VariableIDOption>> moves;
};

std::string SecurityPath(const CString& name)
{
    return knPath::Security(name.str()).str();
}

// Operators are known by their ids in capitals, which is how a login looks them up; the old files may
// hold them otherwise. Groups keep their names, since the security ids of data files name them as they are.
CString IdOf(CString name)
{
    name.MakeUpper();
    return name;
}

// Two old operators whose names differ only in case would become one, and the second would take the place
// of the first: such a file is not converted.
class IdsTaken {
public:
    bool Take(const CString& id) { return taken_.insert(id).second; }

private:
    std::set<CString> taken_;
};

// The tasks that an old option became, when they take part in security.
std::vector<short> NewTasks(const knTaskMap& map)
{
    if (!map.AllowsSecurity())
        return {};
    if (map.Type() == knTaskMap::knOneTask)
        return {map.TaskNum()};
    if (map.Type() == knTaskMap::knSeveralTasks)
        return map.TaskNums();
    return {};
}

// Where the old file goes.
bool SetAside(const std::string& current, const std::string& old)
{
    DeleteFile(old);
    return MoveFile(current, old);
}

// Reads the options entry of that operator or group (none starts empty), changes it and writes it back.
bool ChangeOptions(SecFile& file, Kind kind, const CString& name,
                   const std::function<void(SecFileEntry&)>& change)
{
    const SecurityFile::ScopedLock lock(file);
    if (kind == Kind::Group) {
        GroupOptions entry(name);
        file.ReadGroupOptions(entry);
        change(entry);
        return file.WriteGroupOptions(entry);
    }
    OperatorOptions entry(name);
    file.ReadOperatorOptions(entry);
    change(entry);
    return file.WriteOperatorOptions(entry);
}

// The options of that application which the old operator file held.
bool AddLocalOptions(SecFile& file, const CString& application, const std::vector<LocalOption>& options)
{
    for (const LocalOption& option : options) {
        const auto add = [&](SecFileEntry& entry) { entry.AddOption(option.Task()); };
        if (option.Application() == application &&
            !ChangeOptions(file, option.EntryKind(), option.Name(), add))
            return false;
    }
    return true;
}

enum class Change { Missing, Kept, Written, Failed };

// Of the operator or group of that name. `change` answers whether it changed the entry.
Change ChangeEntry(OprFile& file, Kind kind, const CString& name,
                   const std::function<bool(OprFileEntry&)>& change)
{
    const SecurityFile::ScopedLock lock(file);
    SecurityGroup group(name);
    SecurityOperator entry(name);
    OprFileEntry& found = kind == Kind::Group ? static_cast<OprFileEntry&>(group) : entry;
    if (!(kind == Kind::Group ? file.ReadGroup(group) : file.ReadOperator(entry)))
        return Change::Missing;
    if (!change(found))
        return Change::Kept;
    const bool written = kind == Kind::Group ? file.WriteGroup(group) : file.WriteOperator(entry);
    return written ? Change::Written : Change::Failed;
}

// False when one cannot be written.
bool AddGlobalOptions(OprFile& file)
{
    bool written = true;
    for (const GlobalOption& option : globalOptions.Options()) {
        written &= ChangeEntry(file, option.EntryKind(), option.Name(), [&](OprFileEntry& entry) {
                       if (entry.HasOption(option.Task()))
                           return false;
                       entry.AddOption(option.Task());
                       return true;
                   }) != Change::Failed;
    }
    return written;
}

class OprUpgrade {
    static constexpr std::string_view kDraft = "knopr.new";

public:
    // Of the applications that have an old file to convert.
    explicit OprUpgrade(const std::set<CString>& oldFiles) : oldFiles_(oldFiles) {}

    // Makes the new file beside the old one, which stays as it was. False when the file cannot be converted
    // whole.
    bool Convert()
    {
        const std::string draft = SecurityPath(kDraft);
        // Left by a run that was cut short.
        if (FileExists(draft) && !DeleteFile(draft))
            return false;
        const auto noOldFile = [&](const CString& application) { return !oldFiles_.contains(application); };
        if (Convert(SecurityPath("kn.opr")) && AddToCurrentFiles(noOldFile))
            return true;
        Discard();
        return false;
    }

    // Of the common application, for its file.
    const std::vector<LocalOption>& LocalOptions() const { return local_; }

    // With the global options collected so far, the new file takes the old one's place, which is kept as
    // knopr.old. It does not while an old file that its options of other applications go to is not
    // converted whole (`whole`), since that file could never get them afterwards, unless no run converts
    // that file (`never`): the operator file does not wait for it, since no program starts beside an old
    // one. False when it does not take its place; the old file is then as it was.
    bool Commit(const std::set<CString>& whole, const std::set<CString>& never)
    {
        const std::string current = SecurityPath("kn.opr"), old = SecurityPath("knopr.old"),
                          draft = SecurityPath(kDraft);
        // One set aside, as the file of another application, leaves them no other place than a new file.
        std::set<CString> setAside;
        for (const CString& application : oldFiles_)
            if (!whole.contains(application) && !FileExists(SecurityPath(application + ".sec")))
                setAside.insert(application);
        const bool stranded = std::ranges::any_of(local_, [&](const LocalOption& option) {
            const CString& application = option.Application();
            return oldFiles_.contains(application) && !whole.contains(application) &&
                   !setAside.contains(application) && !never.contains(application);
        });
        const auto wentAside = [&](const CString& application) { return setAside.contains(application); };
        const bool written = !stranded && AddToCurrentFiles(wentAside) && AddGlobalOptions(newFile_);
        newFile_.Close();
        if (written && CopyFile(current, old, false) && ReplaceFile(current, draft)) {
            for (const LocalOption& option : local_)
                localOptions.Append(option);
            return true;
        }
        const KeepLastError keep;
        Discard();
        // Unless the new file did take its place, and only the folder could not be flushed after it.
        if (old::IsOldFile(current, old::kOprHeaderSize) == true)
            DeleteFile(old);
        return false;
    }

private:
    // An application without an old file (or whose old file went) has no other place for them than its
    // current file, made when it has none: each such one that `takes` names.
    bool AddToCurrentFiles(const std::function<bool(const CString&)>& takes)
    {
        std::set<CString> applications;
        for (const LocalOption& option : local_)
            if (takes(option.Application()))
                applications.insert(option.Application());
        for (const CString& application : applications) {
            SecFile file;
            if (!file.Open(application, SecFile::SharedUpdate) || !AddLocalOptions(file, application, local_))
                return false;
        }
        return true;
    }

    bool Convert(const std::string& old)
    {
        auto bytes = old::ReadLocked(old, true);
        const auto reader = bytes ? old::OldOprReader::Decode(std::move(*bytes)) : std::nullopt;
        if (!reader || !newFile_.Create(kDraft))
            return false;
        for (int index = 0; index < reader->GroupCount(); ++index)
            if (const auto group = reader->Group(index); !group || !Convert(*group))
                return false;
        for (int index = 0; index < reader->OperatorCount(); ++index)
            if (const auto entry = reader->Operator(index); !entry || !Convert(*entry))
                return false;
        return true;
    }

    void Discard()
    {
        newFile_.Close();
        const KeepLastError keep;
        DeleteFile(SecurityPath(kDraft));
    }

    bool Convert(const old::OldGroup& old)
    {
        SecurityGroup group;
        group.Clear();
        group.SetName(old.name);
        group.SetDescription(old.description);
        for (const CString& member : old.members)
            group.AddMember(IdOf(member));
        return Translate(old.row, Kind::Group, group) && newFile_.WriteGroup(group);
    }

    bool Convert(const old::OldOperator& old)
    {
        // The current layout has no operator without a password.
        if (old.password.IsEmpty())
            return false;
        SecurityOperator entry;
        entry.Clear();
        entry.SetName(IdOf(old.name));
        entry.SetDescription(old.description);
        entry.SetPassword(old.password);
        if (old.level >= AccessLevel::Unrestricted && old.level <= AccessLevel::ByOwnOptions)
            entry.SetLevel(old.level);
        return Translate(old.row, Kind::Operator, entry) && ids_.Take(entry.Name()) &&
               newFile_.WriteOperator(entry);
    }

    // False when a map that tells what an option became cannot be read.
    bool Translate(const old::OptionRow& row, Kind kind, OprFileEntry& entry)
    {
        for (short bit = 1; bit < kCommonOptionBits; ++bit) {
            if (!old::IsSet(row, bit))
                continue;
            const knTaskMap map(kCommonApplication, kCommonOptionsGroup, bit,
                                knTaskMap::knPreviousGeneration);
            if (map.Unreadable())
                return false;
            for (const short task : NewTasks(map)) {
                if (map.GlobalID())
                    entry.AddOption(task);
                else
                    local_.push_back({kCommonApplication, kind, entry.Name(), task});
            }
        }
        return true;
    }

    const std::set<CString>& oldFiles_;
    OprFile newFile_;
    IdsTaken ids_;
    std::vector<LocalOption> local_;
};

class SecUpgrade {
public:
    explicit SecUpgrade(const CString& name) : name_(name), abbreviation_(name.Left(3)) {}

    // Converts the old file into a new one beside it (the draft), which is left whole and closed. False when
    // it cannot be converted; it then stays as it was, or is set aside when it belongs to another
    // application.
    bool Convert(const std::vector<LocalOption>& local)
    {
        const std::string current = SecurityPath(name_ + ".sec"), draft = SecurityPath(Draft());
        // Left by a run that was cut short.
        if (FileExists(draft) && !DeleteFile(draft))
            return false;
        auto bytes = old::ReadLocked(current, false);
        if (!bytes)
            return false;
        // A file of another application is set aside, and not replaced.
        const auto reader = old::OldSecReader::Decode(std::move(*bytes));
        if (!reader || reader->Application().Left(2).CompareNoCase(name_.Left(2).str()) != 0) {
            SetAside(current, SecurityPath(name_ + "sec.old"));
            return false;
        }
        const bool converted = Convert(*reader, local);
        // One without entries is not kept.
        newFile_.Close();
        if (converted)
            return true;
        const KeepLastError keep;
        DeleteFile(draft);
        return false;
    }

    // Beside a current operator file: the new file takes the old one's place once the operator file holds
    // its global options. While the operator file cannot take them, the old file stays for a later run. The
    // converted file that waited for the operator file (MarkWhole) is the new file when it was made from the
    // old one that is there; it goes when it was not.
    bool Run()
    {
        const auto waited = Waited();
        if (!waited || !Convert(localOptions.Options()))
            return false;
        OprFile operators;
        const bool placed =
            (!global_ || (operators.Open(OprFile::Update, false) && AddGlobalOptions(operators))) &&
            PutInPlace(*waited ? Ready() : Draft());
        const KeepLastError keep;
        DeleteFile(SecurityPath(Draft()));
        return placed;
    }

    // The converted file, on the disk, waits for the operator file under the name of a whole one, the old
    // file that it was made from kept beside it. An old file converted into none waits without one.
    bool MarkWhole()
    {
        if (!FileExists(SecurityPath(Draft())) ||
            (CopyFile(SecurityPath(name_ + ".sec"), SecurityPath(name_ + "sec.old"), false) &&
             ReplaceFile(SecurityPath(Ready()), SecurityPath(Draft()))))
            return true;
        const KeepLastError keep;
        DeleteFile(SecurityPath(Draft()));
        return false;
    }

    // The old file is kept as <name>sec.old, and the converted one of that name of the security folder takes
    // its place; when there is none, the old one goes.
    bool PutInPlace(const std::string& converted)
    {
        const std::string current = SecurityPath(name_ + ".sec"), old = SecurityPath(name_ + "sec.old"),
                          from = SecurityPath(converted);
        if (CopyFile(current, old, false) &&
            (FileExists(from) ? ReplaceFile(current, from) : DeleteFile(current)))
            return true;
        const KeepLastError keep;
        // Unless only the folder could not be flushed after the new file took its place, or a converted file
        // waits that was made from the old one kept.
        if (old::IsOldFile(current, old::kSecHeaderSize) == true && !FileExists(SecurityPath(Ready())))
            DeleteFile(old);
        return false;
    }

    std::string Ready() const { return (name_ + "sec.rdy").str(); }

    // That it failed for what the old file holds, an entry cut off or two operators that a login cannot tell
    // apart, which no later run changes.
    bool NeverConverts() const { return unconvertible_; }

private:
    // Whether a converted file waits that was made from the old file there now; none when that cannot be
    // told.
    std::optional<bool> Waited() const
    {
        const std::string ready = SecurityPath(Ready()), kept = SecurityPath(name_ + "sec.old");
        if (!FileExists(ready))
            return false;
        const auto current = old::ReadLocked(SecurityPath(name_ + ".sec"), false);
        const auto made = FileExists(kept) ? old::ReadLocked(kept, false) : Bytes();
        if (!current || !made)
            return std::nullopt;
        if (current == made)
            return true;
        if (!DeleteFile(ready))
            return std::nullopt;
        return false;
    }

    bool Convert(const old::OldSecReader& reader, const std::vector<LocalOption>& local)
    {
        if (!newFile_.Open(abbreviation_, SecFile::SharedUpdate, Draft()))
            return false;
        for (int index = 0; index < reader.GroupCount(); ++index) {
            GroupOptions entry;
            if (!Convert(reader.Group(index), Kind::Group, entry) || !newFile_.WriteGroupOptions(entry))
                return false;
        }
        for (int index = 0; index < reader.OperatorCount(); ++index) {
            OperatorOptions entry;
            if (!Convert(reader.Operator(index), Kind::Operator, entry) ||
                !newFile_.WriteOperatorOptions(entry))
                return false;
        }
        return AddLocalOptions(newFile_, name_, local);
    }

    // An entry whose options were altered keeps its name, and no option.
    bool Convert(const std::optional<old::OldEntry>& old, Kind kind, SecFileEntry& entry)
    {
        if (!old) {
            unconvertible_ = true;
            return false;
        }
        entry.ClearOptions();
        entry.SetName(kind == Kind::Operator ? IdOf(old->name) : old->name);
        if (kind == Kind::Operator && !ids_.Take(entry.Name())) {
            unconvertible_ = true;
            return false;
        }
        for (short row = 1; row <= static_cast<short>(old->rows.size()); ++row)
            for (short bit = 1; bit < old::kBitsPerRow; ++bit)
                if (old::IsSet(old->rows[row - 1], bit) && !Translate(row, bit, kind, entry))
                    return false;
        return true;
    }

    // False when what the option became is not known: the map cannot be read, or is not there yet, as
    // the application is not installed. Its old file then waits for a run that has the map.
    bool Translate(short row, short bit, Kind kind, SecFileEntry& entry)
    {
        const knTaskMap map(name_, row, bit, knTaskMap::knPreviousGeneration);
        for (const short task : NewTasks(map)) {
            if (map.GlobalID())
                globalOptions.Append({kind, entry.Name(), task});
            else
                entry.AddOption(task);
            global_ |= map.GlobalID();
        }
        return !map.Unreadable() && !map.Missing();
    }

    std::string Draft() const { return (name_ + "sec.new").str(); }

    CString name_, abbreviation_;
    SecFile newFile_;
    IdsTaken ids_;
    bool unconvertible_ = false;
    // Whether it has options for the operator file.
    bool global_ = false;
};

// Option texts of tasks 5000 and 6000 that name a task of one application belong in the operator file,
// where they carry the application's code.
bool IsMovedText(const CString& text)
{
    constexpr int kPrefix = 5;
    return text.GetLength() > kPrefix && (text.Left(kPrefix) == "5000," || text.Left(kPrefix) == "6000,");
}

CString MovedText(const CString& application, const CString& text)
{
    constexpr int kPrefix = 5;
    const CString code = application == "BQ" ? CString() : application + " - ";
    return text.Left(kPrefix) + code + text.Mid(kPrefix);
}

// False when the file is there and cannot be opened (another program has it, or it is not of the current
// layout): its texts wait for a later run.
bool CollectTexts(const CString& name, VarOptionConversion& conversion)
{
    CString application = name.Left(3);
    application.MakeUpper();
    SecFile file;
    if (!file.Open(application, SecFile::Update))
        return !FileExists(SecurityPath(application + ".sec"));
    const auto collect = [&](SecFileEntry& entry, Kind kind) {
        for (const CString& text : entry.Options().Texts().Values())
            if (IsMovedText(text))
                conversion.moves[application].push_back(
                    {kind, entry.Name(), text, MovedText(application, text)});
    };
    for (const CString& entryName : file.OperatorNames())
        if (OperatorOptions entry(entryName); file.ReadOperatorOptions(entry))
            collect(entry, Kind::Operator);
    for (const CString& entryName : file.GroupNames())
        if (GroupOptions entry(entryName); file.ReadGroupOptions(entry))
            collect(entry, Kind::Group);
    return true;
}

// False when the operator file cannot take them all. A text leaves its application file only once the
// operator file holds it.
bool WriteToOperatorFile(VarOptionConversion& conversion)
{
    if (globalOptions.Options().empty() && conversion.moves.empty())
        return true;
    OprFile file;
    if (!file.Open(OprFile::Update, false)) {
        conversion.moves.clear();
        return false;
    }
    bool written = AddGlobalOptions(file);
    for (auto& [application, moves] : conversion.moves) {
        std::erase_if(moves, [&](const VariableIDOption& option) {
            const Change change =
                ChangeEntry(file, option.EntryKind(), option.Name(), [&](OprFileEntry& entry) {
                    if (entry.HasVariableOption(option.Text()))
                        return false;
                    entry.AddVariableOption(option.Text());
                    return true;
                });
            written &= change != Change::Failed;
            return change == Change::Missing || change == Change::Failed;
        });
    }
    return written;
}

bool RemoveMovedTexts(const VarOptionConversion& conversion)
{
    bool removed = true;
    for (const auto& [application, moves] : conversion.moves) {
        if (moves.empty())
            continue;
        SecFile file;
        if (!file.Open(application, SecFile::Update)) {
            removed = false;
            continue;
        }
        for (const VariableIDOption& option : moves) {
            const auto remove = [&](SecFileEntry& entry) { entry.RemoveVariableOption(option.OldText()); };
            removed &= ChangeOptions(file, option.EntryKind(), option.Name(), remove);
        }
    }
    return removed;
}

} // namespace

short xinst_upgrade_security_files()
{
    std::vector<CString> applications;
    for (SecNamesIterator names; names.Valid(); names.Next())
        applications.push_back(names.Abbr());
    // Nothing is converted while the layout of a file cannot be told.
    std::set<CString> oldFiles;
    for (const CString& application : applications) {
        const auto isOld = old::IsOldFile(SecurityPath(application + ".sec"), old::kSecHeaderSize);
        if (!isOld)
            return 0;
        if (*isOld)
            oldFiles.insert(application);
    }
    const auto isOld = old::IsOldFile(SecurityPath("kn.opr"), old::kOprHeaderSize);
    if (!isOld)
        return 0;
    const bool oldOperators = *isOld;
    bool succeeded = true;
    // Of a run that was cut short: finished when the operator file took its place (SecUpgrade::Run), and
    // otherwise begun again.
    for (const CString& application : applications) {
        const std::string ready = SecurityPath(SecUpgrade(application).Ready());
        if ((oldOperators || !oldFiles.contains(application)) && FileExists(ready) && !DeleteFile(ready))
            return 0;
    }

    if (oldOperators) {
        OprUpgrade operators(oldFiles);
        if (!operators.Convert())
            return 0;
        std::vector<LocalOption> local = localOptions.Options();
        std::ranges::copy(operators.LocalOptions(), std::back_inserter(local));
        std::set<CString> whole, never;
        for (const CString& application : oldFiles) {
            if (SecUpgrade file(application); file.Convert(local) && file.MarkWhole())
                whole.insert(application);
            else if (file.NeverConverts())
                never.insert(application);
        }
        // The next run tells by kn.opr whether the converted files are to take their places or to go.
        if (!operators.Commit(whole, never))
            return 0;
        for (const CString& application : oldFiles) {
            SecUpgrade file(application);
            succeeded &= whole.contains(application) && file.PutInPlace(file.Ready());
        }
    } else {
        for (const CString& application : oldFiles)
            succeeded &= SecUpgrade(application).Run();
    }

    VarOptionConversion conversion;
    for (const CString& application : applications)
        if (!oldFiles.contains(application))
            succeeded &= CollectTexts(application, conversion);
    succeeded &= WriteToOperatorFile(conversion);
    succeeded &= RemoveMovedTexts(conversion);
    return succeeded;
}

/*
 * Keeps a file of formulas as one byte image and edits it there. Open readies a handle, Read turns
 * it into an image whose directory is known to fit, and lookups then work by directory index.
 * Store and Delete change the image through Splice, which keeps the body offsets right, and end in
 * Write, which puts the image on disk under cover of a journal. Both replace the whole file, so
 * the image has to come from the same handle, opened for writing.
 */
#include "formula/detail/store/formula_file.h"

#include "base/path.h"
#include "formula/formula.h"
#include "formula/internal/messages.h"
#include "platform/sys/files.h"
#include "screen/message_box.h"

#include <limits>

namespace kn::formula {
namespace {

// The count lies at offset 24, after 10 and 14 bytes of text, so the struct needs no padding and
// can be copied to and from the file as it is.
struct FileHeader {
    char version[10];
    char application[14];
    int16_t count;
    char reserved[20];
};
static_assert(sizeof(FileHeader) == 46);

constexpr std::string_view kVersion = "1.0.0";
constexpr char kConflictQuestion[] = "This formula was changed by another user while you were modifying it.  "
                                     "Do you want to replace the changes?";

bool Fail(short status)
{
    xf_set_last_status(status);
    return false;
}

bool FailAsDamaged()
{
    SetLastError(ERROR_HANDLE_EOF);
    return Fail(FormulaStatus::FileError);
}

// Entries follow the 46 header bytes in steps of 172, so entry 2 begins at 46 + 2 * 172 = 390.
// With a count of 2, that is also the lowest offset a body may have.
size_t EntryOffset(int index)
{
    return sizeof(FileHeader) + index * sizeof(Entry);
}

std::string PathOf(std::string_view application, const char* extension)
{
    return std::string(knPath::Formulas(std::string(application.empty() ? "user" : application) + extension));
}

std::string JournalOf(std::string_view application)
{
    return PathOf(application, ".frj");
}

// Completes a change whose writer died.
bool Recover(const File& file, std::string_view application)
{
    const std::string journal = JournalOf(application);
    const auto image = ReadWholeFile(journal);
    // The journal is deleted after the rewrite has succeeded, so a failed attempt can be repeated.
    // When there is none, the last error must still be that of ReadWholeFile, so no other call may
    // come in between.
    return (image ? file.Rewrite(AsBytes(*image)) && DeleteFile(journal) : LastErrorIsNotFound()) ||
           Fail(FormulaStatus::FileError);
}

bool CheckHeader(const File& file, std::string_view application, bool mayWrite)
{
    FileHeader header{};
    if (mayWrite && file.Size() == 0) {
        CopyText(header.version, kVersion);
        CopyText(header.application, application);
        return file.Rewrite({reinterpret_cast<const uint8_t*>(&header), sizeof header}) ||
               Fail(FormulaStatus::FileError);
    }
    if (!file.ReadAt(0, &header, sizeof header))
        return Fail(FormulaStatus::FileError);
    return (TextOf(header.version) == kVersion && EqualNoCase(TextOf(header.application), application)) ||
           Fail(FormulaStatus::IncompatibleFile);
}

} // namespace

std::string_view ApplicationOfName(std::string_view name)
{
    // Two capitals and a space make a code: "AB Total" gives AB, while "Total" and "AB" give none.
    // The result points into name and must not outlive it.
    return name.size() > 2 && IsUpper(name[0]) && IsUpper(name[1]) && name[2] == ' ' ? name.substr(0, 2) : "";
}

File FormulaFile::Open(std::string_view application, DWORD access, DWORD share, DWORD disposition)
{
    File file(PathOf(application, ".frm"), access, share, disposition);
    const bool mayWrite = access & GENERIC_WRITE;
    // The header is checked before Recover runs, so a journal is applied to a file that has been
    // accepted for this application. A handle without write access leaves the journal alone, and
    // Read takes it into account.
    const bool usable =
        file ? CheckHeader(file, application, mayWrite) && (!mayWrite || Recover(file, application))
             : Fail(FormulaStatus::FileError);
    return usable ? std::move(file) : File();
}

std::optional<FormulaFile> FormulaFile::Read(const File& file)
{
    if (!file)
        return std::nullopt;
    FormulaFile contents(file.ReadAll().value_or(Bytes{}));
    // Application reads its code from the header, so the header has to be there first.
    if (contents.image_.size() >= sizeof(FileHeader)) {
        if (const auto journal = ReadWholeFile(JournalOf(contents.Application()))) {
            contents.image_.assign(journal->begin(), journal->end());
        } else if (!LastErrorIsNotFound()) {
            Fail(FormulaStatus::FileError);
            return std::nullopt;
        }
    }
    const size_t size = contents.image_.size();
    // The order matters: the count can be read once the header fits, and must not be negative
    // before it yields a size. A count of 2 needs at least 390 bytes. An image taken from the
    // journal has to pass as well.
    if (size >= sizeof(FileHeader) && contents.Count() >= 0 && size >= EntryOffset(contents.Count()))
        return contents;
    FailAsDamaged();
    return std::nullopt;
}

std::optional<FormulaFile> FormulaFile::Read(std::string_view application)
{
    return Read(Open(application, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
}

std::string FormulaFile::Application() const
{
    const auto header = kn::Load<FileHeader>(image_.data());
    return std::string(TextOf(header.application).substr(0, 2));
}

int FormulaFile::Count() const
{
    return kn::Load<int16_t>(&image_[offsetof(FileHeader, count)]);
}

void FormulaFile::SetCount(int count)
{
    kn::Store<int16_t>(&image_[offsetof(FileHeader, count)], static_cast<int16_t>(count));
}

Entry FormulaFile::EntryAt(int index) const
{
    return kn::Load<Entry>(&image_[EntryOffset(index)]);
}

void FormulaFile::SetEntry(int index, const Entry& entry)
{
    kn::Store<Entry>(&image_[EntryOffset(index)], entry);
}

// Overlap rules an entry out when the body before runs into its own and its own runs into the
// next. With bodies at 600, 650 and 720, each 100 long, that is the middle one. The test relies on
// bodies lying in directory order, and adds in 64 bits so that large offsets cannot overflow.
bool FormulaFile::IsValid(int index) const
{
    const auto runsInto = [&](int first) {
        return int64_t{EntryAt(first).bodyOffset} + EntryAt(first).bodyLength > EntryAt(first + 1).bodyOffset;
    };
    const Entry entry = EntryAt(index);
    return entry.type >= FieldType::Alpha && entry.type <= FieldType::Combo && entry.levels >= 0 &&
           entry.primary >= 0 && entry.bodyOffset >= 0 && entry.bodyLength >= 0 &&
           !(index > 0 && index + 1 < Count() && runsInto(index - 1) && runsInto(index));
}

std::vector<Entry> FormulaFile::Entries() const
{
    std::vector<Entry> entries;
    for (int index = 0; index < Count(); ++index)
        if (IsValid(index))
            entries.push_back(EntryAt(index));
    return entries;
}

// A damaged entry counts as absent: Load reports NotFound for it, and Store appends a new one.
std::optional<int> FormulaFile::Find(std::string_view name) const
{
    for (int index = 0; index < Count(); ++index)
        if (EntryAt(index).Name() == name && IsValid(index))
            return index;
    return std::nullopt;
}

// Expects an entry that IsValid has passed, since a negative offset or length would turn huge when
// converted to size_t. The view holds until the image next changes.
std::optional<ByteView> FormulaFile::BodyAt(const Entry& entry) const
{
    const size_t offset = entry.bodyOffset;
    if (offset >= EntryOffset(Count()) && offset + entry.bodyLength <= image_.size())
        return ByteView(image_).subspan(offset, entry.bodyLength);
    FailAsDamaged();
    return std::nullopt;
}

NewFormula FormulaFile::Load(std::string_view name) const
{
    const auto index = Find(name);
    if (!index) {
        Fail(FormulaStatus::NotFound);
        return nullptr;
    }
    ByteReader body(BodyAt(EntryAt(*index)).value_or(ByteView{}));
    NewFormula formula = ReadFormula(EntryAt(*index), [&](size_t count) {
        const ByteView bytes = body.Take(count);
        return Bytes(bytes.begin(), bytes.end());
    });
    if (formula)
        formula->application = Application();
    else
        FailAsDamaged();
    return formula;
}

// Offsets are corrected while the directory still lies in its old place. Replacing 100 bytes at
// 500 by 60 moves a body at 600 to 560 and leaves one at 500 alone.
void FormulaFile::Splice(size_t offset, size_t length, ByteView bytes)
{
    for (int index = 0; index < Count(); ++index) {
        Entry entry = EntryAt(index);
        if (entry.bodyOffset >= static_cast<int64_t>(offset + length))
            entry.bodyOffset = static_cast<int32_t>(entry.bodyOffset + bytes.size() - length);
        SetEntry(index, entry);
    }
    image_.insert(image_.erase(image_.begin() + offset, image_.begin() + offset + length), bytes.begin(),
                  bytes.end());
}

bool FormulaFile::Write(const File& file) const
{
    const std::string journal = JournalOf(Application());
    // Lets a failed write be told apart: if the file still equals this, it is whole and the
    // journal can go.
    const auto before = file.ReadAll();
    // It holds what the file holds: nobody may read it who may not read the file.
    const bool written =
        WriteWholeFile(journal, AsText(image_), PathOf(Application(), ".frm")) && file.Rewrite(image_);
    const KeepLastError keep;
    // After a failure the journal stays only if the file could not be put back, as the one whole copy.
    if (written || (before && file.ReadAll() == before))
        DeleteFile(journal);
    return written || Fail(FormulaStatus::FileError);
}

StoreResult FormulaFile::Store(const File& file, Formula& formula)
{
    const Bytes body = BodyOf(formula);
    Entry entry = EntryOf(formula);
    entry.bodyLength = static_cast<int32_t>(body.size());

    const auto index = Find(entry.Name());
    if (index) {
        const Entry old = EntryAt(*index);
        if (!BodyAt(old))
            return StoreResult::Failed;
        // A different counter means that the stored formula is not the one this was based on. With
        // 4 here and 6 in the file, Yes stores 7, and otherwise the file stays as it is.
        if (old.changeCounter != entry.changeCounter &&
            Tell(0, MessageKind::NoYes, kConflictQuestion) != Answer::Yes)
            return StoreResult::TheirsKept;
        entry.changeCounter = old.changeCounter;
        entry.bodyOffset = old.bodyOffset;
        Splice(old.bodyOffset, old.bodyLength, body);
    } else {
        // The header keeps the count in 16 bits, so 32767 entries are the limit.
        if (Count() == std::numeric_limits<int16_t>::max()) {
            Fail(FormulaStatus::FileError);
            return StoreResult::Failed;
        }
        // The empty slot goes in where the directory ends and pushes the bodies back by 172 bytes.
        // Count goes up afterwards, because Splice walks the entries that were there before. The
        // body's offset is the size of the image once it has grown.
        Splice(EntryOffset(Count()), 0, Bytes(sizeof entry));
        SetCount(Count() + 1);
        entry.bodyOffset = static_cast<int32_t>(image_.size());
        image_.insert(image_.end(), body.begin(), body.end());
    }
    ++entry.changeCounter;
    SetEntry(index.value_or(Count() - 1), entry);
    if (!Write(file))
        return StoreResult::Failed;
    // Taken over after the write, so that a failed store leaves the formula with the counter it
    // came with.
    formula.changeCounter = entry.changeCounter;
    return StoreResult::Written;
}

bool FormulaFile::Delete(const File& file, std::string_view name)
{
    const auto index = Find(name);
    if (!index)
        return Fail(FormulaStatus::NotFound);
    // An entry whose body is lost can still go.
    if (const Entry entry = EntryAt(*index); BodyAt(entry))
        Splice(entry.bodyOffset, entry.bodyLength, {});
    // The entry goes after its body. Taken out first, it would move the bodies by 172 bytes and
    // leave entry.bodyOffset stale.
    Splice(EntryOffset(*index), sizeof(Entry), {});
    SetCount(Count() - 1);
    return Write(file);
}

} // namespace kn::formula

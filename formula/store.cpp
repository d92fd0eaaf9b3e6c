/*
 * Moves formulas between formula files and the table of handles. A formula that is loaded, read
 * from a caller's file or copied is first made a root, then linked to its parts, and only then
 * registered; loading and reading share their last steps in Deliver. Saving reads a file's
 * contents, checks them and stores into the same open file. The outcome of many calls stays in one
 * shared status, which callers can ask for when they have no handle.
 */
#include "formula/formula.h"

#include "formula/detail/accumulation_levels.h"
#include "formula/detail/binding.h"
#include "formula/detail/opened_files.h"
#include "formula/detail/references.h"
#include "formula/detail/store/linker.h"

using namespace kn;
using namespace kn::formula;

namespace {

// A load that fails answers handle 0, and xf_status and xf_error take 0 to mean this status.
short lastStatus = FormulaStatus::Ok;

// A caller's handle, as a file that stays open.
class BorrowedFile : public File {
public:
    using File::File;
    // Lets go of the handle before the base class is destroyed, so that the caller's file is not
    // closed.
    ~BorrowedFile() { Detach(); }
};

// The last steps for a root that has been read and linked.
short Deliver(NewFormula formula, xf_put_file_def* request)
{
    Formula& root = Register(std::move(formula));
    // Required references are marked only when no part is lacking. The handle is given out in
    // either case, so a caller must look at the status as well as the handle.
    if (!LacksPart(root))
        MarkRequiredReferences(root);
    lastStatus = SettleStatus(root);
    if (request) {
        request->formula = root.handle;
        Bind(root, *request);
    }
    return root.handle;
}

short SaveInPublicFile(Formula& formula, bool replace)
{
    if (formula.status == FormulaStatus::PartMissing || formula.name.empty())
        return FormulaStatus::PartMissing;
    // Nobody else can open the file between the check for the name and the store. Saving creates a
    // file that does not exist yet; replacing needs one.
    File file = FormulaFile::Open("", kReadWrite, kShareNone, replace ? OPEN_EXISTING : OPEN_ALWAYS);
    auto contents = FormulaFile::Read(file);
    if (!contents)
        return FormulaStatus::FileError;
    // The name must be there exactly when replacing: saving a name that the file holds answers
    // Exists, and replacing one that it lacks answers NotFound.
    if (contents->Holds(formula.name) != replace)
        return replace ? FormulaStatus::NotFound : FormulaStatus::Exists;
    // Keeping another user's version counts as success, but a failed close does not.
    return contents->Store(file, formula) != StoreResult::Failed && file.Close() ? FormulaStatus::Ok
                                                                                 : FormulaStatus::FileError;
}

StoreResult StoreIn(const File& file, Formula& formula)
{
    auto contents = FormulaFile::Read(file);
    return contents ? contents->Store(file, formula) : StoreResult::Failed;
}

} // namespace

short xf_last_status()
{
    return lastStatus;
}

void xf_set_last_status(short status)
{
    lastStatus = status;
}

short xf_status(short formula)
{
    return formula == 0 ? lastStatus : FormulaOf(formula).status;
}

void xf_error(short handle)
{
    if (handle == 0)
        return ReportStatus(lastStatus, {}, {});
    const Formula& formula = FormulaOf(handle);
    ReportStatus(formula.status, formula.name, FirstMissingPart(*formula.root));
}

short xf_load_formula(const char* name, xf_put_file_def* request)
{
    // Set before the file is touched, so that the early return leaves it in place unless the
    // reading has set another status meanwhile.
    lastStatus = FormulaStatus::NotFound;
    auto file = TextOrEmpty(name).empty() ? std::nullopt : FormulaFile::Read(ApplicationOfName(name));
    NewFormula formula = file ? file->Load(name) : nullptr;
    if (!formula)
        return 0;
    MakeRoot(*formula, formula->application);
    Linker linker(*formula);
    // The contents already read move into the linker, so `file` must not be used after this.
    linker.SetHome(std::move(*file));
    linker.LinkAll(*formula);
    return Deliver(std::move(formula), request);
}

short xf_save_formula(short formula)
{
    return lastStatus = SaveInPublicFile(FormulaOf(formula), false);
}

short xf_rep_formula(short formula)
{
    return lastStatus = SaveInPublicFile(FormulaOf(formula), true);
}

// Writes the entry and then the body, the order in which xf_rd_formula reads them. Answers the
// number of bytes written, or 0 on failure.
int32_t xf_wr_formula(HANDLE file, short handle)
{
    ByteWriter stream;
    stream.Write<Entry>(EntryOf(FormulaOf(handle)));
    stream.Put(BodyOf(FormulaOf(handle)));
    const bool written = BorrowedFile(file).Write(stream.View());
    lastStatus = written ? FormulaStatus::Ok : FormulaStatus::FileError;
    return written ? static_cast<int32_t>(stream.Size()) : 0;
}

short xf_rd_formula(HANDLE handle, xf_put_file_def* request)
{
    const BorrowedFile file(handle);
    const auto read = [&](size_t count) {
        Bytes bytes(count);
        // A failed read gives no bytes at all, never a partly filled buffer.
        return file.Read(bytes.data(), count) ? bytes : Bytes{};
    };
    Entry entry{};
    NewFormula formula = file.Read(&entry, sizeof entry) ? ReadFormula(entry, read) : nullptr;
    if (!formula) {
        lastStatus = FormulaStatus::FileError;
        return 0;
    }
    formula->design = true;
    // MakeRoot enters the root as the first part, so it must come before the scope of that part is
    // set.
    MakeRoot(*formula, {});
    formula->parts[0].name.scope = FormulaScope::Design;
    Linker(*formula).LinkAll(*formula);
    return Deliver(std::move(formula), request);
}

short xf_copy_formula(short formula)
{
    return xf_duplicate_formula(formula, nullptr);
}

short xf_duplicate_formula(short formula, const char* name)
{
    const Formula& original = FormulaOf(formula);
    NewFormula copy = CopyOf(original);
    // Cuts the name to leave room for a closing null. It must be set before MakeRoot, which enters
    // the root under its name.
    if (name)
        copy->name = std::string_view(name).substr(0, kFormulaNameSize - 1);
    MakeRoot(*copy, original.root->parts[0].name.application);
    Linker(*copy).LinkAll(*copy, &original);
    if (!LacksPart(*copy) && !AssignLevels(*copy))
        copy->status = FormulaStatus::InvalidAccumulation;
    const short handle = Register(std::move(copy)).handle;
    // Files are shared between handles, so the copy must be registered first.
    ShareOpenedFiles(formula, handle);
    return handle;
}

// Drops the design formulas among the root's parts and links again, asking `find` for a handle by
// name. A handle of a part leads to its root.
void xf_put_local_formulas(short formula, xf_local_fn find, void* user)
{
    Formula& root = *FormulaOf(formula).root;
    const auto isDesign = [](const FormulaPart& part) { return part.name.scope == FormulaScope::Design; };
    // The first part stands for the root and stays in front. The remaining parts keep their order,
    // with the design ones moved to the end.
    const auto firstDesign =
        std::stable_partition(root.parts.begin() + 1, root.parts.end(), std::not_fn(isDesign));
    if (firstDesign == root.parts.end())
        return;
    // The handles are known only from these entries, so the formulas are freed before the entries
    // go. A missing part has handle 0 and nothing to free.
    for (const FormulaPart& part : std::span(firstDesign, root.parts.end()))
        if (part.handle != 0)
            xf_free_formula(part.handle);
    root.parts.erase(firstDesign, root.parts.end());
    root.levels.clear();

    Linker linker(root, [&](const std::string& name) { return find ? find(name.c_str(), user) : short{0}; });
    // WithParts answers a list of its own, so parts that linking adds to the root do not disturb
    // this loop.
    for (Formula* each : WithParts(root))
        linker.LinkAll(*each);

    // A design formula runs in the setting of the formula that uses it, and its functions may ask for those
    // files.
    for (const FormulaPart& part : root.parts)
        if (isDesign(part) && part.handle != 0 && !FormulaOf(part.handle).References().empty())
            for (const xf_group_def& reference : root.References())
                AddReference(FormulaOf(part.handle), reference);
    SettleStatus(root);
}

short xf_formula_called(short formula, const char* name, short design)
{
    // Searches the root's list even when given the handle of a part, so uses at any depth count.
    return std::ranges::any_of(FormulaOf(formula).root->parts, [&](const FormulaPart& part) {
        return part.name.name == name && (part.name.scope == FormulaScope::Design) == (design != 0);
    });
}

void xf_term_formulas()
{
    lastStatus = FormulaStatus::Ok;
    FreeAllFormulas();
    CloseOpenedFiles();
}

// The handle is detached from its File, so the caller owns it and must close it.
HANDLE xf_open_formula_file(const char* application, DWORD access, DWORD share, DWORD disposition)
{
    return FormulaFile::Open(TextOrEmpty(application), access, share, disposition).Detach();
}

StoreResult kn::formula::StoreFormula(Formula& formula)
{
    File file = FormulaFile::Open(ApplicationOfName(formula.name), kReadWrite, kShareNone, OPEN_ALWAYS);
    const StoreResult stored = StoreIn(file, formula);
    // A store that cannot be closed properly counts as failed. Otherwise the answer still tells a
    // written formula from one where the other user's version was kept.
    return stored != StoreResult::Failed && file.Close() ? stored : StoreResult::Failed;
}

short xf_store_formula(HANDLE handle, short number)
{
    Formula& formula = FormulaOf(number);
    // Without a file from the caller, the formula's name decides where it goes. A caller's file
    // stays open.
    const StoreResult stored =
        handle != INVALID_HANDLE_VALUE ? StoreIn(BorrowedFile(handle), formula) : StoreFormula(formula);
    return stored != StoreResult::Failed;
}

short xf_formula_exists(HANDLE file, const char* name)
{
    const auto contents =
        file != INVALID_HANDLE_VALUE
            ? FormulaFile::Read(BorrowedFile(file))
            : FormulaFile::Read(FormulaFile::Open("", GENERIC_READ, kShareNone, OPEN_EXISTING));
    return contents && contents->Holds(name);
}

short xf_delete_formula(const char* name)
{
    File file = FormulaFile::Open(ApplicationOfName(name), kReadWrite, kShareNone, OPEN_EXISTING);
    auto contents = FormulaFile::Read(file);
    // The steps run in this order and stop at the first failure, so 1 means that the name was
    // deleted and the file closed.
    return contents && contents->Delete(file, name) && file.Close();
}

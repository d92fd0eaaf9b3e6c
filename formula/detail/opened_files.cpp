/*
 * Keeps one list, shared by all tasks, of the data files that formulas caused to be opened, each
 * with the set of formulas still using it. Opening, sharing and releasing change those sets, and
 * one sweep then closes and drops each file whose set is empty.
 */
#include "formula/detail/opened_files.h"

#include "datafile/file_choice.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

#include <set>

namespace kn::formula {
namespace {

struct OpenedFile {
    short task;
    std::string code;
    short file;
    std::set<short> formulas;
};

std::vector<OpenedFile> opened;

void CloseUnused()
{
    // The predicate closes as it goes. A file that is no longer open is just dropped from the
    // list.
    std::erase_if(opened, [](const OpenedFile& each) {
        if (each.formulas.empty() && xio_file_open(each.file))
            xio_cls_file(each.file);
        return each.formulas.empty();
    });
}

} // namespace

short OpenFileForFormula(short task, std::string_view fileCode, short formula)
{
    const std::string code = ToUpper(fileCode);
    for (OpenedFile& each : opened)
        if (each.task == task && each.code == code) {
            each.formulas.insert(formula);
            return each.file;
        }

    xio_ask_def ask{.task = task, .mode = AskFor::OneFile, .file_code = 1, .read_only = 1};
    CopyText(ask.file_kind, code);
    // A refusal is not recorded, so the next formula with this code asks again.
    if (xio_ask_file(&ask) != Status::Ok || ask.file == 0)
        return 0;
    opened.push_back({task, code, ask.file, {formula}});
    return ask.file;
}

void ShareOpenedFiles(short original, short copy)
{
    for (OpenedFile& each : opened)
        if (each.formulas.contains(original))
            each.formulas.insert(copy);
}

void ReleaseOpenedFiles(short formula)
{
    for (OpenedFile& each : opened)
        each.formulas.erase(formula);
    CloseUnused();
}

void CloseOpenedFiles()
{
    for (OpenedFile& each : opened)
        each.formulas.clear();
    CloseUnused();
}

} // namespace kn::formula

// The field-list loader: a worker thread per list that offers Add Records, which walks the catalogue of data
// files and gathers the headers and record types of each dictionary as record sources.
//
// Loaders are counted and stopped across the whole process: closing any list stops them all, and waiting
// waits for all. A loader that ends, however it ends, is joined; one that a fatal error cut short holds no
// count that could keep a waiter waiting.
#include "base/text_utilities.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "folders/internal/file_types.h"
#include "platform/sys/text.h"
#include "select/detail/picker.h"

#include <cstdio>

namespace kn::select {

namespace {

// A count and not a flag, so that of two overlapping stops the one that ends first does not
// withdraw the other's request.
std::atomic<int> stopRequests{0};

bool Stopping()
{
    return stopRequests.load() > 0;
}

std::string SourceText(std::string_view code, const char* description)
{
    std::string text = std::string(code) + " - " + description;
    x_init_caps(text.data());
    return text;
}

// Sees only dictionaries already added to the application. The one being gathered is added after
// Gather, so two record types with the same identifier within it are both kept.
bool IdGathered(const SourceApplication& application, short recordId)
{
    for (const SourceDictionary& dictionary : application.dictionaries)
        for (const RecordSource& source : dictionary.sources)
            if (source.kind == PickerGroupKind::Record && source.recordId == recordId)
                return true;
    return false;
}

void Gather(PickerList& list, SourceApplication& application, short file, SourceDictionary& gathered)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    // Room for two characters of the application, one for the file type and the terminator: "AB"
    // and '1' make "AB1".
    char fileId[4] = {};
    std::snprintf(fileId, sizeof fileId, "%.2s%c", definition.application, definition.file_type);
    const std::string code = ToUpper(TextOf(definition.application));
    // Without a filter everything is offered. The filter runs on the loader's thread, and it is
    // asked last, so it does not see hidden or nameless entries, nor record types already
    // gathered.
    const auto offered = [&](short kind, short number) {
        return !list.def.source_filter ||
               list.def.source_filter(list.handle, fileId, kind, number, list.def.user);
    };
    const auto add = [&](short kind, short number, short recordId, const char* description) {
        RecordSource source{.kind = kind, .number = number, .recordId = recordId};
        CopyText(source.fileId, fileId);
        CopyText(source.text, SourceText(code, description));
        gathered.sources.push_back(source);
    };
    for (short number = 1; number <= definition.headers && !Stopping(); ++number) {
        xio_head_def header{};
        xio_get_head_def(file, number, &header, kFull);
        if (header.hidden || header.name[0] == 0 || !offered(PickerGroupKind::Header, number))
            continue;
        add(PickerGroupKind::Header, number, 0, header.name);
    }
    for (short number = 1; number <= definition.record_types && !Stopping(); ++number) {
        xio_rec_def record{};
        xio_get_rec_def(file, number, &record, kFull);
        const short recordId = mark::Identifier(record);
        if (record.hidden || record.name[0] == 0 || record.field_count == 0)
            continue;
        // An identifier of 0 marks no shared record type, so such types are never dropped as
        // duplicates.
        if (recordId != 0 && IdGathered(application, recordId))
            continue;
        if (!offered(PickerGroupKind::Record, number))
            continue;
        add(PickerGroupKind::Record, number, recordId, record.name);
    }
}

void AddDictionary(PickerList& list, const x_kn_nam_info& entry, short file)
{
    const std::string code = ToUpper(std::string_view(entry.id, 2));
    SourceApplication* application = nullptr;
    for (SourceApplication& known : list.applications) {
        if (Stopping())
            break;
        if (code == known.code) {
            application = &known;
            break;
        }
    }
    if (!application) {
        SourceApplication made{};
        CopyText(made.code, code);
        char name[64] = {};
        xa_get_appl_name(code.c_str(), name);
        CopyText(made.name, TextOf(name));
        list.applications.push_back(std::move(made));
        application = &list.applications.back();
    }
    SourceDictionary gathered{.file = file};
    Gather(list, *application, file, gathered);
    // A dictionary that offers nothing is left out, but its application stays in the list, so an
    // application may have no dictionaries.
    if (!gathered.sources.empty())
        application->dictionaries.push_back(std::move(gathered));
}

void Load(PickerList& list)
{
    const std::vector<x_kn_nam_info> entries = FileTypes();
    for (const x_kn_nam_info& entry : entries) {
        if (Stopping())
            break;
        if (entry.no_dct)
            continue;
        xio_open_dict_def open{.read_only = 1};
        CopyText(open.path, TextOf(entry.id));
        if (xio_open_dictionary(&open) != 0)
            continue;
        // Noted while the dictionary is open and cleared after it is closed, so that xle_term_list
        // can close a file the loader did not get to.
        list.loaderFile = open.file;
        AddDictionary(list, entry, open.file);
        xio_cls_file(open.file);
        list.loaderFile = 0;
    }
    // Also reached after a stop, so done means that the loader has ended, not that it saw every
    // dictionary.
    list.loaderDone = true;
}

} // namespace

void StartLoader(PickerList& list)
{
    // Cleared before the thread starts, or a quick loader's true could be overwritten. The thread
    // holds a reference to the list, which must therefore outlive it.
    list.loaderDone = false;
    list.loader = std::thread(Load, std::ref(list));
}

bool LoaderRunning()
{
    for (PickerList* list : OpenLists())
        if (list->loader.joinable() && !list->loaderDone)
            return true;
    return false;
}

void WaitForLoaders()
{
    for (PickerList* list : OpenLists())
        if (list->loader.joinable())
            list->loader.join();
}

void StopLoaders()
{
    // The request stands until every loader has been joined; withdrawn sooner, a loader that had
    // not yet looked would carry on. Loaders of other lists end too and are not started again
    // here, so those lists keep what was gathered by then.
    ++stopRequests;
    WaitForLoaders();
    --stopRequests;
}

} // namespace kn::select

// The choosing itself is the dialogs' work.
#include "datafile/file_choice.h"

#include "datafile/internal/hooks.h"
#include "datafile/status.h"

using namespace kn;

short xio_ask_file(xio_ask_def* ask)
{
    const datafile::ChosenFiles chosen = datafile::ChooseFiles(*ask);
    ask->file = ask->second_file = 0;
    if (chosen.status == Status::Ok) {
        ask->file = ask->mode == AskFor::OneFile ? chosen.source : chosen.destination;
        if (ask->mode == AskFor::SourceAndDestination)
            ask->second_file = chosen.source;
    }
    return chosen.status;
}

bool xio_file_exists(const char* file_kind, short file_code)
{
    return datafile::FixedNameFileExists(file_kind, file_code);
}

short xio_validate_file(const xm_file_def* first, const xm_file_def* second, short file_id,
                        const char* application_names, const char* task_names)
{
    return datafile::ValidateRecordedFiles(first, second, file_id, application_names, task_names) ==
           Status::Ok;
}

void xio_set_default_name(const char*) {}

// Choosing an application's data files by their kind: the application's code and the file-type letter.
#pragma once

struct xm_file_def;

namespace kn {

struct AskFor {
    enum : short { OneFile = 1, SourceAndDestination = 2 };
};

} // namespace kn

struct xio_ask_def {
    short task;
    char file_kind[4];
    short mode; // kn::AskFor; any other value asks for a destination alone
    // Masks of the file codes that will do: of the one file, or of the source of two; the second is the
    // destination's. The handles come back the other way round, as `file` and `second_file` say.
    short file_code;
    short second_file_code;
    short may_create;
    short read_only;
    short share;
    short caller_reports; // 1: the caller shows failures itself
    short file_id;        // under which a macro step records the choice
    short file;           // out: the one file, or the destination
    short second_file;    // out: the source of two
};

// Asks the user, or the macro step that is being played, and opens the files.
short xio_ask_file(xio_ask_def* ask);
// Whether the file with the fixed name for that code is there. True for a kind without fixed names.
bool xio_file_exists(const char* file_kind, short file_code);
// 1 when the files that a macro step recorded can still be used. The second may be null.
short xio_validate_file(const xm_file_def* first, const xm_file_def* second, short file_id,
                        const char* application_names, const char* task_names);
// Has no effect.
void xio_set_default_name(const char* name);

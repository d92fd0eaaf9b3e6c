// Temporary definitions, until the file dialogs are built: adding a file to a record's links ends here.

#include "base/abort.h"
#include "dialogs/detail/attachment_pages.h"

// clang-format off
void kn::dialogs::ChooseFileToAttach(_knFileLinksPage&) { kn::Fatal("The file dialogs are not built yet"); }
// clang-format on

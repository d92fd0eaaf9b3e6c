// Step functions that the macros of the tests name, loaded by name as an application's library would be.

#include "appframe/macros.h"

#include <string>

namespace {

constexpr short kNotes = 9;

} // namespace

// Records a long option, so that its step outgrows the place it has in the file.
extern "C" short grow()
{
    const std::string notes(500, 'n');
    xm_put_options(0, notes.data(), static_cast<unsigned short>(notes.size()), kNotes, 1);
    return 1;
}

extern "C" short refuse()
{
    return 0;
}

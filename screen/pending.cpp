// Temporary definitions, until the window layer is built.

#include "base/abort.h"
#include "base/upcalls.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <cstdio>

// Nobody is asked, so the answer is None, and code that tests for Yes takes it as a refusal.
short xw_wr_message(short, short, const char* text)
{
    std::fprintf(stderr, "%s\n", kn::ToUtf8(text).c_str());
    return kn::Answer::None;
}

int kn::base::TextWidthInHalfCells(short, const char*)
{
    // Fatal does not come back, so no return follows.
    Fatal("Text cannot be measured without the window layer");
}

short kn::base::ActiveWindowTask()
{
    return 0;
}

namespace kn::base {

// Shared by the functions below, which stop the program instead of answering with an invented
// field.
constexpr char kNoFields[] = "There are no screen fields without the window layer";

FieldShape ShapeOfField(short, short)
{
    Fatal(kNoFields);
}

void ReshapeField(short, short, const FieldShape&)
{
    Fatal(kNoFields);
}

std::vector<std::string> ComboItems(short, short)
{
    Fatal(kNoFields);
}

void InsertComboItem(short, short, short, const char*)
{
    Fatal(kNoFields);
}

void PutField(short, short, const x_value_def&)
{
    Fatal(kNoFields);
}

} // namespace kn::base

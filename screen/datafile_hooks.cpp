// The window layer's answer to the data-file layer.

#include "datafile/upcalls.h"

#include "screen/message_box.h"

void kn::datafile::ShowWarning(const char* text)
{
    xw_wr_message(0, MessageKind::Warning, text);
}

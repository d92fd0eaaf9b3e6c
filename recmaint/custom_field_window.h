// The custom-field window: the custom fields of one custom-fields record type as a column of labelled fields.
// The maintenance program shows it as its last page, over the record of that type in the file's buffer; the
// Custom Fields task uses the same window to define the fields.
#pragma once

namespace kn::recmaint {

class Program;

// Whether the window can be shown; without it no custom-fields page is offered.
bool CustomFieldWindowAvailable();
// Opens the program's custom-fields page below its key window and hides the page window, or, when it is open,
// shows the buffer's values again and activates it. Answers the window.
short ShowCustomFieldWindow(Program& program);

} // namespace kn::recmaint

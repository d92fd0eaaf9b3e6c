// What the messages need of the task file.
#pragma once

namespace kn::taskfile {

// While a damaged task file is reported, no end of a task may be sent.
bool ReportingDamage();
// Frees the record that was read last.
void BlankLastRecord();

} // namespace kn::taskfile

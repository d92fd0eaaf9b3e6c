// What the maintenance programs still open do as the application ends.
#pragma once

namespace kn::recmaint {

// Each record still open on a program's screens is given up as Cancel gives it up, without a question: one
// just added leaves the file again, and the audit trail and the log tell it as cancelled. Every orderly end
// calls it before the data files close.
void GiveUpOpenRecords();

} // namespace kn::recmaint

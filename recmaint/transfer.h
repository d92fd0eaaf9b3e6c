// Record transfer: a ready-made task that moves the records of one record type from a source data file into
// a target file of the same type, or removes them from one file. The user picks the files, chooses the
// records through the print hub's ranges and conditions, and gets a short summary report.
// docs/record-maintenance.md tells what a transfer checks and writes.
#pragma once

namespace kn {

struct TransferKind {
    enum : short { Transfer = 2 }; // any other kind removes
};

} // namespace kn

// Starts the task group * 1000 + number and returns once the print hub has the run. `file_code` is the mask
// of the file codes of the source (bit n stands for code n + 1; 0 takes any), `second_file_code` that of the
// target; a removal has only the first. `removal_field` names a yes/no field of the source that keeps a
// record while it says no; `sequence_field` a numeric field of the target that is raised, up to
// `highest_sequence`, to make a duplicate key unique.
void x_transfer(short task_group, short task_number, const char* file_type, short kind, short file_code,
                short second_file_code, short record_type, const char* removal_field,
                const char* sequence_field, short highest_sequence);

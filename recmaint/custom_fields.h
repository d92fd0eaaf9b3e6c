// The fields that a company adds to the records of a data file.
#pragma once

#include "appframe/task.h"

class knCustomFieldsTask : public knTask {
public:
    knCustomFieldsTask() : knTask("Custom Fields", Flag::AllowSecurity | Flag::Common, 1155) {}
    void Start() override;
    bool IsEnabled() const override;

private:
    // Opens the dictionary of the type for itself, and the current folder's data file of the type, and lets
    // the user add, change and delete the record type's custom fields in both.
    void EditFields(const CString& fileType, short recordType, const CString& description);
};

struct xw_wind_def;

// Opens the custom fields of the record of custom-fields record type `record_type`, which the caller read
// into buffer 0 of `file`, for entry in a window of its own, from the caller's definition (its size and
// place). OK stores the values into the buffer and sends `parent` message 205; anything else stores nothing
// and sends 206. The caller writes the record. Another record type ends the program.
void x_setup_custom_record(short task, short parent, short file, short record_type, xw_wind_def* window);

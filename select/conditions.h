// Condition sets: what a record must be like to be selected.
#pragma once

// 1 when the record in the buffer meets them.
short xc_meets_conditions(short conditions, short file, short record_type, short reserved,
                          short skip_unlinked, short read_related);

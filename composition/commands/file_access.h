// The limiting of a data file to a group or an operator: the user picks the file, then who may use it.
#pragma once

void xs_change_file_access(short task, short option, short screen_file);

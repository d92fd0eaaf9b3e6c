// Choosing the data folder to work in, from those that a search of the drives finds.
#pragma once

// 1 when a data folder was chosen or created, and is the current one. At start-up the task is 0, and the
// screen file is not used.
short x_select_folder(short task, short screen_file);

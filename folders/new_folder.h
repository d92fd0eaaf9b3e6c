// The New Data Folder window.
#pragma once

// 1 when a folder was created, which is then the current one. The task is 0 at start-up.
short x_new_folder(short screen_file, short task);

// The libraries that were loaded by name, in a table of 50. A full table or a bad number is fatal.
#pragma once

// The number of the library "NAME.DLL", loading it when needed; 0 when it cannot be loaded. The name has
// at most 12 characters, and is never a path.
short xdll_load_dll(const char* name);
// Its number when it is in the table, else 0.
short xdll_dll_loaded(const char* name);
// The export of that name in lower case, or null.
void* xdll_get_function(short library, const char* name);

// These free the entry. The code stays in the process, since objects that it made may still be alive.
void xdll_unload_dll(short library);
void xdll_unload_all();

// Switching alternate keys of data files on and off.
#pragma once

#include <vector>

// One change: of the open file whose number `file` points to, or of every file of that type.
struct xio_key_chg_def {
    short* file;
    char type[4];
    short fileCodes;
    short key;
    short activate;

    xio_key_chg_def(short* file, short key, short activate);
    xio_key_chg_def(const char* type, short fileCodes, short key, short activate);
    xio_key_chg_def();
};

// The key update's result; 13 when it was cancelled.
short xio_update_keys(std::vector<xio_key_chg_def>& changes);

#include "filecheck/key_update.h"

#include "platform/sys/text.h"

xio_key_chg_def::xio_key_chg_def(short* file, short key, short activate)
    : file(file), type{}, fileCodes(0), key(key), activate(activate)
{}

xio_key_chg_def::xio_key_chg_def(const char* type, short fileCodes, short key, short activate)
    : file(nullptr), type{}, fileCodes(fileCodes), key(key), activate(activate)
{
    kn::CopyText(this->type, kn::TextOrEmpty(type).substr(0, 3));
}

xio_key_chg_def::xio_key_chg_def() : file(nullptr), type{}, fileCodes(0), key(0), activate(0) {}

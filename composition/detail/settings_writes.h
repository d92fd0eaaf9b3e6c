// The settings that a sheet's pages write as it is applied, and whether the store kept them.
#pragma once

#include "base/errors.h"
#include "platform/sys/errors.h"

#include <functional>

namespace kn::composition {

// Each setting is tried; the first that the store refuses gives the page's answer and the error told.
class SettingsWrites {
public:
    void operator+=(bool stored)
    {
        if (!stored && !refused_) {
            refused_ = true;
            error_ = GetLastError();
        }
    }

    // What applied answers once every setting is kept; else FALSE, with the refusal's error.
    BOOL Answer(const std::function<BOOL()>& applied) const
    {
        if (!refused_)
            return applied();
        SetLastError(error_);
        return FALSE;
    }

    // Tells a refusal as the disk gave it, as a failed write of the company's settings is told; answers
    // whether there was one.
    bool Told() const
    {
        if (!refused_)
            return false;
        SetLastError(error_);
        x_io_error("");
        return true;
    }

private:
    bool refused_ = false;
    DWORD error_ = ERROR_SUCCESS;
};

} // namespace kn::composition

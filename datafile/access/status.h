// What the data-access classes answer, and how it corresponds to the kn::Status of the xio_ calls.
#pragma once

#include "datafile/status.h"

#include <cstdint>

class knioStatus {
public:
    enum Status : int32_t {
        Ok = 0,
        IoError = 1, // also every status that has no counterpart here
        DriveNotAvailable = 2,
        FileNotFound = 3,
        FileExists = 4,
        NoRoom = 7,
        WriteProtected = 8,
        InUse = 9,
        AtStart = 11,
        AtEnd = 12,
        NotFound = 13,
        DuplicateKey = 13,
        WrongPassword = 14,
        Cancelled = 15,
        Corrupt = 16,
        Incompatible = 17,
        NoAccess = 18,
        TooManyFiles = 19,
        ChangedByOther = 20, // since the cursor read the record
    };

    knioStatus(Status status = Ok) : status_(status) {}
    operator Status() const { return status_; }

    static constexpr Status ConvertToKnio(short status)
    {
        if (status < kn::Status::Ok || status > kn::Status::TooManyFiles)
            return IoError;
        return static_cast<Status>(status < kn::Status::NoRoom ? status : status + kShift);
    }

    static constexpr short ConvertToXio(Status status)
    {
        if (status < Ok || status > TooManyFiles)
            return kn::Status::IoError;
        if (status > FileExists && status < NoRoom)
            return kn::Status::NotFound;
        return static_cast<short>(status < NoRoom ? status : status - kShift);
    }

private:
    static constexpr int kShift = +NoRoom - kn::Status::NoRoom;

    Status status_;
};

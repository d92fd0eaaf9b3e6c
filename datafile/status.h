// What the calls of the data-file layer answer, and how a status is told to the user.
#pragma once

namespace kn {

struct Status {
    enum : short {
        Ok = 0,
        IoError = 1,
        DriveNotAvailable = 2,
        FileNotFound = 3,
        FileExists = 4,
        NoRoom = 5,
        WriteProtected = 6,
        InUse = 7, // the file or the record, by another user
        AtStart = 9,
        AtEnd = 10,
        // One status for both, with the text "Invalid key": the record manager answers a key that a read does
        // not find and one that an add finds already alike, and macros and callers keep the number. What
        // the call was tells them apart; a write also names the key, so that "Duplicate ..." can say which.
        NotFound = 11,
        DuplicateKey = 11,
        WrongPassword = 12,
        Cancelled = 13,
        Corrupt = 14,
        Incompatible = 15,
        NoAccess = 16,
        TooManyFiles = 17,
        KeyNotMerged = 18,

        // Mistakes of the program, and failures that it cannot go on from. The knio_ calls answer them; the
        // xio_ calls end the program instead.
        HeaderMissing = 10000,
        HeaderNotHeld = 10001,
        RecordLost = 10002,
        RecordNotHeld = 10003,
        UnrelatedRecords = 10004,
        EmptySnapshot = 10005,
        BadRecordType = 10006,
        BadStorageSize = 10007,
        ControlRecordUnreadable = 10008,
        NotAvailable = 10009,
        BadFileNumber = 10010,
        FileNotOpen = 10011,
        BadKeyNumber = 10012,
        BadFieldNumber = 10013,
        HeaderNotRead = 10014,
        BadHeaderNumber = 10015,
        BadSnapshotNumber = 10016,
        FileTableFull = 10017,
        KeyWithoutRecord = 10018,
        KeyNotDeleted = 10019,
        NotAChoice = 10020,
        BadItemNumber = 10021,
        ItemListUnreadable = 10022,
        OwnerTakesNoFields = 10023,
        AddedKeyField = 10024,
        OpenedReadOnly = 10025,
        DictionaryOnly = 10026,
        KeyHasRecords = 10027,
        FieldWithoutName = 10028,
        FieldNameUsed = 10029,
        FieldWithoutDescription = 10030,
        BadFieldType = 10031,
        BadOwnerKind = 10032,
        BadOwner = 10033,
        BadInitialValue = 10034,
        NoDisplayLength = 10035,
        BadLength = 10036,
        LengthNotAllowed = 10037,
        FixedProperty = 10038,
        AttachmentNotHeld = 10039,
        OutOfMemory = 10040,
        IoFailure = 10041,
        RebuildFailed = 10042,
        LinkBufferTooShort = 10043,
    };
};

} // namespace kn

// Warns with a status's text and the file's path; in the background, logs it and fails the task.
// With a file number other than 0, the file's last status is told instead of the one given.
void xio_io_error(short file, short status);
// Ends the program with that text.
void xio_io_abort(short task, short file, short status);
// Ends the program for the statuses from 10000, and passes every other one on.
short xio_check_critical_error(short file, short status);

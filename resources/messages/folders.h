// The numbers of the fatal messages of folders/, whose texts lie in folders.err beside this file.
#pragma once

namespace kn::folders {

struct Fault {
    enum : short {
        BadInterfaceLine = 302,
        BadFileTypeLine = 304,
        ControlHeaderTooShort = 504,
        ControlHeaderUnreadable = 506,
        NewerVersion = 508,
        ControlFileDamaged = 510,
        MacroNeedsFolder = 702,
        DrivesNotWritten = 704,
        DrivesNotOpened = 706,
        BadFieldLine = 1202,
        UnknownOperator = 4804,
        WrongPassword = 4806,
        OperatorFileMissing = 4808,
        OperatorFileInUse = 4810,
        OperatorFileVersion = 4814,
        OperatorFileDamaged = 4824,
        BadSecurityId = 4826,
        BadSecurityDescription = 4828,
        BadPassword = 4830,
        BadOperatorChecksum = 4832,
        BadSecurityTask = 4834,
        SecurityEntryTooLarge = 4836,
        SecurityEntryOverrun = 4838,
        PasswordOnCommandLine = 4840,
    };
};

} // namespace kn::folders

// One type of data file: where its files lie, whether the user names them, and the names of its file codes.
// The company's control file gives the folder; the catalogue "kn.nam" gives the rest.
//
// File codes count from 1. In a 16-bit mask, bit n stands for code n + 1, and 0 means any code.
#pragma once

#include "platform/sys/text.h"

#include <vector>

class knafFileInfo {
public:
    // Ends the program when the catalogue has no entry for the type.
    explicit knafFileInfo(const CString& typeName);
    virtual ~knafFileInfo() = default;

    bool IsPrenamed() const { return !mayBeNamed_; }
    // The three-letter id, which is also the extension of the type's files and the name of its dictionary.
    const CString& TypeName() const { return typeName_; }
    // Absolute, in capitals, with a trailing backslash.
    const CString& Directory() const { return directory_; }
    const CString& Description() const { return description_; }
    short CodeCount() const { return static_cast<short>(codeNames_.size()); }
    CString ApplicationCode() const;

    // From 1 to CodeCount; any other number ends the program.
    const CString& FileCodeName(short code) const;
    // Of the highest code in the mask, or of code 1 for 0: "unknown" when that says nothing.
    CString FileCodeNameOf(short mask) const;
    // The codes of the type in the mask, all of them for 0. A mask without one ends the program.
    short CountCodes(short mask) const;
    // The same, but 0 for a mask without one.
    short CodesHeld(short mask) const;
    // Asks for one code when the mask leaves more than one, and narrows the mask to it. False on Cancel.
    bool ChooseFileCode(short task, short& mask) const;

private:
    CString typeName_;
    CString directory_;
    CString description_;
    bool mayBeNamed_ = false;
    std::vector<CString> codeNames_;
};

namespace kn::dialogs {

// Whether the mask holds exactly one of the 16 codes.
constexpr bool HoldsOneCode(short mask)
{
    const auto bits = static_cast<unsigned short>(mask);
    return bits != 0 && (bits & (bits - 1)) == 0;
}

constexpr bool HoldsCode(short mask, short code)
{
    return code >= 1 && code <= 16 && (static_cast<unsigned short>(mask) >> (code - 1) & 1) != 0;
}

// The first letter in capitals.
CString Capitalized(CString text);
// The name of a running task, or empty.
CString TaskName(short task);

} // namespace kn::dialogs

// The fatal errors of the window layer; resources/messages/screen.err has their texts.
#pragma once

#include "base/abort.h"

namespace kn::screen {

enum class Fault : short {
    BadSymbol = 102,
    BadFieldType = 104,
    RadioWidthChanged = 106,
    BadCursorKind = 108,
    CursorMissing = 110,
    UnknownWindowHandle = 202,
    BadLineStyle = 208,
    BadRunMark = 210,
    IconMissing = 214,
    NotACheckBox = 402,
    NotACaptionedCheckBox = 404,
    NotAComboBox = 602,
    ComboBoxFull = 604,
    BadComboItem = 606,
    NotAnEntryField = 1102,
    FieldNotBeingEdited = 1104,
    TooManyGrids = 1802,
    BadGrid = 1804,
    NotAListBox = 3302,
    BadListItem = 3304,
    ListBoxFull = 3306,
    RadioGroupFull = 4502,
    NotARadioGroup = 4504,
    RadioGroupEmpty = 4506,
    BadRadioItem = 4508,
    StartFieldOutsideRead = 5604,
    ButtonTextTooLong = 5606,
    BadButton = 5608,
    InBackground = 5610,
    NoWindowOpen = 5612,
    BadWindowNumber = 5614,
    WindowNotOpen = 5616,
    BadField = 5618,
    OutsideBuffer = 5620,
    ScreenFileDamaged = 5622,
    NotAPopup = 5624,
    NoTextCursor = 5626,
    BadActiveField = 5628,
    FieldTypeChanged = 5630,
    ListScrollBarChanged = 5632,
    ListSelectionChanged = 5634,
    TooManyFields = 5636,
    FlatBox = 5638,
    BadIcon = 5640,
    NothingToContinue = 5642,
    NotPrimaryThread = 5644,
    NoMessageFunction = 5646,
    BadPanelMessage = 5902,
    BadMessageKind = 5904,
    ScreenFileVersion = 6102,
    TooManyWindows = 6202,
    ClosingMainWindow = 6204,
    ActivatingMainWindow = 6206,
    HidingMainWindow = 6208,
    ChangingUnsizedMainWindow = 6210,
    BadRows = 6212,
    BadColumns = 6214,
    BadButtonRows = 6216,
    DocumentOverPopup = 6218,
    RelatedWithButtonBar = 6220,
    RelatedWithCaption = 6222,
    RelatedToMainWindow = 6223,
    RelatedToRelated = 6224,
    ShowingMainWindow = 6226,
    ScrollBarChanged = 6228,
    OwnerChanged = 6230,
    RelatedPopupChanged = 6232,
    PlacedBesideParent = 6236,
    RelativeOfOtherParent = 6238,
    BadPlacement = 6240,
    DisablingMainWindow = 6242,
    EnablingMainWindow = 6244,
};

[[noreturn]] inline void Fail(Fault fault)
{
    Fatal(static_cast<short>(fault));
}

inline void Require(bool condition, Fault fault)
{
    if (!condition)
        Fail(fault);
}

} // namespace kn::screen

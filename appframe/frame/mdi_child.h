// The frame of a document window, with context help.
#pragma once

#include "appframe/dialogs/help.h"
#include "platform/gui/classes/frame.h"

class knMDIChildWnd : public knWithHelp<CMDIChildWnd> {};

#include "platform/gui/classes/win_app.h"

namespace {

CWinApp* current = nullptr;

} // namespace

CWinApp::CWinApp(const char* name) : m_pszAppName(name)
{
    current = this;
}

CWinApp::~CWinApp()
{
    if (current == this)
        current = nullptr;
}

CWinApp* AfxGetApp()
{
    return current;
}

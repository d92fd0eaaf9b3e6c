// The picture at start-up, with the application's name and version. Make it with `new`: after two seconds it
// deletes itself, unless the application has done so.
#pragma once

#include "platform/gui/classes.h"
#include "platform/sys/text.h"

class knSplashScreen : public CWnd {
public:
    knSplashScreen();

    // A wide name is broken at its first and its last blank.
    static std::vector<CString> NameLines(const CString& name);

protected:
    void OnPaint() override;
    void OnTimer(UINT) override { DestroyWindow(m_hWnd); }
    void PostNcDestroy() override { delete this; }
};

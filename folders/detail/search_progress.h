// How far the search of one drive has come: a text and, when the frame has a status bar, a bar inside it.
#pragma once

#include "platform/gui/classes.h"

namespace kn::folders {

class SearchProgress : public CWnd {
public:
    SearchProgress(const std::string& drive, int steps);
    ~SearchProgress() override;

    void Step();

protected:
    void OnPaint() override;

private:
    int steps_;
    int done_ = 0;
};

} // namespace kn::folders

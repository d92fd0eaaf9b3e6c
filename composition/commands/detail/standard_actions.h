// The actions that every application offers. Print, Quick Print and the five edit actions do nothing of
// their own: the window that can carry them out binds their callbacks while it is active.
#pragma once

#include "appframe/command.h"

class knPrintAction : public knAction {
public:
    knPrintAction() : knAction("Print", 1210, 0, Flag::Common) {}
};

class knQuickPrintAction : public knAction {
public:
    knQuickPrintAction() : knAction("Print", 1220, 0, Flag::DefaultToolItem | Flag::Common) {}
};

class knUndoAction : public knAction {
public:
    knUndoAction() : knAction("Undo", 2040, 0, Flag::DefaultToolItem | Flag::Common) {}
};

class knRedoAction : public knAction {
public:
    knRedoAction() : knAction("Redo", 2050, 0, Flag::DefaultToolItem | Flag::Common) {}
};

class knCutAction : public knAction {
public:
    knCutAction() : knAction("Cut", 2010, 0, Flag::DefaultToolItem | Flag::Common) {}
};

class knCopyAction : public knAction {
public:
    knCopyAction() : knAction("Copy", 2020, 0, Flag::DefaultToolItem | Flag::Common) {}
};

class knPasteAction : public knAction {
public:
    knPasteAction() : knAction("Paste", 2030, 0, Flag::DefaultToolItem | Flag::Common) {}
};

// Enabled while no task runs.
class knExitAction : public knAction {
public:
    knExitAction() : knAction("Exit", 1999) {}
    void Invoke() override;
    bool IsEnabled() const override;
};

// The arrangements of the document windows. Cascade and Tile wait while the Macros task runs.
class knCascadeAction : public knAction {
public:
    knCascadeAction() : knAction("Cascade", 8010, 0, Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override;
};

class knTileAction : public knAction {
public:
    knTileAction() : knAction("Tile", 8020, 0, Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override;
};

class knArrangeIconsAction : public knAction {
public:
    knArrangeIconsAction() : knAction("Arrange Icons", 8030, 0, Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override { return true; }
};

class knHelpTopicsAction : public knAction {
public:
    knHelpTopicsAction() : knAction("Help Topics", 9010, 0, Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override { return true; }
};

// The next click shows help on what it hits.
class knHelpContextAction : public knAction {
public:
    knHelpContextAction() : knAction("What's This?", 9020, 0, Flag::DefaultToolItem | Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override { return true; }
};

class knHelpServicesAction : public knAction {
public:
    knHelpServicesAction() : knAction("Wendmarrow Services", 9100, 0, Flag::Common) {}
    void Invoke() override;
    bool IsEnabled() const override { return true; }
};

// The maker's web pages, whose addresses are settings of the installation.
class knHelpWebAction : public knAction {
public:
    void Invoke() override;
    bool IsEnabled() const override { return true; }

protected:
    knHelpWebAction(const CString& name, unsigned short id, const char* key, const char* address)
        : knAction(name, id, 0, Flag::Common), key_(key), address_(address)
    {}

private:
    const char* key_;
    const char* address_;
};

class knHelpWebHomePageAction : public knHelpWebAction {
public:
    knHelpWebHomePageAction()
        : knHelpWebAction("Wendmarrow Home Page", 9210, "Home Page", "https://www.wendmarrow.example/")
    {}
};

class knHelpWebUsersGroupAction : public knHelpWebAction {
public:
    knHelpWebUsersGroupAction()
        : knHelpWebAction("Wendmarrow Users Group", 9220, "Users Group",
                          "https://www.wendmarrow.example/users/")
    {}
};

class knHelpWebWhatsNewAction : public knHelpWebAction {
public:
    knHelpWebWhatsNewAction()
        : knHelpWebAction("What's New at Wendmarrow", 9230, "News", "https://www.wendmarrow.example/news.htm")
    {}
};

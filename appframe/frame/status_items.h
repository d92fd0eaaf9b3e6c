// The indicators that a status bar can show. An application may add its own: make it with `new`, and the bar
// owns it.
#pragma once

#include "platform/gui/windows/controls.h"
#include "platform/sys/cstring.h"

class knStatusBar;

class knStatusItem {
public:
    // As the "StatusBar" preference names them.
    enum ItemType : int32_t { NoItem = 0, BackgroundTasks = 100, CapsLock, NumLock, Overtype, Date, Time };
    using StyleType = uint32_t;
    struct Style {
        enum : StyleType { Default = 1, OwnerDraw = 2 };
    };

    // The pane is updated like a command of that id. A width of 0 is that of the id's string resource.
    knStatusItem(knStatusBar* bar, ItemType type, const CString& description, unsigned short commandId,
                 StyleType style = 0, short width = 0);
    knStatusItem(const knStatusItem&) = delete;
    knStatusItem& operator=(const knStatusItem&) = delete;
    virtual ~knStatusItem();

    virtual void DrawItem(const DRAWITEMSTRUCT&) {}

    ItemType Type() const { return type_; }
    const CString& Description() const { return description_; }
    unsigned short CommandID() const { return commandId_; }
    // Shown as long as the user has chosen nothing.
    bool Default() const { return style_ & Style::Default; }
    bool OwnerDraw() const { return style_ & Style::OwnerDraw; }
    short Width() const { return width_; }

protected:
    knStatusBar& Bar() const { return *bar_; }
    void Repaint() const;

private:
    knStatusBar* bar_;
    ItemType type_;
    CString description_;
    unsigned short commandId_;
    StyleType style_;
    short width_;
};

// Turns while background processes of the application run.
class knBackgroundStatusItem : public knStatusItem {
public:
    static constexpr unsigned short kCommandId = 15005;
    static constexpr UINT kBitmapId = 15009;

    explicit knBackgroundStatusItem(knStatusBar* bar);
    ~knBackgroundStatusItem() override;

    // A task has been handed over, which the task file will show only after a while.
    void Start();
    // What its timer does four times a second, until there is nothing more to show.
    void Tick();
    bool IsTicking() const { return timer_ != 0; }

    void DrawItem(const DRAWITEMSTRUCT& pane) override;

private:
    void Stop();

    int ticks_ = 0;
    UINT timer_ = 0;
    bool started_ = false;
    bool active_;
};

class knOvertypeStatusItem : public knStatusItem {
public:
    explicit knOvertypeStatusItem(knStatusBar* bar);
    ~knOvertypeStatusItem() override;

    void DrawItem(const DRAWITEMSTRUCT& pane) override;

private:
    bool overtype_ = false; // as last shown
};

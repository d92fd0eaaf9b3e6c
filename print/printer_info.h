// What an application may learn of a job's printer: its names, the pages asked for, the page state, and
// copies of its device mode and of its default font as a logical font.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/sys/text.h"
#include "print/report.h"

class knPrinterInfo {
public:
    explicit knPrinterInfo(short job);
    knPrinterInfo(const knPrinterInfo&) = delete;
    knPrinterInfo& operator=(const knPrinterInfo&) = delete;
    virtual ~knPrinterInfo();

    // Reads them all again.
    void RefreshValues();

    short PrinterNum() const { return printer_; }
    CString DriverName() const { return driver_; }
    CString Name() const { return name_; }
    CString Connection() const { return connection_; }
    short StartingPage() const { return startingPage_; }
    short EndingPage() const { return endingPage_; }
    xp_print_def PrinterDef() const { return page_; }
    // Null when the job has none.
    const DEVMODE* DeviceMode() const { return mode_; }
    const LOGFONT* LogicalFont() const { return font_; }
    void* GetExtra() const { return extra_; }

    // Allocated copies, null for null.
    static DEVMODE* Copy(const DEVMODE* mode);
    static LOGFONT* Copy(const LOGFONT* font);

private:
    void Free();

    short printer_;
    CString driver_;
    CString name_;
    CString connection_;
    short startingPage_ = 0;
    short endingPage_ = 0;
    xp_print_def page_{};
    DEVMODE* mode_ = nullptr;
    LOGFONT* font_ = nullptr;
    void* extra_ = nullptr;
};

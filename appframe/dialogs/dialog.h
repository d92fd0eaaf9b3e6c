// The bases of all dialogs and property sheets. They have context help, notice changes, and ask before
// changes are thrown away.
#pragma once

#include "appframe/dialogs/help.h"
#include "platform/gui/classes/property_sheet.h"

// Inside DoDataExchange these functions hide the plain ones, and note when a control brings a new value.
template <class Dialog>
class knNotingChanges : public knWithHelp<Dialog> {
public:
    using knWithHelp<Dialog>::knWithHelp;

    bool Modified() const { return modified_; }
    void SetModified(bool modified = true) { modified_ = modified; }

    template <class Value>
    void DDX_Text(CDataExchange* exchange, int id, Value& value)
    {
        Note(::DDX_Text, exchange, id, value);
    }
    void DDX_Check(CDataExchange* exchange, int id, int& value) { Note(::DDX_Check, exchange, id, value); }
    void DDX_Radio(CDataExchange* exchange, int id, int& value) { Note(::DDX_Radio, exchange, id, value); }
    void DDX_LBIndex(CDataExchange* exchange, int id, int& value)
    {
        Note(::DDX_LBIndex, exchange, id, value);
    }
    void DDX_LBString(CDataExchange* exchange, int id, CString& value)
    {
        Note(::DDX_LBString, exchange, id, value);
    }
    void DDX_CBIndex(CDataExchange* exchange, int id, int& value)
    {
        Note(::DDX_CBIndex, exchange, id, value);
    }
    void DDX_CBString(CDataExchange* exchange, int id, CString& value)
    {
        Note(::DDX_CBString, exchange, id, value);
    }

private:
    template <class Value>
    void Note(void (*move)(CDataExchange*, int, Value&), CDataExchange* exchange, int id, Value& value)
    {
        const Value before = value;
        move(exchange, id, value);
        modified_ = modified_ || value != before;
    }

    bool modified_ = false;
};

class knDialog : public knNotingChanges<CDialog> {
public:
    explicit knDialog(UINT templateId, CWnd* owner = nullptr) : knNotingChanges(templateId, owner) {}

protected:
    void OnCancel() override;
    void OnClose() override;
};

// Its template's number is its help topic.
class knPropertyPage : public knNotingChanges<CPropertyPage> {
public:
    explicit knPropertyPage(UINT templateId = 0);
};

class knPropertySheet : public knWithHelp<CPropertySheet> {
public:
    explicit knPropertySheet(const CString& caption, CWnd* owner = nullptr, int firstPage = 0,
                             unsigned short helpId = 0);
    // The caption is a string resource.
    explicit knPropertySheet(UINT captionId, CWnd* owner = nullptr, int firstPage = 0,
                             unsigned short helpId = 0);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Applies each knPropertyPage that has been shown and is modified.
    virtual void OnApply();
    void OnClose() override;

private:
    bool AnyPageModified() const;
};

// A task that shows its work in a document window, and runs as long as the document is open. In a background
// process the document has no window.
#pragma once

#include "appframe/task.h"
#include "platform/gui/classes.h"

// It has no file.
class knDocument : public CDocument {
public:
    knDocument() = default;
    explicit knDocument(knTask* task) { SetTask(task); }
    // Ends the task.
    ~knDocument() override;

    // Starts the task, and takes its name as the title.
    void SetTask(knTask* task);
    knTask* Task() const { return task_; }

    BOOL OnNewDocument() override { return TRUE; }
    BOOL OnOpenDocument(const char*) override { return TRUE; }
    BOOL OnSaveDocument(const char*) override { return TRUE; }

private:
    friend class knDocViewTask;
    knTask* task_ = nullptr;
};

class knDocTemplate : public CMultiDocTemplate {
public:
    using CMultiDocTemplate::CMultiDocTemplate;

    // The task may be null. Null when it fails, and then the task has ended.
    CDocument* OpenDocument(knTask* task, BOOL makeVisible = TRUE);
    CDocument* OpenDocumentFile(const char*, BOOL makeVisible = TRUE) override
    {
        return OpenDocument(nullptr, makeVisible);
    }
};

class knDocViewTask : public knTask {
public:
    knDocViewTask(const CString& name, FlagsType flags, unsigned short id, RuntimeClass<CDocument> document,
                  RuntimeClass<CMDIChildWnd> frame, RuntimeClass<CView> view, unsigned short bitmapId = 0,
                  const CString& bitmapText = {}, const CString& backgroundName = {});
    ~knDocViewTask() override;

    knDocTemplate& DocTemplate() { return template_; }

    // Opens the document, or brings its window to the front.
    void Start() override;
    bool IsEnabled() const override;

private:
    knDocTemplate template_;
};

/*
 * Ties the run of a task to the life of a document: binding the task starts it, and deleting the
 * document ends it. OpenDocument owns the new document until everything has succeeded, so an early
 * return deletes it and thereby ends the task.
 */
#include "appframe/document_task.h"

#include "appframe/application.h"

#include <memory>
#include <tuple>

knDocument::~knDocument()
{
    // Named with its class, the call goes straight to the base version and skips any override.
    if (task_)
        task_->knTask::End();
}

void knDocument::SetTask(knTask* task)
{
    task_ = task;
    // A virtual call would reach knDocViewTask::Start, which opens documents itself and could come
    // back here.
    task->knTask::Start();
    SetTitle(task->Name());
}

namespace {

// The document that is about to be deleted ends the run that it started: not as a success, and not by
// handing it to a background process.
CDocument* Refuse(knTask* bound)
{
    // Runs before the caller's unique_ptr deletes the document, so the status is already set when
    // the destructor ends the task.
    if (bound)
        bound->SetStatus(knTask::Unsuccessful);
    return nullptr;
}

} // namespace

CDocument* knDocTemplate::OpenDocument(knTask* task, BOOL makeVisible)
{
    std::unique_ptr<CDocument> made(CreateNewDocument());
    auto* const document = dynamic_cast<knDocument*>(made.get());
    if (document && task)
        document->SetTask(task);
    const bool needsFrame = !KNGetApplication()->InBackground();
    CMDIChildWnd* const frame = document && needsFrame ? CreateNewFrame(document) : nullptr;
    if (!document || (needsFrame && !frame)) {
        AfxMessageBox("Failed to create the document.");
        // Without a knDocument the task was never bound or started, so its status is left alone.
        return Refuse(document ? task : nullptr);
    }
    if (!document->OnOpenDocument(nullptr))
        return Refuse(task);
    // From here on the document is no longer deleted by this function.
    std::ignore = made.release();
    if (frame)
        InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

knDocViewTask::knDocViewTask(const CString& name, FlagsType flags, unsigned short id,
                             RuntimeClass<CDocument> document, RuntimeClass<CMDIChildWnd> frame,
                             RuntimeClass<CView> view, unsigned short bitmapId, const CString& bitmapText,
                             const CString& backgroundName)
    : knTask(name, flags, id, bitmapId, bitmapText, backgroundName),
      template_(BitmapID(), std::move(document), std::move(frame), std::move(view))
{}

knDocViewTask::~knDocViewTask()
{
    // The run is given up, like that of any task: its documents must not end it as a success.
    for (CDocument* open : template_.Documents())
        static_cast<knDocument*>(open)->task_ = nullptr;
}

void knDocViewTask::Start()
{
    // Only one document is opened per task; starting again restores and raises the window of the
    // first.
    if (template_.Documents().empty()) {
        template_.OpenDocument(this);
        return;
    }
    const std::vector<CView*>& views = template_.Documents().front()->Views();
    // A document opened in a background process has no frame, so there is no window to raise.
    if (views.empty())
        return;
    const HWND frame = GetParent(views.front()->m_hWnd);
    if (IsIconic(frame))
        ShowWindow(frame, SW_SHOWNORMAL);
    BringWindowToTop(frame);
}

bool knDocViewTask::IsEnabled() const
{
    // A running task stays available so that its window can be brought forward, but not while a
    // macro is active.
    return knTask::IsEnabled() ||
           (Status() == Running && KNGetApplication()->MacroStatus() == knApplication::NoMacro);
}

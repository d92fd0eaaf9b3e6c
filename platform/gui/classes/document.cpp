/*
 * Ties documents, views, frames and templates together, and takes them apart from whichever end
 * goes first. Deleting the last view deletes its document, deleting a document destroys the frames
 * around its views, and deleting a template deletes its documents.
 */
#include "platform/gui/classes.h"

#include <utility>

CView::~CView()
{
    if (document_ && std::erase(document_->views_, this) && document_->views_.empty())
        delete document_;
}

BOOL CView::OnCmdMsg(UINT id, CCmdUI* item)
{
    return CWnd::OnCmdMsg(id, item) || (document_ && document_->OnCmdMsg(id, item));
}

CDocument::~CDocument()
{
    if (template_)
        std::erase(template_->documents_, this);
    // The list is emptied before the loop, since destroying a frame ends its view too. Clearing
    // document_ first keeps the view's destructor from deleting this document a second time.
    for (CView* view : std::exchange(views_, {})) {
        view->document_ = nullptr;
        DestroyWindow(GetParent(view->m_hWnd));
    }
}

void CDocument::SetTitle(const CString& title)
{
    title_ = title;
    for (const CView* view : views_)
        SetWindowText(GetParent(view->m_hWnd), title);
}

void CDocument::AddView(CView* view)
{
    views_.push_back(view);
    view->document_ = this;
}

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, RuntimeClass<CDocument> document,
                                     RuntimeClass<CMDIChildWnd> frame, RuntimeClass<CView> view)
    : resourceId_(resourceId), documentClass_(std::move(document)), frameClass_(std::move(frame)),
      viewClass_(std::move(view))
{}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Each document takes itself out of documents_ as it is deleted, which is what ends the loop.
    // It can do so because CreateNewDocument set its template_.
    while (!documents_.empty())
        delete documents_.back();
}

CDocument* CMultiDocTemplate::CreateNewDocument()
{
    CDocument* const document = documentClass_();
    document->template_ = this;
    return documents_.emplace_back(document);
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document) const
{
    CMDIChildWnd* const frame = frameClass_();
    if (!frame->LoadFrame(resourceId_, document->GetTitle()))
        return nullptr;
    CView* const view = viewClass_();
    if (!view->Create({.style = WS_CHILD | WS_VISIBLE,
                       .rect = GetClientRect(frame->m_hWnd),
                       .parent = frame->m_hWnd,
                       .id = AFX_IDW_PANE_FIRST})) {
        DestroyWindow(frame->m_hWnd);
        return nullptr;
    }
    // Only a view whose window was made joins the document, so the frames can be found through
    // GetParent of the views' windows.
    document->AddView(view);
    return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible)
{
    // The document may have views in other frames, which are not to be initialised again.
    for (CView* view : document->Views())
        if (GetParent(view->m_hWnd) == frame->m_hWnd)
            view->OnInitialUpdate();
    if (makeVisible)
        ShowWindow(frame->m_hWnd, SW_SHOW);
}

// A document is what a view shows. A template makes documents, and for each a frame with a view in it; the
// document is deleted when its last view goes.
#pragma once

#include "platform/gui/classes/frame.h"

class CDocument;
class CMultiDocTemplate;

// Makes an object of some class that derives from Base, with `new`.
template <class Base>
using RuntimeClass = std::function<Base*()>;
template <class Class>
inline constexpr auto kRuntimeClass = [] { return new Class; };

// Fills its frame, and ends with its window.
class CView : public CWnd {
public:
    ~CView() override;

    CDocument* GetDocument() const { return document_; }
    // Once the document is open, before the view is shown.
    virtual void OnInitialUpdate() {}
    // The view, then its document.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;

protected:
    void PostNcDestroy() override { delete this; }

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
};

class CDocument : public CCmdTarget {
public:
    // Closes its frames.
    ~CDocument() override;

    const CString& GetTitle() const { return title_; }
    // Also that of its frames.
    void SetTitle(const CString& title);
    const std::vector<CView*>& Views() const { return views_; }
    void AddView(CView* view);

    virtual BOOL OnNewDocument() = 0;
    virtual BOOL OnOpenDocument(const char* path) = 0;
    virtual BOOL OnSaveDocument(const char* path) = 0;

private:
    friend class CView;
    friend class CMultiDocTemplate;

    CString title_;
    std::vector<CView*> views_;
    CMultiDocTemplate* template_ = nullptr;
};

class CMultiDocTemplate {
public:
    // The number is that of the frames' menu.
    CMultiDocTemplate(UINT resourceId, RuntimeClass<CDocument> document, RuntimeClass<CMDIChildWnd> frame,
                      RuntimeClass<CView> view);
    CMultiDocTemplate(const CMultiDocTemplate&) = delete;
    CMultiDocTemplate& operator=(const CMultiDocTemplate&) = delete;
    // Deletes the documents that are still open.
    virtual ~CMultiDocTemplate();

    // Null when it fails.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    const std::vector<CDocument*>& Documents() const { return documents_; }

protected:
    CDocument* CreateNewDocument();
    // Hidden. When it fails it answers null, and the document stays.
    CMDIChildWnd* CreateNewFrame(CDocument* document) const;
    static void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible);

private:
    friend class CDocument;

    UINT resourceId_;
    RuntimeClass<CDocument> documentClass_;
    RuntimeClass<CMDIChildWnd> frameClass_;
    RuntimeClass<CView> viewClass_;
    std::vector<CDocument*> documents_;
};

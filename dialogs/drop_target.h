// Making a window a target for files and text dragged from other programs.
//
// knDropTarget decides from what a drag carries whether it is welcome (files, text, or both, as its owner
// says), limits it to rectangles of the window when it has any, and hands the decisions and the drop to its
// owner's callbacks. knAttachmentsDropTarget attaches what is dropped on a record's icon to that record.
#pragma once

#include "base/functor.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

class knioAttachments;
class knioCursor;

class knDropTarget {
public:
    enum DropFormatEnum : int32_t { NoFormat = 0, TextFormat = 1, FilesFormat = 15 };
    // Target, key state, point on the screen; the answer is a drop effect.
    using DragCallback = CBFunctor3wRet<knDropTarget*, unsigned long, POINT, unsigned long>;
    using LeaveCallback = CBFunctor1<knDropTarget*>;
    using DropCallback = CBFunctor3wRet<knDropTarget*, unsigned long, POINT, int>;

    knDropTarget();
    knDropTarget(const knDropTarget&) = delete;
    knDropTarget& operator=(const knDropTarget&) = delete;
    // Revokes.
    virtual ~knDropTarget();

    // A window of the window layer, or any. 1 when registered; an earlier registration is revoked first.
    int Register(short window);
    int Register(HWND window);
    // Registers the window with the place of its icon (from 1) as the only place that takes drops.
    int RegisterIcon(short window, short icon);
    void Revoke();

    void SetOnDragEnterCB(const DragCallback& callback);
    void SetOnDragOverCB(const DragCallback& callback);
    void SetOnDragLeaveCB(const LeaveCallback& callback);
    void SetOnDropCB(const DropCallback& callback);
    // TextFormat or FilesFormat; anything else is ignored.
    void AcceptDrop(DropFormatEnum format);

    // What the last drag that entered carries. Files count from 0; beyond them a name is empty.
    DropFormatEnum DropFormat() const;
    unsigned short NumFilesDropped() const;
    CString DropFileName(unsigned short index) const;
    CString DropText() const;

    void SetData(void* data);
    void* Data() const;

    class PrivateData;

private:
    PrivateData* private_;
};

class knAttachmentsDropTarget {
public:
    knAttachmentsDropTarget();
    knAttachmentsDropTarget(const knAttachmentsDropTarget&) = delete;
    knAttachmentsDropTarget& operator=(const knAttachmentsDropTarget&) = delete;
    virtual ~knAttachmentsDropTarget();

    int Register(short window);
    int Register(HWND window);
    int RegisterIcon(short window, short icon);
    void Revoke();

    // The record that drops are attached to; one of them before a drag comes.
    void SetDropRecord(short file, short record);
    void SetDropCursor(knioCursor& cursor);
    // After every drop that was written.
    void SetDropNotifyCB(const CBFunctor1<knAttachmentsDropTarget*>& callback);

    void SetData(void* data);
    void* Data() const;

    class PrivateData;

private:
    PrivateData* private_;
};

/*
 * Takes files and text dragged onto a window and passes the drag on to callbacks; a second target,
 * built on the first, writes what is dropped to a record's attachments. On entry the payload is
 * checked and copied into shared fields, together with an effect that later moves and the drop go
 * by; an effect of none refuses the rest of that drag. The attachments target plugs its own
 * methods into the enter, leave and drop callbacks, so that it locks on entry and writes on the
 * drop. Accepted formats have to be set before a drag enters to count for it.
 */
#include "dialogs/drop_target.h"

#include "datafile/access.h"
#include "datafile/status.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/files.h"
#include "screen/layer.h"
#include "screen/window.h"

#include <memory>
#include <vector>

namespace {

// The longest file name that a drag may carry.
constexpr size_t kLongestName = 254;
// What the drop area of an icon covers, in pixels.
constexpr LONG kIconHeight = 30, kIconWidth = 24;

bool IsDroppableFile(const std::string& path)
{
    if (path.empty() || path.size() > kLongestName)
        return false;
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

class knDropTarget::PrivateData final : public IDropTarget {
public:
    explicit PrivateData(knDropTarget& owner) : owner_(owner) {}
    virtual ~PrivateData() = default;

    DWORD DragEnter(const DragData& data, DWORD keys, POINT point) override;
    DWORD DragOver(DWORD keys, POINT point) override;
    void DragLeave() override;
    DWORD Drop(const DragData& data, DWORD keys, POINT point) override;

    int Register(HWND window);
    void Revoke();
    bool InDropArea(POINT point) const;

    HWND window = nullptr;
    // The current answer to the drag. Once it is DROPEFFECT_NONE, DragOver and Drop refuse without
    // asking a callback, until the next DragEnter works it out anew.
    DWORD effect = DROPEFFECT_COPY;
    unsigned short accepted = 0; // 1 text, 2 files
    bool registered = false;
    DropFormatEnum format = NoFormat;
    void* data = nullptr;
    // Whether onEnter has been called for this drag, which may be later than DragEnter when the
    // drag comes in outside the drop areas.
    bool enterCalled = false;
    // In client coordinates of the window; an empty list means that the whole window takes drops.
    std::vector<RECT> areas;
    std::vector<CString> files;
    CString text;
    DragCallback onEnter, onOver;
    LeaveCallback onLeave;
    DropCallback onDrop;

private:
    knDropTarget& owner_;
};

namespace {
constexpr unsigned short kAcceptsText = 1, kAcceptsFiles = 2;
}

// The system is given a pointer to this object, so it has to stay alive until Revoke.
int knDropTarget::PrivateData::Register(HWND target)
{
    Revoke();
    window = target;
    registered = RegisterDragDrop(target, this);
    return registered ? 1 : 0;
}

void knDropTarget::PrivateData::Revoke()
{
    if (!registered)
        return;
    // The areas belong to the registration that ends here; kept, they would limit the next window
    // to places of the old one.
    areas.clear();
    RevokeDragDrop(window);
    window = nullptr;
    registered = false;
}

bool knDropTarget::PrivateData::InDropArea(POINT point) const
{
    if (areas.empty())
        return true;
    // Drag points come in screen coordinates, the areas do not.
    const POINT inside = ScreenToClient(window, point);
    for (const RECT& area : areas)
        if (area.Contains(inside))
            return true;
    return false;
}

DWORD knDropTarget::PrivateData::DragEnter(const DragData& dragged, DWORD keys, POINT point)
{
    enterCalled = false;
    effect = DROPEFFECT_NONE;
    format = NoFormat;
    // The payload is cleared on entry and not on leave or drop, so the owner can still read it
    // after the drop.
    files.clear();
    text = "";
    // Files go before text: when a drag carries both and one file is refused, the text is not
    // tried instead.
    if (accepted & kAcceptsFiles && dragged.files) {
        // One file that is not there, or a folder, refuses the whole drag.
        effect = DROPEFFECT_LINK;
        for (const std::string& file : *dragged.files) {
            if (!IsDroppableFile(file)) {
                effect = DROPEFFECT_NONE;
                break;
            }
            files.emplace_back(file);
        }
        if (effect == DROPEFFECT_LINK)
            format = FilesFormat;
        else
            files.clear();
    } else if (accepted & kAcceptsText && dragged.text) {
        effect = DROPEFFECT_COPY;
        text = *dragged.text;
        format = TextFormat;
    }
    // Outside the areas the effect keeps what the payload allows, so that DragOver can still call
    // onEnter once the pointer gets there.
    if (effect != DROPEFFECT_NONE && InDropArea(point) && onEnter.IsSet()) {
        enterCalled = true;
        effect = onEnter(&owner_, keys, point);
    }
    return effect;
}

DWORD knDropTarget::PrivateData::DragOver(DWORD keys, POINT point)
{
    if (!InDropArea(point) || effect == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    // The first move inside an area makes up for the onEnter that DragEnter left out, and onOver
    // starts with the move after it. Leaving the area and coming back within the same drag does
    // not call onEnter again.
    if (onEnter.IsSet() && !enterCalled) {
        enterCalled = true;
        return effect = onEnter(&owner_, keys, point);
    }
    if (onOver.IsSet())
        effect = onOver(&owner_, keys, point);
    return effect;
}

void knDropTarget::PrivateData::DragLeave()
{
    // Called even if onEnter never was, so the owner's callback must cope with a leave that had no
    // enter.
    if (onLeave.IsSet())
        onLeave(&owner_);
}

DWORD knDropTarget::PrivateData::Drop(const DragData&, DWORD keys, POINT point)
{
    // What was dropped is what the entry collected.
    if (!InDropArea(point) || effect == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    // The owner's answer goes back to the drag's source as the effect. Without a callback a copy
    // is reported, and the owner can fetch the payload through the accessors.
    return onDrop.IsSet() ? static_cast<DWORD>(onDrop(&owner_, keys, point)) : DROPEFFECT_COPY;
}

knDropTarget::knDropTarget() : private_(new PrivateData(*this)) {}

knDropTarget::~knDropTarget()
{
    // Before the delete, since the registration holds a pointer to private_.
    Revoke();
    delete private_;
}

int knDropTarget::Register(short window)
{
    xw_wind_def definition{};
    xw_get_window_def(window, &definition);
    return Register(definition.hwnd);
}

int knDropTarget::Register(HWND window)
{
    return private_->Register(window);
}

int knDropTarget::RegisterIcon(short window, short icon)
{
    xw_icon_place_def place{};
    // Register comes before the area is added, because its Revoke clears the areas of an earlier
    // registration.
    if (!Register(window))
        return 0;
    if (!_xw_get_icon_place(window, icon, &place))
        return 1;
    // Around the point the layer draws the icon on, which follows the window's own row height.
    const LONG top = place.centre.y - kIconHeight / 2, left = place.centre.x - kIconWidth / 2;
    // A centre at 100, 50 gives left 88, top 35, right 112 and bottom 65.
    private_->areas.push_back({left, top, left + kIconWidth, top + kIconHeight});
    return 1;
}

void knDropTarget::Revoke()
{
    private_->Revoke();
}

void knDropTarget::SetOnDragEnterCB(const DragCallback& callback)
{
    private_->onEnter = callback;
}

void knDropTarget::SetOnDragOverCB(const DragCallback& callback)
{
    private_->onOver = callback;
}

void knDropTarget::SetOnDragLeaveCB(const LeaveCallback& callback)
{
    private_->onLeave = callback;
}

void knDropTarget::SetOnDropCB(const DropCallback& callback)
{
    private_->onDrop = callback;
}

// The enum values cannot serve as the bits themselves: FilesFormat is 15, which contains the 1 of
// TextFormat. Calls add up, so one for each format accepts both.
void knDropTarget::AcceptDrop(DropFormatEnum format)
{
    if (format == TextFormat)
        private_->accepted |= kAcceptsText;
    else if (format == FilesFormat)
        private_->accepted |= kAcceptsFiles;
}

knDropTarget::DropFormatEnum knDropTarget::DropFormat() const
{
    return private_->format;
}

unsigned short knDropTarget::NumFilesDropped() const
{
    return static_cast<unsigned short>(private_->files.size());
}

CString knDropTarget::DropFileName(unsigned short index) const
{
    return index < private_->files.size() ? private_->files[index] : CString();
}

CString knDropTarget::DropText() const
{
    return private_->text;
}

void knDropTarget::SetData(void* data)
{
    private_->data = data;
}

void* knDropTarget::Data() const
{
    return private_->data;
}

// The attachments target. A drag locks the record's attachments when it first reaches the icon; leaving
// unlocks them and a drop writes them, but only when that lock was had.
class knAttachmentsDropTarget::PrivateData {
public:
    // The callbacks hold this object's address, so it must stay where it was made; the owner keeps
    // it on the heap.
    explicit PrivateData(knAttachmentsDropTarget& owner) : owner_(owner)
    {
        target.AcceptDrop(knDropTarget::FilesFormat);
        target.AcceptDrop(knDropTarget::TextFormat);
        target.SetOnDragEnterCB({this, &PrivateData::Enter});
        target.SetOnDragLeaveCB({this, &PrivateData::Leave});
        target.SetOnDropCB({this, &PrivateData::Dropped});
    }

    unsigned long Enter(knDropTarget*, unsigned long, POINT)
    {
        // A lock left from an earlier drag is given back before a new one is asked for.
        Release();
        locked = attachments && attachments->Fetch(true) == knioStatus::Ok;
        // This answer replaces the effect worked out from the payload, so text too is offered as a
        // link. Without a record or its lock the answer is none, which refuses the drag until it
        // enters again.
        return locked ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    }

    void Leave(knDropTarget*) { Release(); }

    int Dropped(knDropTarget* drop, unsigned long, POINT)
    {
        if (!locked)
            return DROPEFFECT_NONE;
        attachments->HandleDrop(*drop);
        const knioStatus::Status status = attachments->Write();
        // The lock goes before the error is reported or the owner notified, so neither runs while
        // the record is held. The status was saved first for the check below.
        Release();
        if (status != knioStatus::Ok) {
            xio_io_error(attachments->FileNum(), knioStatus::ConvertToXio(status));
            return DROPEFFECT_NONE;
        }
        if (notify.IsSet())
            notify(&owner_);
        return DROPEFFECT_COPY;
    }

    // Can be called at any time and repeatedly: without a lock it does nothing, so Free is called
    // once for each successful Fetch.
    void Release()
    {
        if (locked && attachments)
            attachments->Free();
        locked = false;
    }

    knDropTarget target;
    std::unique_ptr<knioAttachments> attachments;
    bool locked = false;
    void* data = nullptr;
    CBFunctor1<knAttachmentsDropTarget*> notify;

private:
    knAttachmentsDropTarget& owner_;
};

knAttachmentsDropTarget::knAttachmentsDropTarget() : private_(new PrivateData(*this)) {}

knAttachmentsDropTarget::~knAttachmentsDropTarget()
{
    // Release needs the attachments object to free the lock, so it comes before the reset.
    private_->Release();
    private_->attachments.reset();
    private_->target.Revoke();
    delete private_;
}

int knAttachmentsDropTarget::Register(short window)
{
    return private_->target.Register(window);
}

int knAttachmentsDropTarget::Register(HWND window)
{
    return private_->target.Register(window);
}

int knAttachmentsDropTarget::RegisterIcon(short window, short icon)
{
    return private_->target.RegisterIcon(window, icon);
}

void knAttachmentsDropTarget::Revoke()
{
    private_->target.Revoke();
}

void knAttachmentsDropTarget::SetDropRecord(short file, short record)
{
    // The lock belongs to the object about to be replaced. Released afterwards, Free would go to
    // the new one, which has fetched nothing.
    private_->Release();
    private_->attachments = std::make_unique<knioAttachments>(file, record);
}

void knAttachmentsDropTarget::SetDropCursor(knioCursor& cursor)
{
    private_->Release();
    private_->attachments = std::make_unique<knioAttachments>(cursor);
}

void knAttachmentsDropTarget::SetDropNotifyCB(const CBFunctor1<knAttachmentsDropTarget*>& callback)
{
    private_->notify = callback;
}

// Kept apart from the data pointer of the inner target, and not freed with this object.
void knAttachmentsDropTarget::SetData(void* data)
{
    private_->data = data;
}

void* knAttachmentsDropTarget::Data() const
{
    return private_->data;
}

// The controls that only show something: labels, group boxes and progress bars.

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/detail/control.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <qdrawutil.h>

namespace kn::gui {
namespace {

// Mouse events pass through to whatever lies beneath. The QLabel holds either text or a picture,
// so ShowText replaces what Static_SetIcon or Static_SetBitmap put there, and the other way round.
class Label : public Control<QLabel> {
public:
    explicit Label(const CREATESTRUCT& create) : Control(create, new QLabel)
    {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setTextFormat(Qt::PlainText);
        widget->setWordWrap(true);
        widget->setAlignment(Qt::AlignTop | (style & SS_CENTER  ? Qt::AlignHCenter
                                             : style & SS_RIGHT ? Qt::AlignRight
                                                                : Qt::AlignLeft));
        // Qt underlines a mnemonic only in a label that has a buddy.
        if (!(style & SS_NOPREFIX))
            widget->setBuddy(widget);
    }

    void ShowText() override { widget->setText(ToQtLines(text)); }
};

// The style would put the frame below the title and tint what is inside. Callers draw in there, and
// reckon with a line through the title.
class GroupFrame : public QGroupBox {
    // The title is drawn first, since the clip region set after it shuts out the title's own
    // rectangle. With a font height of 16 the frame's top edge lies at y = 8, halfway down the
    // title, and is broken from x = 5 until 3 pixels past the text.
    void paintEvent(QPaintEvent*) override
    {
        constexpr int kTitleIndent = 8;
        constexpr int kTitleGap = 3;
        const QRect titleRect(QPoint(kTitleIndent, 0), fontMetrics().size(Qt::TextShowMnemonic, title()));
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(titleRect, Qt::TextShowMnemonic, title());
        if (!title().isEmpty())
            painter.setClipRegion(QRegion(rect()) - titleRect.adjusted(-kTitleGap, 0, kTitleGap, 0));
        qDrawPlainRect(&painter, rect().adjusted(0, fontMetrics().height() / 2, 0, 0),
                       palette().color(QPalette::Mid));
    }
};

class GroupBox : public Control<QGroupBox> {
public:
    explicit GroupBox(const CREATESTRUCT& create) : Control(create, new GroupFrame)
    {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void ShowText() override { widget->setTitle(ToQString(text)); }
    bool IsBackdrop() const override { return true; }
};

class ProgressBar : public Control<QProgressBar> {
public:
    explicit ProgressBar(const CREATESTRUCT& create) : Control(create, new QProgressBar)
    {
        widget->setTextVisible(false);
        // A new QProgressBar stands at -1, below its minimum; this makes Progress_GetPos start at
        // 0.
        widget->setValue(0);
    }
};

} // namespace

WindowPtr MakeIndicator(const CREATESTRUCT& create)
{
    if (AsksFor(create, WC_STATIC))
        return std::make_shared<Label>(create);
    // The button type is a value in the masked bits, not a flag, so it is compared whole. Other
    // buttons give nullptr.
    if (AsksFor(create, WC_BUTTON) && (create.style & BS_TYPEMASK) == BS_GROUPBOX)
        return std::make_shared<GroupBox>(create);
    return AsksFor(create, WC_PROGRESS) ? std::make_shared<ProgressBar>(create) : nullptr;
}

} // namespace kn::gui

using namespace kn::gui;

void Static_SetIcon(HWND handle, HICON icon)
{
    if (const auto label = FindWindowOf<Label>(handle))
        label->widget->setPixmap(ToQPixmap(icon));
}

void Static_SetBitmap(HWND handle, HBITMAP bitmap)
{
    const auto label = FindWindowOf<Label>(handle);
    const QPixmap picture = ToQPixmap(bitmap);
    // A null picture has a width and height of 0, by which the factor below would divide.
    if (!label || picture.isNull())
        return;
    const QSize room = label->widget->size();
    // The factor is whole, and the smaller of the two directions. A 32x32 picture in a 100x70
    // label gives min(3, 2) = 2 and is shown at 64x64; one larger than the label gives 0, raised
    // to 1, and keeps its size.
    const int factor = std::min(room.width() / picture.width(), room.height() / picture.height());
    label->widget->setPixmap(picture.scaled(picture.size() * std::max(factor, 1)));
}

void Progress_SetRange(HWND handle, int end)
{
    // Qt shows a range of 0 to 0 as a busy bar without a position, so the end is at least 1.
    if (const auto bar = FindWindowOf<ProgressBar>(handle))
        bar->widget->setRange(0, std::max(end, 1));
}

void Progress_SetPos(HWND handle, int position)
{
    // QProgressBar ignores a value outside its range; clamped, such a position shows as empty or
    // full.
    if (const auto bar = FindWindowOf<ProgressBar>(handle))
        bar->widget->setValue(std::clamp(position, 0, bar->widget->maximum()));
}

int Progress_GetPos(HWND handle)
{
    const auto bar = FindWindowOf<ProgressBar>(handle);
    return bar ? bar->widget->value() : 0;
}

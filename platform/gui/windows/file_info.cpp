// What the desktop knows of a file: the icon and the name of its kind, as the host's file types give them.

#include "platform/gui/detail/qt_application.h"
#include "platform/gui/drawing.h"
#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <deque>
#include <map>
#include <mutex>

namespace {

constexpr int kIconSize = 32;

// An icon for each kind, made once.
HICON IconOfKind(const QMimeType& kind, const QFileInfo& file)
{
    static std::mutex mutex;
    // The map keeps pointers into this container, and a deque does not move its elements when it
    // grows at the end. Neither is ever destroyed, so an icon handle stays good until the program
    // ends.
    static auto& pictures = *new std::deque<Picture>;
    static auto& byKind = *new std::map<QString, HICON>;
    // Held until the icon is stored, so that two threads cannot both make the same kind.
    const std::lock_guard lock(mutex);
    if (const auto found = byKind.find(kind.name()); found != byKind.end())
        return found->second;
    // The theme's icon comes first, then the one Qt finds for this file, and a white square if
    // neither gives a picture.
    QIcon icon = QIcon::fromTheme(kind.iconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(file);
    QImage image = icon.pixmap(kIconSize, kIconSize).toImage();
    if (image.isNull()) {
        image = QImage(kIconSize, kIconSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
    }
    return byKind[kind.name()] = &pictures.emplace_back(Picture{image});
}

} // namespace

bool SHGetFileInfo(std::string_view path, SHFILEINFO* info)
{
    const DWORD attributes = GetFileAttributes(path);
    if (!info || attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // Qt needs its application object before it can make pixmaps.
    kn::gui::QtApplication();
    const QFileInfo file(QString::fromStdString(kn::HostPathOf(path)));
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(file);
    info->icon = IconOfKind(kind, file);
    info->displayName = std::string(kn::FileNameOf(path));
    // A directory gets a fixed name; other files get the description from the host's MIME
    // database.
    info->typeName =
        attributes & FILE_ATTRIBUTE_DIRECTORY ? "File Folder" : kn::gui::FromQString(kind.comment());
    return true;
}

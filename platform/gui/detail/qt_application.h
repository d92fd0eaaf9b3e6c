// The one QApplication, and the conversions at the border to Qt.
#pragma once

#include "platform/gui/geometry.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QApplication;

namespace kn::gui {

// Made by the first caller, on any thread, and never destroyed.
QApplication& QtApplication();

// Code page 1252, one character for each byte. A character that the code page lacks becomes '?'.
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);
// Nothing when the code page lacks a character of the text: what the user typed or pasted is then refused
// whole, never stored as another character.
std::optional<std::string> FromQStringExactly(const QString& text);
// With every line end as Qt wants it.
inline QString ToQtLines(std::string_view text)
{
    return ToQString(text).replace("\r\n", "\n").replace('\r', '\n');
}

inline QColor ToQColor(COLORREF colour)
{
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}
inline COLORREF FromQColor(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

inline QPoint ToQPoint(POINT point)
{
    return {point.x, point.y};
}
inline POINT FromQPoint(QPoint point)
{
    return {point.x(), point.y()};
}

inline QRect ToQRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}
inline RECT FromQRect(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

} // namespace kn::gui

#pragma once

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdlib>

namespace plomvar {

// The client area that centres a window with its frame on an area. The
// client size and the area are in logical pixels; the frame may be a
// fraction of one when the screen is scaled.
inline QRect CentredClientArea(const QRect& area, const QSize& client, const QMarginsF& frame) {
    const double width = client.width() + frame.left() + frame.right();
    const double height = client.height() + frame.top() + frame.bottom();
    const double left = area.x() + (area.width() - width) / 2 + frame.left();
    const double top = area.y() + (area.height() - height) / 2 + frame.top();
    return {static_cast<int>(std::lround(left)),
            static_cast<int>(std::lround(top)),
            client.width(),
            client.height()};
}

// Whether margins read from the window tree can be a window manager's frame:
// none where there is no window manager, and a frame window that is not yet
// around the client area (one still 1x1 at its corner) gives negative ones.
inline bool IsFrame(const QMargins& margins) {
    return !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
           margins.bottom() >= 0;
}

// Whether a window stands where it was put, within the pixel that a scaled
// screen may round a place to.
inline bool StandsAt(const QRect& now, const QRect& put) {
    return std::abs(now.x() - put.x()) <= 1 && std::abs(now.y() - put.y()) <= 1;
}

}  // namespace plomvar

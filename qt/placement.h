#pragma once

#include <QMarginsF>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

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

}  // namespace plomvar

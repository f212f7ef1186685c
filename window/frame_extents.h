#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace plomvar {

// The frame that the window manager will draw around a top-level window, in
// device pixels, asked of it before the window is first shown so that the
// window can be placed with its frame from its first appearance. Nothing
// where the window system has no such request or no window manager answers;
// the frame is then known only once the window is on screen.
std::optional<QMargins> RequestFrameExtents(QWidget& window);

}  // namespace plomvar

#include "window/frame_extents.h"

namespace plomvar {

// Window systems without X: none tells a client its frame before it is shown.
std::optional<QMargins> RequestFrameExtents(QWidget&) { return std::nullopt; }

}  // namespace plomvar

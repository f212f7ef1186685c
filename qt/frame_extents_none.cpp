#include "qt/frame_extents.h"

namespace plomvar {

// Window systems without X: none tells a client its frame before it is shown.
FrameExtentsRequest::FrameExtentsRequest(QWidget&) {}
FrameExtentsRequest::~FrameExtentsRequest() = default;

std::optional<QMargins> FrameExtentsRequest::answer() const { return std::nullopt; }

}  // namespace plomvar

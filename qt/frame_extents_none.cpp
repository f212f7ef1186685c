#include "qt/frame_extents.h"

#include <utility>

namespace plomvar {

// Window systems without X: none tells a client its frame before it is
// shown, nor sets it on the window as a property.
FrameExtentsRequest::FrameExtentsRequest(QWidget&) {}
FrameExtentsRequest::~FrameExtentsRequest() = default;

std::optional<QMargins> FrameExtentsRequest::answer() const { return std::nullopt; }

FrameExtentsWatch::FrameExtentsWatch(QWidget&, Told told) : told_(std::move(told)) {}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

}  // namespace plomvar

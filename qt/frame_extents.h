#pragma once

#include <QMargins>
#include <cstdint>
#include <optional>

class QWidget;

namespace plomvar {

// The frame that the window manager will draw around a top-level window, in
// device pixels, asked of it before the window is first shown so that the
// window can be placed with its frame from its first appearance. Asking
// sends the request; the window manager answers while the program goes on
// building the window. Nothing where the window system has no such request
// or no window manager answers in time: the frame is then known only once
// the window is on screen.
class FrameExtentsRequest {
  public:
    // Creates the window's native window, still hidden, as showing it would.
    explicit FrameExtentsRequest(QWidget& window);
    ~FrameExtentsRequest();
    FrameExtentsRequest(const FrameExtentsRequest&) = delete;
    FrameExtentsRequest& operator=(const FrameExtentsRequest&) = delete;

    // Waits for the answer, for a while; nothing once that has passed.
    std::optional<QMargins> answer() const;

  private:
    // The X connection that listens for the answer, and ids, kept opaque so
    // that this header needs no xcb.
    void* listener_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t extentsAtom_ = 0;
};

}  // namespace plomvar

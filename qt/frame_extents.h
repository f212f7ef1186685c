#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QPoint>
#include <cstdint>
#include <functional>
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

// Every frame that the window manager sets on a top-level window from now on
// (`_NET_FRAME_EXTENTS`), in device pixels, told as it is set, with where the
// window's client area stands on the screen then, as the X server has it
// (device pixels). Some window managers set the frame only once the window is
// mapped, or change it then; until then the window has no real frame, whatever
// the window tree shows. Qt's own idea of the window's place may lag behind
// the server's at that moment (while it follows the window into its frame).
class FrameExtentsWatch : public QAbstractNativeEventFilter {
  public:
    using Told = std::function<void(const QMargins& frame, const QPoint& clientAt)>;
    // Its filter leaves the application with it (QAbstractNativeEventFilter).
    FrameExtentsWatch(QWidget& window, Told told);
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    // Whether a running window manager says that it sets the frame: where
    // none does, the frame is known only from the window tree.
    bool announced() const { return extentsAtom_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void* connection_ = nullptr;  // Qt's, not owned
    std::uint32_t window_ = 0;
    std::uint32_t root_ = 0;
    std::uint32_t extentsAtom_ = 0;
    const Told told_;
};

}  // namespace plomvar

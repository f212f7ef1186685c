#pragma once

// A window manager of the test's own on the test's X server. It announces the
// frame request on the root window as a running window manager does and
// answers each request with a frame that the test chooses; it takes no other
// part, so windows map as they would without a window manager, unless it is
// to place windows itself.

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace plomvar::test {

// What xcb hands back (a reply, an event), freed with free().
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The atom named `name` on connection `c`, or none where the server does not answer.
xcb_atom_t Intern(xcb_connection_t* c, std::string_view name);

// A frame as _NET_FRAME_EXTENTS holds it: left, right, top, bottom.
using FrameCardinals = std::array<std::uint32_t, 4>;

// How a window manager may tell the frame, rightly or not.
struct FrameTelling {
    // Whether its check window is named on the root window, as EWMH has a
    // running window manager show itself.
    bool namesCheckWindow = true;
    // Whether it announces and answers the frame request; if not, the
    // frame is set only when the test says (once the window is mapped).
    bool answersRequest = true;
    // The format of the property it sets, 32 as the frame is, and its type.
    std::uint8_t format = 32;
    bool frameAsCardinals = true;
    // How it names its check window, as a window in format 32 as EWMH says,
    // and the format of its list of what it supports.
    std::uint8_t checkFormat = 32;
    bool checkAsWindow = true;
    std::uint8_t supportedFormat = 32;
    // Whether it places windows itself, as reparenting window managers do:
    // each window's mapping and each move or resize is asked of it
    // (SubstructureRedirect), and it carries them out.
    bool placesWindows = false;
};

class FakeWindowManager {
  public:
    // Whether the display has a window manager (or one's announcements)
    // already, which a fake one would overwrite.
    static bool DisplayHasOne();

    explicit FakeWindowManager(const FrameCardinals& frame, const FrameTelling& telling = {});
    // Takes its announcements off the root window.
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    // Ends as a window manager that was killed does: its check window goes,
    // its announcements stay on the root window.
    void exitLeavingAnnouncements();

    // Sets the frame on a window now, as a window manager does that tells
    // it only once the window is mapped.
    void setFrame(xcb_window_t window) const { setFrame(window, frame_); }
    void setFrame(xcb_window_t window, const FrameCardinals& frame) const;
    // Moves a window's client area to x, y on the root window (device
    // pixels), then sets its frame, in one go, as a window manager that
    // places and frames a window does.
    void placeAndSetFrame(xcb_window_t window, int x, int y, const FrameCardinals& frame) const;

    // With placesWindows: the next move asked of it is held while it sets
    // `frame` on the window, as a window manager tells a new frame before it
    // gets to a move. It then carries out the next move asked after it, if
    // one comes within a second, and the one held otherwise.
    void frameBeforeNextMove(const FrameCardinals& frame);

    // How many frame requests have come to it, answered or not.
    int requestsSeen() const { return requestsSeen_; }

  private:
    using Event = Reply<xcb_generic_event_t>;

    void answerRequests() const;
    void carryOut(const xcb_configure_request_event_t& request) const;
    Event holdMove(const xcb_configure_request_event_t& held, const FrameCardinals& frame) const;
    void writeFrame(xcb_window_t window, const FrameCardinals& frame) const;
    void stopAnswering();

    xcb_connection_t* const c_;
    const FrameCardinals frame_;
    const FrameTelling telling_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    xcb_atom_t wmCheck_ = XCB_ATOM_NONE;
    xcb_atom_t supported_ = XCB_ATOM_NONE;
    xcb_atom_t request_ = XCB_ATOM_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    xcb_atom_t stop_ = XCB_ATOM_NONE;
    xcb_atom_t allowedActions_ = XCB_ATOM_NONE;
    mutable std::atomic<int> requestsSeen_ = 0;
    mutable std::mutex frameBeforeMoveLock_;
    mutable std::optional<FrameCardinals> frameBeforeMove_;
    std::thread answering_;
};

}  // namespace plomvar::test

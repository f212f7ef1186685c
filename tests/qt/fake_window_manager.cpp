/*
 * Acts as a small window manager on the X display, over an xcb connection of its own. Construction
 * announces it through properties on the root window and a check window, then starts a thread that
 * answers frame requests and, where it places windows, carries out map and configure requests. A
 * frame can also be written from outside that thread, at once or just before the next move, whose
 * carrying out is then held back. The thread runs until a stop message reaches the check window,
 * and it must have ended before that window or the connection goes.
 */
#include "fake_window_manager.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace plomvar::test {

// Creates the atom when the server does not know it yet; a request that gets no reply yields
// XCB_ATOM_NONE.
xcb_atom_t Intern(xcb_connection_t* c, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

namespace {

// Sets values of 32 bits, or as many bytes in another format.
template <std::size_t N>
void SetProperty(xcb_connection_t* c,
                 xcb_window_t window,
                 xcb_atom_t property,
                 xcb_atom_t type,
                 const std::array<uint32_t, N>& values,
                 std::uint8_t format = 32) {
    // The server counts in units of the format, not in array elements: one 32-bit value is 1 unit
    // at format 32 but 4 units at format 8.
    const auto units = static_cast<uint32_t>(sizeof(values) * 8 / format);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, window, property, type, format, units, values.data());
}

// Returns once the server has carried out every request sent before.
void RoundTrip(xcb_connection_t* c) {
    // The server handles a connection's requests in order, so the reply to this harmless query
    // proves the earlier ones done. The reply itself is thrown away.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_window_t RootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

}  // namespace

bool FakeWindowManager::DisplayHasOne() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_atom_t wmCheck = Intern(c, "_NET_SUPPORTING_WM_CHECK");
    const Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, RootWindow(c), wmCheck, XCB_ATOM_ANY, 0, 1), nullptr)};
    // Asking for a property that does not exist is no error: the reply comes with type None. Only
    // the property is looked at, so one left behind by a manager that has gone counts too.
    const bool announced = reply && reply->type != XCB_ATOM_NONE;
    xcb_disconnect(c);
    return announced;
}

// Most initialisers use c_, so it must stay declared ahead of them in the class.
FakeWindowManager::FakeWindowManager(const FrameCardinals& frame, const FrameTelling& telling)
    : c_(xcb_connect(nullptr, nullptr)),
      frame_(frame),
      telling_(telling),
      root_(RootWindow(c_)),
      check_(xcb_generate_id(c_)),
      wmCheck_(Intern(c_, "_NET_SUPPORTING_WM_CHECK")),
      supported_(Intern(c_, "_NET_SUPPORTED")),
      request_(Intern(c_, "_NET_REQUEST_FRAME_EXTENTS")),
      extents_(Intern(c_, "_NET_FRAME_EXTENTS")),
      stop_(Intern(c_, "PLOMVAR_TEST_STOP")),
      allowedActions_(Intern(c_, "_NET_WM_ALLOWED_ACTIONS")) {
    // Never mapped: it exists to be named by the properties and to receive the stop message.
    xcb_create_window(c_,
                      XCB_COPY_FROM_PARENT,
                      check_,
                      root_,
                      -1,
                      -1,
                      1,
                      1,
                      0,
                      XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT,
                      0,
                      nullptr);
    // The check window names itself, as a running window manager's does.
    const xcb_atom_t checkType = telling_.checkAsWindow ? XCB_ATOM_WINDOW : XCB_ATOM_CARDINAL;
    SetProperty(c_, check_, wmCheck_, checkType, std::array{check_}, telling_.checkFormat);
    if (telling_.namesCheckWindow) {
        SetProperty(c_, root_, wmCheck_, checkType, std::array{check_}, telling_.checkFormat);
    }
    // A long list, as real window managers announce, the frame's atoms last.
    std::array<xcb_atom_t, 64> supported{};
    // Fills places 0 to 61 of the 64; the last two are set below.
    for (std::size_t i = 0; i < supported.size() - 2; ++i) {
        supported[i] = Intern(c_, "PLOMVAR_TEST_FEATURE_" + std::to_string(i));
    }
    supported[supported.size() - 2] = extents_;
    // When requests go unanswered, the extents atom is repeated, so the list keeps its length
    // without announcing the request.
    supported.back() = telling_.answersRequest ? request_ : extents_;
    SetProperty(c_, root_, supported_, XCB_ATOM_ATOM, supported, telling_.supportedFormat);
    // The request comes to the root window for whoever watches its children.
    const uint32_t children =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
        (telling_.placesWindows ? uint32_t{XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT} : 0U);
    // With the redirect bit, the server hands other clients' map and configure requests to this
    // connection instead of carrying them out.
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &children);
    // A client that starts after the constructor returns finds the announcements in place, and its
    // request is not missed.
    RoundTrip(c_);
    answering_ = std::thread([this] { answerRequests(); });
}

FakeWindowManager::~FakeWindowManager() {
    stopAnswering();
    // Does no harm after exitLeavingAnnouncements(), which leaves these properties for the
    // destructor to remove.
    xcb_delete_property(c_, root_, wmCheck_);
    xcb_delete_property(c_, root_, supported_);
    RoundTrip(c_);
    xcb_disconnect(c_);  // and with it the check window
}

void FakeWindowManager::exitLeavingAnnouncements() {
    // Must come first, since the stop message is sent to the window destroyed next.
    stopAnswering();
    xcb_destroy_window(c_, check_);
    RoundTrip(c_);
}

void FakeWindowManager::answerRequests() const {
    Event next;
    // An event handed back by holdMove() is handled before waiting for another; release() empties
    // `next`, so it is handled once. A null event, as on a broken connection, ends the loop.
    while (const Event event{next ? next.release() : xcb_wait_for_event(c_)}) {
        // The top bit marks events sent by a client, as client messages are; without the mask they
        // would not match.
        const auto type = event->response_type & 0x7F;
        if (type == XCB_MAP_REQUEST) {
            // The redirected window stays unmapped until this is done. The manager's own requests
            // are not redirected back to it.
            xcb_map_window(c_,
                           reinterpret_cast<const xcb_map_request_event_t*>(event.get())->window);
            xcb_flush(c_);
            continue;
        }
        if (type == XCB_CONFIGURE_REQUEST) {
            const auto& request =
                *reinterpret_cast<const xcb_configure_request_event_t*>(event.get());
            std::optional<FrameCardinals> frame;
            // A request that only resizes or restacks leaves the waiting frame for a later move.
            if ((request.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) != 0) {
                const std::lock_guard lock(frameBeforeMoveLock_);
                // Takes the frame and leaves none, so it serves a single move.
                frame.swap(frameBeforeMove_);
            }
            if (frame) {
                next = holdMove(request, *frame);
            } else {
                carryOut(request);
            }
            continue;
        }
        if (type != XCB_CLIENT_MESSAGE) {
            continue;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->type == stop_) {
            return;
        }
        // A request in another format is none, as window managers read it.
        if (message->type == request_ && message->format == 32) {
            // Counted even when no answer is given.
            ++requestsSeen_;
            if (telling_.answersRequest) {
                setFrame(message->window);
            }
        }
    }
}

void FakeWindowManager::frameBeforeNextMove(const FrameCardinals& frame) {
    const std::lock_guard lock(frameBeforeMoveLock_);
    // A second call before any move replaces the first frame.
    frameBeforeMove_ = frame;
}

// Carries out a configure request as asked: each value in the order of its
// bit in the mask.
void FakeWindowManager::carryOut(const xcb_configure_request_event_t& request) const {
    std::array<uint32_t, 7> values{};
    std::size_t count = 0;
    const std::array<std::pair<uint16_t, uint32_t>, 7> asked{{
        {XCB_CONFIG_WINDOW_X, static_cast<uint32_t>(request.x)},
        {XCB_CONFIG_WINDOW_Y, static_cast<uint32_t>(request.y)},
        {XCB_CONFIG_WINDOW_WIDTH, request.width},
        {XCB_CONFIG_WINDOW_HEIGHT, request.height},
        {XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width},
        {XCB_CONFIG_WINDOW_SIBLING, request.sibling},
        {XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode},
    }};
    for (const auto& [bit, value] : asked) {
        if ((request.value_mask & bit) != 0) {
            // Values are packed without gaps: a mask of width and height alone puts them at 0 and
            // 1, with x and y skipped.
            values[count++] = value;
        }
    }
    xcb_configure_window(c_, request.window, request.value_mask, values.data());
    xcb_flush(c_);
}

// Returns an event that came meanwhile and is still to be handled, if any.
FakeWindowManager::Event FakeWindowManager::holdMove(const xcb_configure_request_event_t& held,
                                                     const FrameCardinals& frame) const {
    // The frame reaches the server before the move does, so the client can learn of it while its
    // move is still pending.
    writeFrame(held.window, frame);
    RoundTrip(c_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    pollfd connection{xcb_get_file_descriptor(c_), POLLIN, 0};
    while (true) {
        // Looked at before poll(), because the round trip may already have read events into xcb's
        // queue, where the socket no longer shows them.
        if (Event event{xcb_poll_for_event(c_)}) {
            if ((event->response_type & 0x7F) != XCB_CONFIGURE_REQUEST) {
                // The move is carried out before the caller handles the other event, which keeps
                // their order.
                carryOut(held);
                return event;
            }
            // The held move is outdated by the one asked since.
            carryOut(*reinterpret_cast<const xcb_configure_request_event_t*>(event.get()));
            return nullptr;
        }
        // Worked out anew on each pass, so wake-ups that bring no event cannot stretch the wait
        // beyond the second.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&connection, 1, static_cast<int>(left.count())) <= 0) {
            carryOut(held);
            return nullptr;
        }
    }
}

void FakeWindowManager::setFrame(xcb_window_t window, const FrameCardinals& frame) const {
    // Other properties of the window change first, as a window manager sets
    // what it allows the window.
    SetProperty(c_, window, allowedActions_, XCB_ATOM_ATOM, std::array{allowedActions_});
    // Separates the two property changes, so the server has made the first before the frame is
    // sent.
    RoundTrip(c_);
    writeFrame(window, frame);
    RoundTrip(c_);
}

void FakeWindowManager::placeAndSetFrame(xcb_window_t window,
                                         int x,
                                         int y,
                                         const FrameCardinals& frame) const {
    const std::array<uint32_t, 2> place{static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    // Sent ahead of the frame, the reverse of holdMove(): the client is moved first and told its
    // frame afterwards.
    xcb_configure_window(c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    writeFrame(window, frame);
    RoundTrip(c_);
}

void FakeWindowManager::writeFrame(xcb_window_t window, const FrameCardinals& frame) const {
    SetProperty(c_,
                window,
                extents_,
                telling_.frameAsCardinals ? XCB_ATOM_CARDINAL : XCB_ATOM_INTEGER,
                frame,
                telling_.format);
}

// Sent to the check window, which only this connection hears.
void FakeWindowManager::stopAnswering() {
    // Already stopped, as when the destructor follows exitLeavingAnnouncements().
    if (!answering_.joinable()) {
        return;
    }
    xcb_client_message_event_t stop{};
    stop.response_type = XCB_CLIENT_MESSAGE;
    stop.format = 32;
    stop.window = check_;
    stop.type = stop_;
    // With an empty event mask, the server delivers to the client that created the window, which
    // wakes the thread from its wait.
    xcb_send_event(c_, 0, check_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
    // Without the flush the message could stay in the output buffer and the join would wait
    // forever.
    xcb_flush(c_);
    answering_.join();
}

}  // namespace plomvar::test

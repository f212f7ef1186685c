#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "qt/frame_extents.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace plomvar {
namespace {

// Frees what xcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// How long to wait for the window manager's answer once the window is built.
// It mostly comes while the window is built; on a busy machine a running
// window manager may take a few tenths of a second to be scheduled, and a
// window shown before then would jump once framed. Only a window manager that
// runs and announces the request is waited for, so only one that hangs (and
// with it the whole desktop) costs the full wait.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(500);

struct Atoms {
    xcb_atom_t wmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
};

Atoms InternAtoms(xcb_connection_t* c) {
    // All requests first, then the replies: one round trip.
    const auto ask = [c](std::string_view name) {
        return xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data());
    };
    const xcb_intern_atom_cookie_t cookies[] = {ask("_NET_SUPPORTING_WM_CHECK"),
                                                ask("_NET_SUPPORTED"),
                                                ask("_NET_REQUEST_FRAME_EXTENTS"),
                                                ask("_NET_FRAME_EXTENTS")};
    xcb_atom_t atoms[std::size(cookies)] = {};
    for (std::size_t i = 0; i < std::size(cookies); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookies[i], nullptr)};
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

// The window that a window's _NET_SUPPORTING_WM_CHECK names, if any. A
// window that no longer exists answers with an error, which is dropped here
// rather than left for Qt to report.
xcb_window_t CheckWindowNamedBy(xcb_connection_t* c, xcb_get_property_cookie_t asked) {
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, asked, &error)};
    std::free(error);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

xcb_get_property_cookie_t AskCheckWindow(xcb_connection_t* c, xcb_window_t of, const Atoms& atoms) {
    return xcb_get_property(c, 0, of, atoms.wmCheck, XCB_ATOM_WINDOW, 0, 1);
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_query_tree_cookie_t asked) {
    const Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, asked, nullptr)};
    return tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether a window manager runs and says it supports `feature`. What a
// window manager announces on the root window stays there after it exits;
// only its check window, which names itself, shows that it still runs.
bool Announced(xcb_connection_t* c, xcb_window_t root, const Atoms& atoms, xcb_atom_t feature) {
    constexpr uint32_t kMaxAtoms = 4096;
    const xcb_get_property_cookie_t checkAsked = AskCheckWindow(c, root, atoms);
    const xcb_get_property_cookie_t supportedAsked =
        xcb_get_property(c, 0, root, atoms.supported, XCB_ATOM_ATOM, 0, kMaxAtoms);
    const xcb_window_t check = CheckWindowNamedBy(c, checkAsked);
    const Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, supportedAsked, nullptr)};
    if (check == XCB_WINDOW_NONE ||
        CheckWindowNamedBy(c, AskCheckWindow(c, check, atoms)) != check) {
        return false;
    }
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = begin + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t);
    return feature != XCB_ATOM_NONE && std::find(begin, end, feature) != end;
}

// Qt's X connection, and the window's own root window; nothing where Qt has
// no X connection (its offscreen platform may give the X11 interface
// without one) or the window's tree cannot be read.
struct Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
    Atoms atoms;
};

std::optional<Connection> QtConnection(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_query_tree_cookie_t tree = xcb_query_tree(c, id);  // answered with the atoms
    const Atoms atoms = InternAtoms(c);
    const xcb_window_t root = RootOf(c, tree);
    if (atoms.wmCheck == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return Connection{c, id, root, atoms};
}

std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
    const Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    // Left, right, top, bottom.
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]),
                    static_cast<int>(v[2]),
                    static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

}  // namespace

FrameExtentsRequest::FrameExtentsRequest(QWidget& window) {
    const std::optional<Connection> qt = QtConnection(window);
    if (!qt || qt->atoms.extents == XCB_ATOM_NONE ||
        !Announced(qt->c, qt->root, qt->atoms, qt->atoms.request)) {
        return;
    }
    const xcb_window_t id = qt->window;
    const xcb_window_t root = qt->root;
    const Atoms& atoms = qt->atoms;

    // The answer is a property set on the window, told as an event. Qt's
    // event thread takes every event of Qt's connection, so a connection of
    // its own listens for it, from before the request goes out.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11->display();
    xcb_connection_t* listener =
        xcb_connect(display != nullptr ? XDisplayString(display) : nullptr, nullptr);
    if (xcb_connection_has_error(listener) != 0) {
        xcb_disconnect(listener);
        return;
    }
    const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(listener, id, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atoms.request;
    xcb_send_event(listener,
                   0,
                   root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(listener);
    listener_ = listener;
    window_ = id;
    extentsAtom_ = atoms.extents;
}

FrameExtentsRequest::~FrameExtentsRequest() {
    if (listener_ != nullptr) {
        xcb_disconnect(static_cast<xcb_connection_t*>(listener_));
    }
}

std::optional<QMargins> FrameExtentsRequest::answer() const {
    if (listener_ == nullptr) {
        return std::nullopt;
    }
    auto* c = static_cast<xcb_connection_t*>(listener_);
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + kAnswerTimeout;
    while (xcb_connection_has_error(c) == 0) {
        // Whatever has come in, then a wait on the connection for more.
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                changed->window == window_ && changed->atom == extentsAtom_ &&
                changed->state == XCB_PROPERTY_NEW_VALUE) {
                return ReadExtents(c, window_, extentsAtom_);
            }
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
    return std::nullopt;
}

FrameExtentsWatch::FrameExtentsWatch(QWidget& window, Told told) : told_(std::move(told)) {
    const std::optional<Connection> qt = QtConnection(window);
    if (!qt || !Announced(qt->c, qt->root, qt->atoms, qt->atoms.extents)) {
        return;
    }
    // Qt's windows already listen for changes of their properties.
    connection_ = qt->c;
    window_ = qt->window;
    root_ = qt->root;
    extentsAtom_ = qt->atoms.extents;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && changed->window == window_ &&
        changed->atom == extentsAtom_ && changed->state == XCB_PROPERTY_NEW_VALUE) {
        auto* c = static_cast<xcb_connection_t*>(connection_);
        const xcb_translate_coordinates_cookie_t placeAsked =
            xcb_translate_coordinates(c, window_, root_, 0, 0);
        const std::optional<QMargins> frame = ReadExtents(c, window_, extentsAtom_);
        const Reply<xcb_translate_coordinates_reply_t> place{
            xcb_translate_coordinates_reply(c, placeAsked, nullptr)};
        if (frame && place) {
            told_(*frame, QPoint(place->dst_x, place->dst_y));
        }
    }
    return false;  // Qt handles the event as ever
}

}  // namespace plomvar

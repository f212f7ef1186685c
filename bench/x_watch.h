#pragma once

// Watches an X server for the first top-level window of a process to be
// mapped: the server's own account of when a program's window appeared.
//
// "Mapped" is the X server's MapNotify for a top-level window whose
// _NET_WM_PID is the launched process: watched on the root window. A
// reparenting window manager maps its frame around the window last, so a
// mapped frame holding the window counts too.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace plomvar::bench {

class XWatch {
  public:
    XWatch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "cannot connect to the X display\n");
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        pidAtom_ = atom->atom;
        std::free(atom);
        xcb_flush(connection_);
    }
    ~XWatch() { xcb_disconnect(connection_); }

    // Blocks until a top-level window of process `pid` is mapped.
    bool WaitForMap(pid_t pid) {
        return WaitForMap(pid, [] { return true; });
    }

    // The same, giving up (false) as soon as `running()` says the process
    // has ended without a window.
    template <typename StillRunning>
    bool WaitForMap(pid_t pid, StillRunning running) {
        while (true) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (event == nullptr) {
                if (xcb_connection_has_error(connection_) != 0 || !running()) {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            bool found = false;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                found = map->override_redirect == 0 && Holds(map->window, pid);
            }
            std::free(event);
            if (found) {
                return true;
            }
        }
    }

  private:
    bool Holds(xcb_window_t window, pid_t pid) {
        if (PidOf(window) == pid) {
            return true;
        }
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        bool held = false;
        if (tree != nullptr) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !held; ++i) {
                held = PidOf(children[i]) == pid;
            }
        }
        std::free(tree);
        return held;
    }

    std::optional<pid_t> PidOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<pid_t> pid;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

}  // namespace plomvar::bench

// A clipboard manager on the X display, as desktops run one: it owns the
// CLIPBOARD_MANAGER selection, and when a program that owns the clipboard asks
// it to save the clipboard (the SAVE_TARGETS target, which a toolkit asks for
// as its program exits), it reads the clipboard's text, writes it to the file
// it was given and answers that it is saved. It then owns the clipboard, as a
// clipboard manager does once the program has gone.
//   clipboard_manager SAVED_TEXT_FILE
// Prints "ready" once it owns CLIPBOARD_MANAGER; runs until it is stopped.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

struct Atoms {
    xcb_atom_t manager;
    xcb_atom_t clipboard;
    xcb_atom_t saveTargets;
    xcb_atom_t utf8;
    xcb_atom_t saved;
};

xcb_atom_t Intern(xcb_connection_t* connection, std::string_view name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    const auto reply = Own(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// Waits for the answer to this manager's own request for the clipboard,
// leaving aside whatever else comes meanwhile; false if the connection ends.
bool AwaitSelectionNotify(xcb_connection_t* connection) {
    while (const auto event = Own(xcb_wait_for_event(connection))) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            return true;
        }
    }
    return false;
}

// The clipboard's text, asked of its owner as UTF8_STRING.
std::string ReadClipboard(xcb_connection_t* connection, xcb_window_t window, const Atoms& atoms) {
    xcb_delete_property(connection, window, atoms.saved);
    xcb_convert_selection(
        connection, window, atoms.clipboard, atoms.utf8, atoms.saved, XCB_CURRENT_TIME);
    xcb_flush(connection);
    if (!AwaitSelectionNotify(connection)) {
        return {};
    }
    const auto property = Own(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, atoms.saved, XCB_ATOM_ANY, 0, 1 << 16),
        nullptr));
    if (!property) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       static_cast<size_t>(xcb_get_property_value_length(property.get())));
}

// Tells the requestor that its request is done: with its property when it
// was done, with none when it was refused.
void Answer(xcb_connection_t* connection, const xcb_selection_request_event_t& request, bool done) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = done ? request.property : xcb_atom_t{XCB_ATOM_NONE};
    xcb_send_event(connection,
                   0,
                   request.requestor,
                   XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

void Save(xcb_connection_t* connection,
          xcb_window_t window,
          const Atoms& atoms,
          const xcb_selection_request_event_t& request,
          const char* savedFile) {
    if (request.selection != atoms.manager || request.target != atoms.saveTargets) {
        Answer(connection, request, false);
        return;
    }
    const std::string text = ReadClipboard(connection, window, atoms);
    std::ofstream(savedFile) << text;
    xcb_set_selection_owner(connection, window, atoms.clipboard, XCB_CURRENT_TIME);
    Answer(connection, request, true);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: clipboard_manager SAVED_TEXT_FILE\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("clipboard_manager: cannot open the X display\n", stderr);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection,
                      0,
                      window,
                      screen->root,
                      0,
                      0,
                      1,
                      1,
                      0,
                      XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual,
                      0,
                      nullptr);
    const Atoms atoms{Intern(connection, "CLIPBOARD_MANAGER"),
                      Intern(connection, "CLIPBOARD"),
                      Intern(connection, "SAVE_TARGETS"),
                      Intern(connection, "UTF8_STRING"),
                      Intern(connection, "PLOMVAR_SAVED_CLIPBOARD")};
    if (const xcb_window_t other = SelectionOwner(connection, atoms.manager);
        other != XCB_WINDOW_NONE) {
        std::fprintf(stderr, "clipboard_manager: another clipboard manager runs (0x%x)\n", other);
        return 1;
    }
    xcb_set_selection_owner(connection, window, atoms.manager, XCB_CURRENT_TIME);
    if (SelectionOwner(connection, atoms.manager) != window) {
        std::fputs("clipboard_manager: could not own CLIPBOARD_MANAGER\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (const auto event = Own(xcb_wait_for_event(connection))) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            Save(connection,
                 window,
                 atoms,
                 *reinterpret_cast<const xcb_selection_request_event_t*>(event.get()),
                 argv[1]);
        }
    }
    return 0;
}

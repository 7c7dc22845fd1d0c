// A clipboard manager for tests, on X11: it owns CLIPBOARD_MANAGER and, when a program that
// ends asks it to keep the clipboard (SAVE_TARGETS), takes the clipboard's text as a manager
// does and writes "SAVE_TARGETS\n" then that text to the record file. It prints "ready" once
// it owns the selection and runs until it is killed.
// Usage: clipboard_manager RECORD
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

xcb_connection_t* connection;
xcb_window_t window;

xcb_atom_t Atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The next event of type, others dropped; nullptr after 3 s without one.
xcb_generic_event_t* WaitFor(uint8_t type)
{
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection))) {
            if ((event->response_type & 0x7F) == type)
                return event;
            std::free(event);
        }
        if (poll(&fd, 1, 3000) <= 0)
            return nullptr;
    }
}

// Writes the text of selection, as UTF8_STRING, to record; nothing when it gives none.
void RecordSelection(xcb_atom_t selection, std::FILE* record)
{
    const xcb_atom_t property = Atom("SORIKAI_TEST_KEPT");
    xcb_convert_selection(connection, window, selection, Atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(WaitFor(XCB_SELECTION_NOTIFY));
    if (notify && notify->property != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* value = xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, window, property, XCB_ATOM_ANY, 0, 1 << 20), nullptr);
        if (value)
            std::fwrite(xcb_get_property_value(value), 1,
                        static_cast<std::size_t>(xcb_get_property_value_length(value)), record);
        std::free(value);
    }
    std::free(notify);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = Atom("SAVE_TARGETS");
    const xcb_atom_t clipboard = Atom("CLIPBOARD");
    xcb_set_selection_owner(connection, window, manager, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr);
    if (!owner || owner->owner != window)
        return 1;
    std::free(owner);
    std::printf("ready\n");
    std::fflush(stdout);

    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection))) {
        if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t answer{};
            answer.response_type = XCB_SELECTION_NOTIFY;
            answer.time = request->time;
            answer.requestor = request->requestor;
            answer.selection = request->selection;
            answer.target = request->target;
            answer.property = XCB_ATOM_NONE;
            if (request->selection == manager && request->target == saveTargets) {
                std::FILE* record = std::fopen(argv[1], "a");
                if (record) {
                    std::fputs("SAVE_TARGETS\n", record);
                    RecordSelection(clipboard, record);
                    std::fclose(record);
                }
                answer.property = request->property;
            }
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&answer));
            xcb_flush(connection);
        }
        std::free(event);
    }
    return 0;
}

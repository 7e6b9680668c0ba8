// Owns the X clipboard and answers badly, as broken programs do:
//   silent        never answers anything
//   targets-only  lists its types (TARGETS, UTF8_STRING) but never sends the text
//   stall-incr    lists its types, announces the text as an incremental (INCR)
//                 transfer and never sends a piece of it
// With --retake MS it takes the clipboard again every MS milliseconds, as a
// program that keeps copying does. Prints "owned" once it holds the clipboard
// and "asked TARGET" for every request it receives, so a test knows that a read
// is under way; it runs until it is killed.
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_connection_t *c;

xcb_atom_t intern(const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

std::string nameOf(xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "?";
    std::free(r);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    std::string mode;
    int retakeMs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--retake") == 0 && i + 1 < argc)
            retakeMs = std::atoi(argv[++i]);
        else
            mode = argv[i];
    }
    if (mode != "silent" && mode != "targets-only" && mode != "stall-incr") {
        std::fprintf(stderr, "usage: vellumo-misbehaving-owner silent|targets-only|stall-incr [--retake MS]\n");
        return 2;
    }
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = intern("CLIPBOARD");
    const xcb_atom_t targets = intern("TARGETS");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    const xcb_atom_t incr = intern("INCR");

    // A timestamp of our own, from a property change on our window.
    const auto serverTime = [&] {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(c);
        for (;;) {
            xcb_generic_event_t *e = xcb_wait_for_event(c);
            if (!e)
                std::exit(1);
            if ((e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
                const xcb_timestamp_t t = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
                std::free(e);
                return t;
            }
            std::free(e);
        }
    };
    const auto take = [&] {
        xcb_set_selection_owner(c, window, clipboard, serverTime());
        xcb_flush(c);
    };
    take();
    std::printf("owned\n");
    std::fflush(stdout);

    auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(retakeMs);
    for (;;) {
        int wait = -1;
        if (retakeMs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            wait = int(std::max<long long>(0, left.count()));
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        if (poll(&fd, 1, wait) == 0) {
            take();
            next += std::chrono::milliseconds(retakeMs);
            continue;
        }
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            if ((e->response_type & ~0x80) == XCB_SELECTION_REQUEST) {
                const auto *req = reinterpret_cast<xcb_selection_request_event_t *>(e);
                std::printf("asked %s\n", nameOf(req->target).c_str());
                std::fflush(stdout);
                const bool answer = mode != "silent" && (req->target == targets || mode == "stall-incr");
                if (answer) {
                    if (req->target == targets) {
                        const xcb_atom_t offered[] = {targets, utf8};
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, XCB_ATOM_ATOM,
                                            32, 2, offered);
                    } else {
                        const uint32_t size = 1 << 20;
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, req->property, incr, 32, 1,
                                            &size);
                    }
                    xcb_selection_notify_event_t notify{};
                    notify.response_type = XCB_SELECTION_NOTIFY;
                    notify.time = req->time;
                    notify.requestor = req->requestor;
                    notify.selection = req->selection;
                    notify.target = req->target;
                    notify.property = req->property;
                    xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
                    xcb_flush(c);
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c))
            return 1;
    }
}

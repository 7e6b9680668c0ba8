// How soon a clipboard history takes a copy: this program plays the program
// that copies. It takes the X clipboard with a new text, notes the moment, and
// notes when the history asks for the text (a request for UTF8_STRING, STRING
// or text/plain), then answers it and copies the next one.
//
//   vellumo-capture-latency [COPIES] [PAUSE_MS]     (defaults: 50, 300)
//
// Prints one line: median, worst and missed copies (not asked for within 5 s).
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t *c;
xcb_window_t window;
xcb_atom_t clipboard, targets, utf8, plainText;

xcb_atom_t intern(const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

void answer(const xcb_selection_request_event_t *req, const std::string &text)
{
    xcb_atom_t property = req->property ? req->property : req->target;
    if (req->target == targets) {
        const xcb_atom_t offered[] = {targets, utf8, XCB_ATOM_STRING, plainText};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32, 4, offered);
    } else if (req->target == utf8 || req->target == XCB_ATOM_STRING || req->target == plainText) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, req->target, 8,
                            uint32_t(text.size()), text.data());
    } else {
        property = XCB_NONE;
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = req->time;
    notify.requestor = req->requestor;
    notify.selection = req->selection;
    notify.target = req->target;
    notify.property = property;
    xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(c);
}

// Answers requests until the deadline; returns when the text was first asked
// for, if it was and stopAtText is set.
bool serve(const std::string &text, Clock::time_point deadline, bool stopAtText, Clock::time_point *asked)
{
    for (;;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            bool isText = false;
            if ((e->response_type & ~0x80) == XCB_SELECTION_REQUEST) {
                const auto *req = reinterpret_cast<xcb_selection_request_event_t *>(e);
                isText = req->target == utf8 || req->target == XCB_ATOM_STRING || req->target == plainText;
                if (isText && asked)
                    *asked = Clock::now();
                answer(req, text);
            }
            std::free(e);
            if (isText && stopAtText)
                return true;
        }
        if (xcb_connection_has_error(c))
            std::exit(1);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int copies = argc > 1 ? std::atoi(argv[1]) : 50;
    const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 300;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "vellumo-capture-latency: no X server\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    clipboard = intern("CLIPBOARD");
    targets = intern("TARGETS");
    utf8 = intern("UTF8_STRING");
    plainText = intern("text/plain");

    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < copies; ++i) {
        const std::string text = "capture latency " + std::to_string(i) + " " + std::to_string(std::rand());
        const Clock::time_point taken = Clock::now();
        xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
        xcb_flush(c);
        Clock::time_point asked;
        if (serve(text, taken + std::chrono::seconds(5), true, &asked))
            latencies.push_back(std::chrono::duration<double, std::milli>(asked - taken).count());
        else
            ++missed;
        // The history may ask for more (its own checks); then the next copy.
        serve(text, Clock::now() + std::chrono::milliseconds(pauseMs), false, nullptr);
    }
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) {
        std::printf("no copy was asked for (%d missed)\n", missed);
        return 1;
    }
    std::printf("copy -> text asked for: median %.1f ms, worst %.1f ms, %zu copies, %d missed\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size(), missed);
    return 0;
}

/* A clipboard owner that answers every request a second late, as a busy program or a clipboard
 * manager does. It takes CLIPBOARD with the text of its first argument, prints "owner ready"
 * once it owns it, and keeps answering the requests that reached it even after another client
 * took the clipboard, so a late answer can meet the new owner's state. It ends after the
 * number of seconds of its second argument (5 by default).
 *
 *   slow_clipboard_owner TEXT [SECONDS]
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

#define MAX_PENDING 64
#define ANSWER_DELAY 1.0

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* A requestor that went away meanwhile is not this program's failure. */
static int ignoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

struct Pending {
    XSelectionRequestEvent request;
    double due;
};

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s TEXT [SECONDS]\n", argv[0]);
        return 2;
    }
    const char* text = argv[1];
    const double lifetime = argc > 2 ? atof(argv[2]) : 5.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom plain = XInternAtom(display, "text/plain;charset=utf-8", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, clipboard) != window) {
        fprintf(stderr, "could not take the clipboard\n");
        return 1;
    }
    printf("owner ready\n");
    fflush(stdout);

    struct Pending pending[MAX_PENDING];
    int count = 0;
    const double end = now() + lifetime;
    while (now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest && count < MAX_PENDING) {
                pending[count].request = event.xselectionrequest;
                pending[count].due = now() + ANSWER_DELAY;
                ++count;
            }
        }
        for (int i = 0; i < count; ++i) {
            if (pending[i].due > now()) continue;
            const XSelectionRequestEvent* req = &pending[i].request;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = req->requestor;
            reply.xselection.selection = req->selection;
            reply.xselection.target = req->target;
            reply.xselection.time = req->time;
            reply.xselection.property = None;
            if (req->target == targets) {
                const Atom offered[] = {targets, utf8, plain, XA_STRING};
                XChangeProperty(display, req->requestor, req->property, XA_ATOM, 32, PropModeReplace,
                                (const unsigned char*)offered, 4);
                reply.xselection.property = req->property;
            } else if (req->target == utf8 || req->target == plain || req->target == XA_STRING) {
                XChangeProperty(display, req->requestor, req->property, req->target, 8, PropModeReplace,
                                (const unsigned char*)text, (int)strlen(text));
                reply.xselection.property = req->property;
            }
            XSendEvent(display, req->requestor, False, NoEventMask, &reply);
            XFlush(display);
            pending[i--] = pending[--count];
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval wait = {0, 20000};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
    }
    XCloseDisplay(display);
    return 0;
}

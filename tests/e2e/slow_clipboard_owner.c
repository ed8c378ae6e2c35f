/* A clipboard owner that answers every request late, as a busy program or a clipboard manager
 * does, or answers it wrongly, as a faulty program does. It takes CLIPBOARD with the text of
 * its first argument, prints "owner ready" once it owns it, and keeps answering the requests
 * that reached it even after another client took the clipboard, so a late answer can meet the
 * new owner's state. It ends after the number of seconds of its second argument (5 by default).
 *
 *   slow_clipboard_owner [-d DELAY | -s] [-m MODE] TEXT [SECONDS]
 *
 * -d: seconds from a request to its answer (1 by default).
 * -s: the requests that reached it are answered when it receives SIGUSR1, and not before.
 * -m: how the requests are answered:
 *   answer    the targets and the text (the default);
 *   refuse    the targets, but every conversion to text is refused (property None);
 *   exit      the targets; at the first request for text it ends without answering;
 *   bad-atom  the targets with an atom among them that does not exist, and the text;
 *   format8   the targets typed ATOM but with format 8, and the text.
 *
 * On stdout it also prints "request NAME" for each request as it arrives (NAME is the target)
 * and "selection cleared" when it loses the clipboard, so a test can tell what was asked of it
 * and whether somebody took the clipboard from it.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#define MAX_PENDING 64

enum Mode { ANSWER, REFUSE, EXIT, BAD_ATOM, FORMAT8 };

/* Atoms are 29-bit numbers handed out in order from 1; one this large is never in use. */
#define NONEXISTENT_ATOM ((Atom)0x1ffffff0)

static volatile sig_atomic_t answerNow = 0;

static void onAnswerSignal(int number) {
    (void)number;
    answerNow = 1;
}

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

static int parseMode(const char* name, enum Mode* mode) {
    static const struct {
        const char* name;
        enum Mode mode;
    } modes[] = {{"answer", ANSWER}, {"refuse", REFUSE}, {"exit", EXIT}, {"bad-atom", BAD_ATOM}, {"format8", FORMAT8}};
    for (size_t i = 0; i < sizeof modes / sizeof modes[0]; ++i) {
        if (strcmp(name, modes[i].name) == 0) {
            *mode = modes[i].mode;
            return 1;
        }
    }
    return 0;
}

static void say(const char* what, const char* name) {
    printf("%s%s%s\n", what, name ? " " : "", name ? name : "");
    fflush(stdout);
}

struct Pending {
    XSelectionRequestEvent request;
    double due;
};

int main(int argc, char** argv) {
    enum Mode mode = ANSWER;
    double delay = 1.0;
    int option;
    while ((option = getopt(argc, argv, "d:m:s")) != -1) {
        if (option == 'd') {
            delay = atof(optarg);
        } else if (option == 's') {
            delay = 1e9;
            signal(SIGUSR1, onAnswerSignal);
        } else if (option != 'm' || !parseMode(optarg, &mode)) {
            option = '?';
            break;
        }
    }
    if (option == '?' || optind >= argc) {
        fprintf(stderr, "usage: %s [-d DELAY | -s] [-m answer|refuse|exit|bad-atom|format8] TEXT [SECONDS]\n", argv[0]);
        return 2;
    }
    const char* text = argv[optind];
    const double lifetime = optind + 1 < argc ? atof(argv[optind + 1]) : 5.0;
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
    say("owner ready", NULL);

    struct Pending pending[MAX_PENDING];
    int count = 0;
    const double end = now() + lifetime;
    while (now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear) {
                say("selection cleared", NULL);
            } else if (event.type == SelectionRequest) {
                const Atom target = event.xselectionrequest.target;
                char* name = XGetAtomName(display, target);
                say("request", name ? name : "?");
                XFree(name);
                if (mode == EXIT && target != targets) {
                    XCloseDisplay(display);
                    return 0;
                }
                if (count < MAX_PENDING) {
                    pending[count].request = event.xselectionrequest;
                    pending[count].due = now() + delay;
                    ++count;
                }
            }
        }
        if (answerNow) {
            answerNow = 0;
            for (int i = 0; i < count; ++i) pending[i].due = now();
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
                const Atom offered[] = {targets, utf8, plain, XA_STRING, NONEXISTENT_ATOM};
                const int offeredCount = mode == BAD_ATOM ? 5 : 4;
                if (mode == FORMAT8) {
                    /* The same atoms as 32-bit numbers, sent as bytes. */
                    uint32_t bytes[4];
                    for (int k = 0; k < 4; ++k) bytes[k] = (uint32_t)offered[k];
                    XChangeProperty(display, req->requestor, req->property, XA_ATOM, 8, PropModeReplace,
                                    (const unsigned char*)bytes, (int)sizeof bytes);
                } else {
                    XChangeProperty(display, req->requestor, req->property, XA_ATOM, 32, PropModeReplace,
                                    (const unsigned char*)offered, offeredCount);
                }
                reply.xselection.property = req->property;
            } else if (mode != REFUSE && (req->target == utf8 || req->target == plain || req->target == XA_STRING)) {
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

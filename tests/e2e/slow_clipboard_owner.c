/* A clipboard owner that answers every request late, as a busy program or a clipboard manager
 * does, or answers it wrongly, as a faulty program does. It takes CLIPBOARD with the text of
 * its first argument, prints "owner ready" once it owns it, and keeps answering the requests
 * that reached it even after another client took the clipboard, so a late answer can meet the
 * new owner's state. It ends after the number of seconds of its second argument (5 by default).
 *
 *   slow_clipboard_owner [-d DELAY | -s] [-m MODE] [-t TIME] [-n TARGET] [-y TYPE] [-o TARGETS]
 *                        [-i SIZE] TEXT [SECONDS]
 *
 * -d: seconds from a request to its answer (1 by default).
 * -s: the requests that reached it are answered when it receives SIGUSR1, and not before.
 * -m: how the requests are answered:
 *   answer    the targets and the text (the default);
 *   refuse    the targets, but every conversion to text is refused (property None);
 *   exit      the targets; at the first request for text it ends without answering;
 *   bad-atom  the targets with an atom among them that does not exist, and the text;
 *   format8   the targets typed ATOM but with format 8, and the text.
 * The answers' fields and data, as owners that do not follow the ICCCM to the letter fill them:
 * -t: the time that an answer carries: "request" (the request's, the default), "current"
 *     (CurrentTime) or "own" (the server's time when it took the clipboard).
 * -n: the target that an answer to a request for text, or its refusal, names (the request's by
 *     default).
 * -y: the type that the text is written under (the requested target by default).
 * -o: the text targets it serves, separated by commas (UTF8_STRING,text/plain;charset=utf-8,
 *     STRING by default); a request for another one is refused. The list of targets names them.
 * -i: the text is sent in an incremental transfer (INCR), in pieces of SIZE bytes, the last
 *     one empty.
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
#define MAX_SERVED 8
#define MAX_TRANSFERS 16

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

/* An incremental transfer in progress: the next piece goes into the requestor's property once
   the requestor has deleted the previous one. */
struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    size_t sent;
    int finished; /* the empty last piece went out */
};

enum TimeMode { REQUEST_TIME, CURRENT_TIME, OWN_TIME };

static int parseTimeMode(const char* name, enum TimeMode* mode) {
    if (strcmp(name, "request") == 0) *mode = REQUEST_TIME;
    else if (strcmp(name, "current") == 0) *mode = CURRENT_TIME;
    else if (strcmp(name, "own") == 0) *mode = OWN_TIME;
    else return 0;
    return 1;
}

static Bool isOwnPropertyChange(Display* display, XEvent* event, XPointer arg) {
    (void)display;
    return event->type == PropertyNotify && event->xproperty.window == *(Window*)arg;
}

/* The server's time now, from a change of a property of its own window. */
static Time serverTime(Display* display, Window window) {
    const Atom stamp = XInternAtom(display, "SLOW_OWNER_TIME", False);
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeReplace, (const unsigned char*)"", 0);
    XEvent event;
    XIfEvent(display, &event, isOwnPropertyChange, (XPointer)&window);
    return event.xproperty.time;
}

/* Sends the next piece of TRANSFER: at most SIZE bytes of TEXT, or the empty last piece. */
static void sendPiece(Display* display, struct Transfer* transfer, const char* text, size_t size) {
    const size_t length = strlen(text);
    size_t piece = length - transfer->sent;
    if (piece > size) piece = size;
    XChangeProperty(display, transfer->requestor, transfer->property, transfer->type, 8, PropModeReplace,
                    (const unsigned char*)text + transfer->sent, (int)piece);
    transfer->sent += piece;
    if (piece == 0) transfer->finished = 1;
    XFlush(display);
}

int main(int argc, char** argv) {
    enum Mode mode = ANSWER;
    enum TimeMode timeMode = REQUEST_TIME;
    double delay = 1.0;
    const char* answerTarget = NULL;
    const char* dataType = NULL;
    char served[256] = "UTF8_STRING,text/plain;charset=utf-8,STRING";
    size_t pieceSize = 0;
    int option;
    while ((option = getopt(argc, argv, "d:m:st:n:y:o:i:")) != -1) {
        if (option == 'd') {
            delay = atof(optarg);
        } else if (option == 's') {
            delay = 1e9;
            signal(SIGUSR1, onAnswerSignal);
        } else if (option == 't') {
            if (!parseTimeMode(optarg, &timeMode)) option = '?';
        } else if (option == 'n') {
            answerTarget = optarg;
        } else if (option == 'y') {
            dataType = optarg;
        } else if (option == 'o') {
            snprintf(served, sizeof served, "%s", optarg);
        } else if (option == 'i') {
            pieceSize = (size_t)atol(optarg);
            if (pieceSize == 0) option = '?';
        } else if (option != 'm' || !parseMode(optarg, &mode)) {
            option = '?';
        }
        if (option == '?') break;
    }
    if (option == '?' || optind >= argc) {
        fprintf(stderr,
                "usage: %s [-d DELAY | -s] [-m answer|refuse|exit|bad-atom|format8] [-t request|current|own]\n"
                "       [-n TARGET] [-y TYPE] [-o TARGET,...] [-i SIZE] TEXT [SECONDS]\n",
                argv[0]);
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
    const Atom incr = XInternAtom(display, "INCR", False);
    /* The targets it offers: TARGETS, then the text targets it serves. */
    Atom offered[MAX_SERVED + 2] = {targets};
    int servedCount = 0;
    for (char* name = strtok(served, ","); name && servedCount < MAX_SERVED; name = strtok(NULL, ",")) {
        offered[1 + servedCount++] = XInternAtom(display, name, False);
    }
    const Atom namedTarget = answerTarget ? XInternAtom(display, answerTarget, False) : None;
    const Atom typed = dataType ? XInternAtom(display, dataType, False) : None;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Time ownTime = serverTime(display, window);
    XSetSelectionOwner(display, clipboard, window, ownTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, clipboard) != window) {
        fprintf(stderr, "could not take the clipboard\n");
        return 1;
    }
    say("owner ready", NULL);

    struct Pending pending[MAX_PENDING];
    int count = 0;
    struct Transfer transfers[MAX_TRANSFERS];
    int transferCount = 0;
    const double end = now() + lifetime;
    while (now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionClear) {
                say("selection cleared", NULL);
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
                for (int i = 0; i < transferCount; ++i) {
                    struct Transfer* transfer = &transfers[i];
                    if (transfer->requestor != event.xproperty.window || transfer->property != event.xproperty.atom)
                        continue;
                    if (transfer->finished) {
                        transfers[i--] = transfers[--transferCount];
                    } else {
                        sendPiece(display, transfer, text, pieceSize);
                    }
                }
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
            reply.xselection.target = answerTarget && req->target != targets ? namedTarget : req->target;
            reply.xselection.time = timeMode == CURRENT_TIME ? CurrentTime : timeMode == OWN_TIME ? ownTime : req->time;
            reply.xselection.property = None;
            int serves = 0;
            for (int k = 0; k < servedCount; ++k) serves = serves || req->target == offered[1 + k];
            if (req->target == targets) {
                Atom list[MAX_SERVED + 3];
                int listCount = 1 + servedCount;
                memcpy(list, offered, sizeof(Atom) * (size_t)listCount);
                if (mode == BAD_ATOM) list[listCount++] = NONEXISTENT_ATOM;
                if (mode == FORMAT8) {
                    /* The same atoms as 32-bit numbers, sent as bytes. */
                    uint32_t bytes[MAX_SERVED + 3];
                    for (int k = 0; k < listCount; ++k) bytes[k] = (uint32_t)list[k];
                    XChangeProperty(display, req->requestor, req->property, XA_ATOM, 8, PropModeReplace,
                                    (const unsigned char*)bytes, (int)(sizeof(uint32_t) * (size_t)listCount));
                } else {
                    XChangeProperty(display, req->requestor, req->property, XA_ATOM, 32, PropModeReplace,
                                    (const unsigned char*)list, listCount);
                }
                reply.xselection.property = req->property;
            } else if (mode != REFUSE && serves) {
                const Atom type = dataType ? typed : req->target;
                if (pieceSize > 0 && transferCount < MAX_TRANSFERS) {
                    /* The requestor deletes the INCR property to ask for each piece. */
                    struct Transfer* transfer = &transfers[transferCount++];
                    transfer->requestor = req->requestor;
                    transfer->property = req->property;
                    transfer->type = type;
                    transfer->sent = 0;
                    transfer->finished = 0;
                    XSelectInput(display, req->requestor, PropertyChangeMask);
                    const long size = (long)strlen(text);
                    XChangeProperty(display, req->requestor, req->property, incr, 32, PropModeReplace,
                                    (const unsigned char*)&size, 1);
                } else {
                    XChangeProperty(display, req->requestor, req->property, type, 8, PropModeReplace,
                                    (const unsigned char*)text, (int)strlen(text));
                }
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

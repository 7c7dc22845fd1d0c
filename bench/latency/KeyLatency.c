// Starts a program, finds its window by process id, and measures keystroke latency the way
// published editor-latency measurements do: the time from an XTest key press to the first
// X DAMAGE on the program's window. Prints one line per measured key: "PHASE MILLISECONDS".
//
// Usage: key_latency [-k KEYS] [-t TIMEOUT_MS] [-q QUIET_MS] [-s WIDTHxHEIGHT] SCRIPT -- COMMAND [ARG...]
// The window is made WIDTHxHEIGHT (800x600) before the first step, so that every program
// draws the same area. SCRIPT is a comma-separated list of steps:
//   end | home | middle   Ctrl+End, Ctrl+Home, or a middle click on the vertical scroll bar
//                          (which jumps there in Qt) followed by a click into the text
//   lineend               End: on a line wider than the window, the caret at its right edge
//   warmup                a letter and Backspace, not measured, each waited for however long
//                          it takes: a program's first edit of a note may do once what later
//                          keys do not (KWrite's first change of a 100 MB note takes seconds)
//   letters | backspace | return | pagedown   KEYS measured presses of that key
//   split                 KEYS measured presses of Return, each into the first line eight
//                          characters before its end (Up, End and Left, not measured), so
//                          that each splits that line, a long one, again
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;
static int damageEvent;
static Window target;
static pid_t child;

static double NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void Fail(const char* what)
{
    fprintf(stderr, "key_latency: %s\n", what);
    if (child > 0)
        kill(child, SIGKILL);
    exit(1);
}

// Waits until a DAMAGE event arrives or timeoutMs passes; returns whether one arrived.
// Other events are dropped.
static int WaitDamage(double timeoutMs)
{
    const double until = NowMs() + timeoutMs;
    for (;;) {
        while (XPending(dpy)) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == damageEvent + XDamageNotify)
                return 1;
        }
        const double left = until - NowMs();
        if (left <= 0)
            return 0;
        struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, (int)(left + 1));
    }
}

// Waits until the window has had no DAMAGE for quietMs (at most limitMs).
static void WaitQuiet(double quietMs, double limitMs)
{
    const double until = NowMs() + limitMs;
    while (NowMs() < until && WaitDamage(quietMs))
        ;
}

static long WindowPid(Window window)
{
    static Atom pidAtom;
    if (!pidAtom)
        pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (count == 1 && format == 32)
            pid = *(long*)data;
        XFree(data);
    }
    return pid;
}

// Whether pid is the child or a process the child started (under perf record, say).
static int IsChildOrItsOwn(long pid)
{
    if (pid == child)
        return 1;
    char path[64];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* stat = fopen(path, "r");
    long parent = -1;
    if (stat) {
        if (fscanf(stat, "%*d (%*[^)]) %*c %ld", &parent) != 1)
            parent = -1;
        fclose(stat);
    }
    return parent == child;
}

// The child's largest viewable top-level window, or None.
static Window FindWindow(void)
{
    Window root, parent, *children = NULL, best = None;
    unsigned int count;
    long bestArea = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!IsChildOrItsOwn(WindowPid(children[i])) || !XGetWindowAttributes(dpy, children[i], &attributes))
            continue;
        const long area = (long)attributes.width * attributes.height;
        if (attributes.map_state == IsViewable && area > bestArea) {
            best = children[i];
            bestArea = area;
        }
    }
    if (children)
        XFree(children);
    return best;
}

static void Key(KeySym sym, Bool press)
{
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), press, CurrentTime);
}

static void Chord(KeySym modifier, KeySym sym)
{
    Key(modifier, True);
    Key(sym, True);
    Key(sym, False);
    Key(modifier, False);
    XFlush(dpy);
}

static void Click(int x, int y, unsigned int button)
{
    int rootX, rootY;
    Window ignored;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), x, y, &rootX, &rootY, &ignored);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XFlush(dpy);
}

static void Press(KeySym sym, double timeoutMs)
{
    Key(sym, True);
    Key(sym, False);
    XFlush(dpy);
    WaitQuiet(50, timeoutMs);
}

static void Warm(KeySym sym)
{
    Key(sym, True);
    Key(sym, False);
    XFlush(dpy);
    WaitDamage(120000);
    WaitQuiet(300, 120000);
}

// Before each Return of "split": the caret into the first line, eight characters before its end.
static void IntoFirstLineEnd(double timeoutMs)
{
    Press(XK_Up, timeoutMs);
    Press(XK_End, timeoutMs);
    for (int i = 0; i < 8; ++i)
        Press(XK_Left, timeoutMs);
}

static void Measure(const char* phase, KeySym sym, int keys, double timeoutMs, void (*before)(double))
{
    for (int i = 0; i < keys; ++i) {
        if (before)
            before(timeoutMs);
        const KeySym key = sym ? sym : (KeySym)(XK_a + i % 26);
        WaitQuiet(1, 1);
        const double start = NowMs();
        Key(key, True);
        XFlush(dpy);
        const int damaged = WaitDamage(timeoutMs);
        const double took = NowMs() - start;
        Key(key, False);
        XFlush(dpy);
        if (!damaged) {
            printf("%s timeout\n", phase);
            fflush(stdout);
            return; // a program this slow is not asked again
        }
        printf("%s %.3f\n", phase, took);
        fflush(stdout);
        // Paced 50 to 100 ms apart, as typing is; what the key still draws is let through.
        WaitQuiet(50 + rand() % 51, timeoutMs);
    }
}

int main(int argc, char** argv)
{
    int keys = 60, opt, width = 800, height = 600;
    double timeoutMs = 5000, quietMs = 300; // less than half a caret blink
    while ((opt = getopt(argc, argv, "+k:t:q:s:")) != -1) {
        if (opt == 'k')
            keys = atoi(optarg);
        else if (opt == 't')
            timeoutMs = atof(optarg);
        else if (opt == 'q')
            quietMs = atof(optarg);
        else if (opt == 's') {
            if (sscanf(optarg, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return 2;
        } else
            return 2;
    }
    if (optind + 2 >= argc || strcmp(argv[optind + 1], "--") != 0) {
        fprintf(stderr,
                "usage: key_latency [-k KEYS] [-t TIMEOUT_MS] [-q QUIET_MS] [-s WIDTHxHEIGHT] SCRIPT -- COMMAND "
                "[ARG...]\n");
        return 2;
    }
    char* script = argv[optind];
    char** command = argv + optind + 2;

    dpy = XOpenDisplay(NULL);
    if (!dpy)
        Fail("no display");
    int errorBase, major, minor;
    if (!XDamageQueryExtension(dpy, &damageEvent, &errorBase)
        || !XTestQueryExtension(dpy, &errorBase, &errorBase, &major, &minor))
        Fail("the display has no DAMAGE or XTEST");
    srand(1);

    child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    const double started = NowMs();
    while ((target = FindWindow()) == None) {
        if (waitpid(child, NULL, WNOHANG) == child)
            Fail("the program exited before showing a window");
        if (NowMs() - started > 300000)
            Fail("no window after 300 s");
        usleep(20000);
    }
    const pid_t shown = (pid_t)WindowPid(target);
    // No window manager runs: the size asked for is the size given. A program that sets its
    // own size once it is shown (one that restores a saved size) is given ours again, until
    // the size has held for half a second.
    XDamageCreate(dpy, target, XDamageReportRawRectangles);
    XWindowAttributes attributes;
    int held = 0;
    for (int i = 0; i < 200 && held < 5; ++i) {
        XGetWindowAttributes(dpy, target, &attributes);
        if (attributes.width == width && attributes.height == height) {
            ++held;
        } else {
            held = 0;
            XMoveResizeWindow(dpy, target, 0, 0, (unsigned)width, (unsigned)height);
            XSync(dpy, False);
        }
        usleep(100000);
    }
    if (held < 5)
        Fail("the window kept its own size");
    XSetInputFocus(dpy, target, RevertToParent, CurrentTime);
    Click(attributes.width / 2, attributes.height / 2, 1);
    WaitQuiet(quietMs, 300000);

    for (char* step = strtok(script, ","); step; step = strtok(NULL, ",")) {
        if (!strcmp(step, "end"))
            Chord(XK_Control_L, XK_End);
        else if (!strcmp(step, "home"))
            Chord(XK_Control_L, XK_Home);
        else if (!strcmp(step, "middle")) {
            Click(attributes.width - 6, attributes.height / 2, 2);
            WaitQuiet(quietMs, 60000);
            Click(attributes.width / 2, attributes.height / 2, 1);
        } else if (!strcmp(step, "lineend"))
            Press(XK_End, 60000);
        else if (!strcmp(step, "warmup")) {
            Warm(XK_a);
            Warm(XK_BackSpace);
        } else if (!strcmp(step, "letters"))
            Measure(step, 0, keys, timeoutMs, NULL);
        else if (!strcmp(step, "backspace"))
            Measure(step, XK_BackSpace, keys, timeoutMs, NULL);
        else if (!strcmp(step, "return"))
            Measure(step, XK_Return, keys, timeoutMs, NULL);
        else if (!strcmp(step, "split"))
            Measure(step, XK_Return, keys, timeoutMs, IntoFirstLineEnd);
        else if (!strcmp(step, "pagedown"))
            Measure(step, XK_Page_Down, keys, timeoutMs, NULL);
        else
            Fail("unknown step");
        WaitQuiet(quietMs, 60000);
    }
    // Asked first, so that a wrapper such as perf record can finish its file.
    kill(child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, NULL, WNOHANG) != child; ++i)
        usleep(50000);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    if (shown != child)
        kill(shown, SIGKILL); // the wrapper's program, left behind
    return 0;
}

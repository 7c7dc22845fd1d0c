// The floor of the keystroke bench: a bare Xlib window that draws one glyph per key press and
// nothing else. Usage: glyph_window [FILE]   (the file is ignored, as the other programs'
// argument is not).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

int main(void)
{
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    const int screen = DefaultScreen(dpy);
    Window window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 800, 600, 0, BlackPixel(dpy, screen),
                                        WhitePixel(dpy, screen));
    long pid = getpid();
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)&pid, 1);
    XSelectInput(dpy, window, ExposureMask | KeyPressMask);
    XMapWindow(dpy, window);
    GC gc = XCreateGC(dpy, window, 0, NULL);
    XSetForeground(dpy, gc, BlackPixel(dpy, screen));
    int column = 0;
    for (;;) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == KeyPress) {
            XDrawString(dpy, window, gc, 10 + 8 * (column++ % 90), 20, "a", 1);
            XFlush(dpy);
        }
    }
}

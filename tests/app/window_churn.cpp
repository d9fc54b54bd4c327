// A client of an X server that shows one window, titled as its argument
// says, and then makes and destroys other windows until it is ended: what
// a program that closes its windows does to a test's window search, over
// and over.
#include <X11/Xlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window root = DefaultRootWindow(display);
    const Window stays = XCreateSimpleWindow(display, root, 10, 10, 100, 100, 0, 0, 0);
    XStoreName(display, stays, argv[1]);
    XMapWindow(display, stays);
    for (;;) {
        Window passing[4];
        for (Window& window : passing) {
            window = XCreateSimpleWindow(display, root, 20, 20, 50, 50, 0, 0, 0);
            XMapWindow(display, window);
        }
        XSync(display, False);
        usleep(2000);
        for (Window window : passing)
            XDestroyWindow(display, window);
        XSync(display, False);
        usleep(2000);
    }
}

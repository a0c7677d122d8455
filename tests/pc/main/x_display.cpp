#include "tests/pc/main/x_display.h"

#include <X11/Xlib.h>

#include <cstring>

namespace
{
bool Titled(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const bool same = std::strcmp(name, title) == 0;
        XFree(name);
        if (same)
        {
            return true;
        }
    }
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
    {
        return false;
    }
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        found = Titled(display, children[i], title);
    }
    if (children)
    {
        XFree(children);
    }
    return found;
}
} // namespace

bool XDisplayAvailable()
{
    Display* display = XOpenDisplay(nullptr);
    if (display)
    {
        XCloseDisplay(display);
    }
    return display != nullptr;
}

bool XWindowTitled(const char* title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        return false;
    }
    const bool found = Titled(display, DefaultRootWindow(display), title);
    XCloseDisplay(display);
    return found;
}

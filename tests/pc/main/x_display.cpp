/*
 * Looks at the windows of an X server over connections of its own, and runs an Xvfb child process
 * for tests. Each query opens a display, walks the window tree from the root where it needs a
 * title, and closes the display again, so no state passes between calls. The private server
 * reports its number through a pipe, and its pid is kept until it has been signalled and reaped.
 * DISPLAY is left as it was, so callers must apply Display() themselves.
 */
#include "tests/pc/main/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The window of that title under `window` (itself included), or 0.
Window Titled(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const bool same = std::strcmp(name, title) == 0;
        XFree(name);
        if (same)
        {
            return window;
        }
    }
    Window root;
    Window parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
    {
        return 0;
    }
    Window found = 0;
    // Depth first and stopping at the first match, so of several windows with one title a single
    // one is found.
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
    const bool found = Titled(display, DefaultRootWindow(display), title) != 0;
    XCloseDisplay(display);
    return found;
}

std::vector<std::uint32_t> XWindowPixels(const char* title, int* width, int* height)
{
    std::vector<std::uint32_t> pixels;
    *width = *height = 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        return pixels;
    }
    XSync(display, False);
    XWindowAttributes attributes{};
    const Window window = Titled(display, DefaultRootWindow(display), title);
    XImage* image = window && XGetWindowAttributes(display, window, &attributes)
                        ? XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                    AllPlanes, ZPixmap)
                        : nullptr;
    if (image)
    {
        *width = attributes.width;
        *height = attributes.height;
        for (int y = 0; y < attributes.height; ++y)
        {
            for (int x = 0; x < attributes.width; ++x)
            {
                // The mask drops whatever the pixel value holds above its low 24 bits.
                pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

PrivateXServer::PrivateXServer()
{
    // Closed on exec, so that no other child holds the read end; made before the fork, since the child of a
    // threaded process may only make async-signal-safe calls.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
    {
        return;
    }
    const std::string fd = std::to_string(ends[1]);
    m_pid = fork();
    if (m_pid == 0)
    {
        // Descriptor flags belong to the process, so only the child's write end survives the exec,
        // under the number passed to -displayfd.
        fcntl(ends[1], F_SETFD, 0);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Otherwise the parent would itself hold the pipe open, and the read below would never see its
    // end when Xvfb fails to start.
    close(ends[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    while (m_pid > 0 && read(ends[0], &c, 1) == 1 && c != '\n')
    {
        number += c;
    }
    close(ends[0]);
    if (!number.empty())
    {
        m_display = ":" + number;
    }
}

PrivateXServer::~PrivateXServer()
{
    End(SIGKILL);
}

void PrivateXServer::End(int signal)
{
    if (m_pid > 0)
    {
        kill(m_pid, signal);
        waitpid(m_pid, nullptr, 0);
        // Forgetting the reaped pid makes a second End, such as the destructor's, do nothing.
        m_pid = -1;
    }
}

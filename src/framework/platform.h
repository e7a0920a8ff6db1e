// SPDX-License-Identifier: MIT
#pragma once

// Which window system the program opens its windows on, decided before Qt starts. Qt on its
// own aborts with a core dump when it cannot reach a display; here the program finds a display
// that answers (a Wayland compositor first, then an X server) and names the one it tried when
// none does, so a missing display or a missing platform plugin is a clear one-line error.

#include <QByteArray>
#include <QList>

#include <functional>
#include <string>

namespace fw {

// What the choice looks at, so that it can be tried on any desktop without one.
struct DisplayProbe {
    // Environment variable by name; empty when unset.
    std::function<QByteArray(const char*)> env;
    // Whether Qt's platform plugin of that name ("wayland", "xcb") is installed.
    std::function<bool(const QByteArray&)> hasPlugin;
    // Whether a Wayland compositor accepts a connection on the socket given by WAYLAND_DISPLAY
    // (the name as it stands; empty means the default name).
    std::function<bool(const QByteArray&)> waylandAnswers;
    // Whether the X server named by DISPLAY answers; sets why when it does not.
    std::function<bool(const QByteArray&, std::string& why)> x11Answers;
    // The interface names of the globals the compositor on that socket offers; empty when they
    // cannot be listed. Asked only once Wayland is chosen; may be left unset.
    std::function<QList<QByteArray>(const QByteArray&)> waylandGlobals;
};

struct DisplayChoice {
    QByteArray platform;  // the QT_QPA_PLATFORM to start with; empty when none can work
    std::string error;    // one line for standard error when no platform can work
    std::string note;     // one line worth telling when the choice is not the desktop's own
    // On Wayland, when the compositor is known to draw no title bars (it offers no
    // zxdg_decoration_manager_v1): the program's fixed-size windows then draw their own.
    bool ownTitleBars = false;
};

DisplayChoice chooseDisplay(const DisplayProbe& probe);

// The probe of this machine: the environment, Qt's plugin folders and the real sockets. An X
// server that does not answer within a few seconds counts as not answering.
DisplayProbe systemDisplayProbe();

// Chooses, sets QT_QPA_PLATFORM and returns true; or prints the error line and returns false.
// Call before the QApplication is made.
bool selectDisplay();

// Whether the program's fixed-size windows draw their own title bar (see ownTitleBars above), as
// selectDisplay found out; tests set it.
bool drawsOwnTitleBars();
void setDrawsOwnTitleBars(bool own);

// While it lives, a fatal Qt error (as when the display goes away while the
// application object is being made) prints one line naming the display and ends the process
// with status 1 instead of a core dump.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

// A window of fixed size (minimum size = maximum size) is never maximized or made full screen:
// a request from anywhere (a title bar's button, a window manager's or compositor's key, another
// program) is undone and the window stays at its size. On Wayland a compositor that has set such
// a state ends the connection at a frame of another size, and may not undo the state before it
// has seen one; so there the window draws one frame at the compositor's size, then asks for the
// normal state and takes its own size back with the compositor's answer. Installed once by
// setupApplication().
void keepFixedSizeWindowsUnmaximized();

} // namespace fw

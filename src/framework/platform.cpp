// SPDX-License-Identifier: MIT
#include "framework/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>
#include <QtGlobal>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace fw {
namespace {

constexpr auto kX11Patience = std::chrono::seconds(5);

std::string quoted(const QByteArray& text)
{
    return "'" + text.toStdString() + "'";
}

// One way of reaching a desktop, as tried: usable, or the reason it is not.
struct Attempt {
    QByteArray platform;
    bool usable = false;
    bool pluginMissing = false;
    std::string reason;
};

Attempt tryWayland(const DisplayProbe& probe)
{
    Attempt a;
    a.platform = "wayland";
    const QByteArray socket = probe.env("WAYLAND_DISPLAY");
    const QByteArray name = socket.isEmpty() ? QByteArray("wayland-0") : socket;
    if (!probe.env("WAYLAND_SOCKET").isEmpty() || probe.waylandAnswers(socket)) {
        if (probe.hasPlugin("wayland")) {
            a.usable = true;
            return a;
        }
        a.pluginMissing = true;
        a.reason = "the Wayland display " + quoted(name) +
                   " needs Qt's Wayland platform plugin, which is not installed (Debian package qt6-wayland)";
        return a;
    }
    a.reason = "no Wayland compositor answers at WAYLAND_DISPLAY=" + quoted(name);
    return a;
}

Attempt tryX11(const DisplayProbe& probe)
{
    Attempt a;
    a.platform = "xcb";
    const QByteArray display = probe.env("DISPLAY");
    if (display.isEmpty()) {
        a.reason = "DISPLAY is not set";
        return a;
    }
    std::string why;
    if (!probe.x11Answers(display, why)) {
        a.reason = "no X server answers at DISPLAY=" + quoted(display) + (why.empty() ? "" : " (" + why + ")");
        return a;
    }
    if (!probe.hasPlugin("xcb")) {
        a.pluginMissing = true;
        a.reason = "the X display " + quoted(display) + " needs Qt's X11 platform plugin, which is not installed";
        return a;
    }
    a.usable = true;
    return a;
}

// Where the compositor offers no decoration manager, nothing draws a title bar but the client.
// A socket handed over as WAYLAND_SOCKET is not probed: a connection would take it from Qt.
bool compositorDrawsNoTitleBars(const DisplayProbe& probe)
{
    if (!probe.waylandGlobals || !probe.env("WAYLAND_SOCKET").isEmpty())
        return false;
    const QList<QByteArray> globals = probe.waylandGlobals(probe.env("WAYLAND_DISPLAY"));
    return !globals.isEmpty() && !globals.contains("zxdg_decoration_manager_v1");
}

DisplayChoice failure(const std::vector<Attempt>& attempts)
{
    std::string text = "cannot open a window: ";
    for (std::size_t i = 0; i < attempts.size(); ++i)
        text += (i ? "; " : "") + attempts[i].reason;
    return {{}, text, {}};
}

bool socketAnswers(const QByteArray& path)
{
    sockaddr_un addr{};
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// The X check goes through libxcb, which Qt's X11 plugin uses too; it is loaded, not linked, so a
// Wayland-only machine does not need it.
bool xcbConnects(const QByteArray& display, std::string& why)
{
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    // Qt's GUI library usually has it loaded already; a dlopen of it again would cost more than
    // the whole check.
    void* lib = RTLD_DEFAULT;
    auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    if (!connect) {
        lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            why = "libxcb is not installed";
            return false;
        }
        connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    }
    auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect) {
        why = "libxcb is damaged";
        return false;
    }
    // A remote host that never answers would hold the start-up for minutes: the attempt runs on
    // a thread of its own and is given up after a few seconds (the thread is left behind; the
    // program then ends).
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = result->get_future();
    std::thread([=] {
        void* c = connect(display.constData(), nullptr);
        const bool ok = c && hasError(c) == 0;
        if (c)
            disconnect(c);
        result->set_value(ok);
    }).detach();
    if (answered.wait_for(kX11Patience) != std::future_status::ready) {
        why = "no answer within " + std::to_string(kX11Patience.count()) + " s";
        return false;
    }
    return answered.get();
}

// The compositor's globals, through libwayland-client, which Qt's Wayland plugin uses too; loaded,
// not linked, as libxcb is. A compositor that never answers is given up as an X server is.
QList<QByteArray> listWaylandGlobals(const QByteArray& socket)
{
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    using Roundtrip = int (*)(void*);
    using MarshalConstructor = void* (*)(void*, std::uint32_t, const void*, ...);
    using AddListener = int (*)(void*, void (**)(), void*);
    using Destroy = void (*)(void*);
    struct RegistryListener {
        void (*global)(void* data, void* registry, std::uint32_t name, const char* interface, std::uint32_t version);
        void (*globalRemove)(void* data, void* registry, std::uint32_t name);
    };
    constexpr std::uint32_t kGetRegistry = 1;  // wl_display.get_registry

    void* lib = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return {};
    auto connect = reinterpret_cast<Connect>(dlsym(lib, "wl_display_connect"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "wl_display_disconnect"));
    auto roundtrip = reinterpret_cast<Roundtrip>(dlsym(lib, "wl_display_roundtrip"));
    auto marshal = reinterpret_cast<MarshalConstructor>(dlsym(lib, "wl_proxy_marshal_constructor"));
    auto addListener = reinterpret_cast<AddListener>(dlsym(lib, "wl_proxy_add_listener"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(lib, "wl_proxy_destroy"));
    const void* registryInterface = dlsym(lib, "wl_registry_interface");
    if (!connect || !disconnect || !roundtrip || !marshal || !addListener || !destroy || !registryInterface)
        return {};

    auto result = std::make_shared<std::promise<QList<QByteArray>>>();
    std::future<QList<QByteArray>> listed = result->get_future();
    std::thread([=] {
        QList<QByteArray> names;
        void* display = connect(socket.isEmpty() ? nullptr : socket.constData());
        if (display) {
            static const RegistryListener listener{
                [](void* data, void*, std::uint32_t, const char* interface, std::uint32_t) {
                    static_cast<QList<QByteArray>*>(data)->append(QByteArray(interface));
                },
                [](void*, void*, std::uint32_t) {}};
            if (void* registry = marshal(display, kGetRegistry, registryInterface, nullptr)) {
                addListener(registry, reinterpret_cast<void (**)()>(const_cast<RegistryListener*>(&listener)), &names);
                if (roundtrip(display) < 0)
                    names.clear();
                destroy(registry);
            }
            disconnect(display);
        }
        result->set_value(names);
    }).detach();
    if (listed.wait_for(kX11Patience) != std::future_status::ready)
        return {};
    return listed.get();
}

bool pluginInstalled(const QByteArray& name)
{
    QStringList dirs{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString& dir : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << dir;
    const QStringList files = name == "wayland" ? QStringList{QStringLiteral("libqwayland-generic.so"), QStringLiteral("libqwayland-egl.so")}
                                                : QStringList{QStringLiteral("libq%1.so").arg(QString::fromLatin1(name))};
    for (const QString& dir : dirs)
        for (const QString& file : files)
            if (QFileInfo::exists(dir + QStringLiteral("/platforms/") + file))
                return true;
    return false;
}

std::string s_display;  // the display chosen, for the fatal-error line
bool s_ownTitleBars = false;

QtMessageHandler s_previousHandler = nullptr;

void startHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (s_previousHandler)
            s_previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    const QString first = message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "codefuse: cannot open a window on %s: %s\n", s_display.c_str(), qPrintable(first));
    std::fflush(stderr);
    _exit(1);
}

} // namespace

DisplayChoice chooseDisplay(const DisplayProbe& probe)
{
    const QByteArray requested = probe.env("QT_QPA_PLATFORM").trimmed();
    std::vector<Attempt> attempts;
    if (!requested.isEmpty()) {
        // Only a list of the two desktop platforms is checked; any other (offscreen, vnc, ...)
        // is Qt's to start as asked.
        const QList<QByteArray> names = requested.split(';');
        for (const QByteArray& raw : names) {
            const QByteArray name = raw.trimmed();
            if (name.startsWith("wayland"))
                attempts.push_back(tryWayland(probe));
            else if (name == "xcb")
                attempts.push_back(tryX11(probe));
            else
                return {requested, {}, {}};
            if (attempts.back().usable)
                return {name, {}, {}, name.startsWith("wayland") && compositorDrawsNoTitleBars(probe)};
        }
        return failure(attempts);
    }

    // Nothing asked for: the desktop's own window system, Wayland where a compositor runs.
    const bool waylandSession = !probe.env("WAYLAND_DISPLAY").isEmpty() || !probe.env("WAYLAND_SOCKET").isEmpty() ||
                                probe.env("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession) {
        attempts.push_back(tryWayland(probe));
        if (attempts.back().usable)
            return {"wayland", {}, {}, compositorDrawsNoTitleBars(probe)};
    }
    attempts.push_back(tryX11(probe));
    if (attempts.back().usable) {
        DisplayChoice choice{"xcb", {}, {}};
        if (waylandSession && attempts.front().pluginMissing)
            choice.note = "Qt's Wayland platform plugin is not installed (Debian package qt6-wayland): "
                          "running through X11 instead";
        return choice;
    }
    return failure(attempts);
}

DisplayProbe systemDisplayProbe()
{
    DisplayProbe probe;
    probe.env = [](const char* name) { return qgetenv(name); };
    probe.hasPlugin = pluginInstalled;
    probe.waylandAnswers = [](const QByteArray& socket) {
        const QByteArray name = socket.isEmpty() ? QByteArray("wayland-0") : socket;
        if (name.startsWith('/'))
            return socketAnswers(name);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && socketAnswers(runtime + '/' + name);
    };
    probe.x11Answers = xcbConnects;
    probe.waylandGlobals = listWaylandGlobals;
    return probe;
}

bool selectDisplay()
{
    const DisplayChoice choice = chooseDisplay(systemDisplayProbe());
    if (choice.platform.isEmpty()) {
        std::fprintf(stderr, "codefuse: %s\n", choice.error.c_str());
        return false;
    }
    if (!choice.note.empty())
        std::fprintf(stderr, "codefuse: %s\n", choice.note.c_str());
    qputenv("QT_QPA_PLATFORM", choice.platform);
    s_ownTitleBars = choice.ownTitleBars;
    if (choice.platform.startsWith("wayland")) {
        const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
        s_display = "the Wayland display " + quoted(socket.isEmpty() ? QByteArray("wayland-0") : socket);
    } else if (choice.platform == "xcb") {
        s_display = "the X display " + quoted(qgetenv("DISPLAY"));
    } else {
        s_display = "the platform " + quoted(choice.platform);
    }
    return true;
}

bool drawsOwnTitleBars() { return s_ownTitleBars; }
void setDrawsOwnTitleBars(bool own) { s_ownTitleBars = own; }

PlatformStartGuard::PlatformStartGuard()
{
    if (s_display.empty())
        s_display = "the platform " + quoted(qgetenv("QT_QPA_PLATFORM"));
    s_previousHandler = qInstallMessageHandler(startHandler);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(s_previousHandler);
    s_previousHandler = nullptr;
}

namespace {

constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

// A maximized window whose frame is not the size the compositor configured ends the Wayland
// connection, and Qt has acknowledged the state before the program hears of it. A compositor
// also may never answer a request for the normal state until it has seen a frame in the large
// one (weston keeps a window it has configured maximized so until then, and judges every later
// frame by it). So on Wayland a fixed-size window takes whatever size the compositor configures,
// draws that frame, then asks for the normal state; the compositor's answer brings its own size
// back. The limit the compositor was told stays fixed throughout: only Qt's own copy of it is
// lifted, which the compositor sees again only when the window's limits change.
class FixedSizeKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
                if (auto* window = qobject_cast<QWindow*>(watched); window && !window->property(kWatched).toBool()) {
                    window->setProperty(kWatched, true);
                    connect(window, &QWindow::windowStateChanged, window, [window] { stateChanged(window); });
                }
            }
            break;
        case QEvent::Expose:
            if (auto* window = qobject_cast<QWindow*>(watched); window && onWayland())
                liftQtLimits(window);
            break;
        case QEvent::Resize:
            // A size the compositor sends with the normal state goes back to the window's own,
            // before anything is drawn at it (the resize is not passed on).
            if (auto* window = qobject_cast<QWindow*>(watched); window && onWayland())
                return keepSizeWhenNormal(window, static_cast<QResizeEvent*>(event)->size());
            break;
        case QEvent::UpdateRequest:
            // Below the window system's own scale (CODEFUSE_SCALE=1 on a 2x Wayland output) Qt
            // maps a repainted area to the surface in halves, and the edge rows of a small area
            // go missing: such windows repaint whole.
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && widget->windowHandle()) {
                const qreal factor = QHighDpiScaling::factor(widget->windowHandle());
                if (factor != std::floor(factor))
                    widget->update();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr char kWatched[] = "codefuseFixedSizeWatched";
    static constexpr char kFixed[] = "codefuseFixedSize";

    static bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

    // Qt bounds every size a configure brings by the window's limits; the compositor judges the
    // frame by the size it sent. Lifted once the compositor has been told them (by the first
    // expose), and again whenever the widget has set them anew.
    static void liftQtLimits(QWindow* window)
    {
        if (!window->isTopLevel() || !window->isExposed() || window->minimumSize() != window->maximumSize())
            return;
        window->setProperty(kFixed, window->maximumSize());
        QWindowPrivate* d = qt_window_private(window);
        d->minimumSize = QSize(0, 0);
        d->maximumSize = QSize(QWINDOWSIZE_MAX, QWINDOWSIZE_MAX);
    }

    static QSize fixedSize(QWindow* window)
    {
        const QSize fixed = window->property(kFixed).toSize();
        if (fixed.isValid())
            return fixed;
        return window->minimumSize() == window->maximumSize() ? window->maximumSize() : QSize();
    }

    static void stateChanged(QWindow* window)
    {
        if (!(window->windowStates() & kLarge) || !fixedSize(window).isValid())
            return;  // a window that may grow may be maximized
        // Queued: a compositor's state is applied first, and on Wayland drawn once, before the
        // request for the normal state goes out (the expose that draws it is handled before
        // anything posted now).
        QPointer<QWindow> guard(window);
        QMetaObject::invokeMethod(
            window,
            [guard] {
                if (guard && (guard->windowStates() & kLarge))
                    guard->setWindowStates(guard->windowStates() & ~kLarge);
            },
            Qt::QueuedConnection);
    }

    // In the normal state the window keeps its own size, as Qt's limits kept it before they were
    // lifted. True when size was refused.
    static bool keepSizeWhenNormal(QWindow* window, QSize size)
    {
        if (window->windowStates() & kLarge)
            return false;
        liftQtLimits(window);
        const QSize fixed = window->property(kFixed).toSize();
        if (!fixed.isValid() || size == fixed)
            return false;
        window->resize(fixed);
        return true;
    }
};

} // namespace

void keepFixedSizeWindowsUnmaximized()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property("codefuseFixedSizeKeeper").toBool())
        return;
    app->setProperty("codefuseFixedSizeKeeper", true);
    app->installEventFilter(new FixedSizeKeeper(app));
}

} // namespace fw

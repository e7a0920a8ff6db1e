// SPDX-License-Identifier: MIT
// The window system the program starts on, and the whole scale it draws at, for each desktop.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/application.h"
#include "framework/platform.h"

namespace {

// A desktop as the choice sees it: its environment, the plugins installed, what answers.
struct Desktop {
    // A name missing from the map reads as an empty QByteArray. The emptyDisplay case shows that
    // DISPLAY set to "" is treated like an unset DISPLAY.
    std::map<std::string, std::string> env;
    // hasPlugin answers waylandPlugin only for "wayland" and xcbPlugin for any other plugin name.
    bool waylandPlugin = true;
    bool xcbPlugin = true;
    // waylandAnswers ignores the socket name it is given, so only this flag decides.
    bool compositorAnswers = false;  // on the socket WAYLAND_DISPLAY names (or wayland-0)
    bool xServerAnswers = false;
};

struct Case {
    const char* name;
    Desktop desktop;
    // When empty, the test also requires the error to be a single line.
    const char* platform;  // "" when the program must not start
    // Matched against the error when platform is empty, otherwise against the note; an empty
    // errorHas requires an empty note.
    const char* errorHas;  // part of the error line, or of the note
};

// The lambdas capture d by reference, so the probe is used only inside this call while d is alive.
fw::DisplayChoice choose(const Desktop& d)
{
    fw::DisplayProbe probe;
    probe.env = [&d](const char* name) {
        const auto it = d.env.find(name);
        return it == d.env.end() ? QByteArray() : QByteArray::fromStdString(it->second);
    };
    probe.hasPlugin = [&d](const QByteArray& name) { return name == "wayland" ? d.waylandPlugin : d.xcbPlugin; };
    probe.waylandAnswers = [&d](const QByteArray&) { return d.compositorAnswers; };
    probe.x11Answers = [&d](const QByteArray&, std::string&) { return d.xServerAnswers; };
    return chooseDisplay(probe);
}

class ChooseDisplay : public testing::TestWithParam<Case> {};

TEST_P(ChooseDisplay, startsWhereADisplayAnswersAndNamesTheOneTriedWhereNoneDoes)
{
    const Case& c = GetParam();
    const fw::DisplayChoice choice = choose(c.desktop);
    EXPECT_EQ(choice.platform.toStdString(), c.platform);
    if (*c.platform == '\0') {
        EXPECT_EQ(choice.error.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(choice.error.find(c.errorHas), std::string::npos) << choice.error;
    } else {
        EXPECT_TRUE(choice.error.empty());
        if (*c.errorHas)
            EXPECT_NE(choice.note.find(c.errorHas), std::string::npos) << choice.note;
        else
            EXPECT_TRUE(choice.note.empty()) << choice.note;
    }
}

// In waylandWithoutItsPluginFallsBackToXwayland the compositor answers but the plugin is missing,
// so xcb is chosen with a note naming qt6-wayland. In waylandAskedForWithoutCompositor, X
// answering doesn't help, and the error names the socket 'wayland-0', which is read although
// WAYLAND_DISPLAY is unset.
const Case kCases[] = {
    {"noDisplayAtAll", {{}, true, true, false, false}, "", "DISPLAY is not set"},
    {"emptyDisplay", {{{"DISPLAY", ""}}, true, true, false, false}, "", "DISPLAY is not set"},
    {"displayThatDoesNotAnswer", {{{"DISPLAY", ":99"}}, true, true, false, false}, "", "DISPLAY=':99'"},
    {"unknownHost", {{{"DISPLAY", "nosuchhost:0"}}, true, true, false, false}, "", "DISPLAY='nosuchhost:0'"},
    {"x11Desktop", {{{"DISPLAY", ":0"}}, true, true, false, true}, "xcb", ""},
    {"waylandDesktop", {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, true, true, true, true}, "wayland", ""},
    {"waylandSessionOnTheDefaultSocket", {{{"XDG_SESSION_TYPE", "wayland"}}, true, true, true, false}, "wayland", ""},
    {"waylandWithoutItsPluginFallsBackToXwayland",
     {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, false, true, true, true}, "xcb", "qt6-wayland"},
    {"waylandWithoutItsPluginAndNoX11",
     {{{"WAYLAND_DISPLAY", "wayland-0"}}, false, true, true, false}, "", "qt6-wayland"},
    {"compositorGoneButX11There", {{{"WAYLAND_DISPLAY", "wayland-9"}, {"DISPLAY", ":0"}}, true, true, false, true}, "xcb", ""},
    {"compositorGoneAndNoX11",
     {{{"WAYLAND_DISPLAY", "wayland-9"}, {"DISPLAY", ":99"}}, true, true, false, false}, "", "WAYLAND_DISPLAY='wayland-9'"},
    {"waylandAskedForWithoutCompositor",
     {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, true, true, false, true}, "", "WAYLAND_DISPLAY='wayland-0'"},
    {"waylandAskedForWithoutPlugin",
     {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}}, false, true, true, false}, "", "qt6-wayland"},
    {"x11AskedForOnWayland", {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}}, true, true, true, true}, "xcb", ""},
    {"listAskedForTakesTheFirstThatAnswers",
     {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true, true, false, true}, "xcb", ""},
    {"otherPlatformsAreQtsToStart", {{{"QT_QPA_PLATFORM", "offscreen"}}, true, true, false, false}, "offscreen", ""},
};

// The case names become the gtest parameter names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Desktops, ChooseDisplay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Whether the program draws its own title bars: only on Wayland, and only where the compositor
// is known to offer no decoration manager (which would draw them itself).
TEST(OwnTitleBars, whereAWaylandCompositorListsNoDecorationManager)
{
    const QList<QByteArray> bare{"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base", "wl_output"};
    // Differs from bare only by the decoration manager, so any change in ownTitleBars comes from
    // that one global.
    const QList<QByteArray> decorating = bare + QList<QByteArray>{"zxdg_decoration_manager_v1"};
    struct OwnCase {
        const char* name;
        std::map<std::string, std::string> env;
        bool compositorAnswers;
        QList<QByteArray> globals;  // as listed on the socket
        bool own;
    };
    const OwnCase cases[] = {
        {"compositorWithoutManager", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, bare, true},
        {"compositorWithManager", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, decorating, false},
        {"globalsNotListed", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, {}, false},
        {"waylandAskedFor", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}}, true, bare, true},
        {"handedOverSocketIsNotProbed", {{"WAYLAND_SOCKET", "5"}}, false, bare, false},
        {"x11", {{"DISPLAY", ":0"}}, false, bare, false},
        {"x11AskedForOnWayland", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, true, bare, false},
    };
    for (const OwnCase& c : cases) {
        // Kept as a marker so that a case expecting its own bars proves waylandGlobals was asked
        // about "wayland-1".
        QByteArray probedSocket = "(not probed)";
        fw::DisplayProbe probe;
        probe.env = [&c](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? QByteArray() : QByteArray::fromStdString(it->second);
        };
        probe.hasPlugin = [](const QByteArray&) { return true; };
        probe.waylandAnswers = [&c](const QByteArray&) { return c.compositorAnswers; };
        probe.x11Answers = [](const QByteArray&, std::string&) { return true; };
        probe.waylandGlobals = [&c, &probedSocket](const QByteArray& socket) {
            probedSocket = socket;
            return c.globals;
        };
        const fw::DisplayChoice choice = fw::chooseDisplay(probe);
        EXPECT_EQ(choice.ownTitleBars, c.own) << c.name;
        if (c.own) {
            EXPECT_EQ(probedSocket.toStdString(), "wayland-1") << c.name;
        }
    }
    // A probe without a way to list globals never draws its own bars.
    fw::DisplayProbe probe;
    // waylandGlobals is left unset here, while the compositor answers and only WAYLAND_DISPLAY is
    // set.
    probe.env = [](const char* name) { return QByteArray(name) == "WAYLAND_DISPLAY" ? QByteArray("w") : QByteArray(); };
    probe.hasPlugin = [](const QByteArray&) { return true; };
    probe.waylandAnswers = [](const QByteArray&) { return true; };
    probe.x11Answers = [](const QByteArray&, std::string&) { return false; };
    EXPECT_FALSE(fw::chooseDisplay(probe).ownTitleBars);
}

TEST(WholeScale, isTheNearestWholeNumberHalvesUpNeverBelowOne)
{
    // Halves round up: 1.49 gives 1, 1.5 gives 2 and 2.5 gives 3. Anything below one, such as 0.5,
    // 0.0 or -1.0, gives 1.
    const std::pair<double, int> cases[] = {{0.5, 1}, {1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2},  {1.75, 2},
                                            {2.0, 2}, {2.25, 2}, {2.5, 3}, {3.0, 3},  {0.0, 1}, {-1.0, 1}};
    for (const auto& [factor, whole] : cases)
        EXPECT_EQ(fw::wholeScale(factor), whole) << factor;
}

} // namespace

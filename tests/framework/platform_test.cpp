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
    std::map<std::string, std::string> env;
    bool waylandPlugin = true;
    bool xcbPlugin = true;
    bool compositorAnswers = false;  // on the socket WAYLAND_DISPLAY names (or wayland-0)
    bool xServerAnswers = false;
};

struct Case {
    const char* name;
    Desktop desktop;
    const char* platform;  // "" when the program must not start
    const char* errorHas;  // part of the error line, or of the note
};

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

INSTANTIATE_TEST_SUITE_P(Desktops, ChooseDisplay, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(WholeScale, isTheNearestWholeNumberHalvesUpNeverBelowOne)
{
    const std::pair<double, int> cases[] = {{0.5, 1}, {1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2},  {1.75, 2},
                                            {2.0, 2}, {2.25, 2}, {2.5, 3}, {3.0, 3},  {0.0, 1}, {-1.0, 1}};
    for (const auto& [factor, whole] : cases)
        EXPECT_EQ(fw::wholeScale(factor), whole) << factor;
}

} // namespace

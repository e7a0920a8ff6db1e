// SPDX-License-Identifier: MIT
// Codefuse: start-up. Everything else lives in the libraries.

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ui/puzzleapp.h"
#include "framework/application.h"
#include "framework/f1filter.h"
#include "framework/modules.h"
#include "framework/platform.h"
#include "framework/services.h"

namespace {

void printUsage()
{
    std::printf("Usage: codefuse [--help] [--version]\n"
                "A bomb-defusing code-breaking puzzle: find the four-peg colour code before\n"
                "the guesses or the minutes run out. Any other argument is ignored.\n"
                "\n"
                "  -h, --help     print this help and exit\n"
                "      --version  print the version and exit\n"
                "\n"
                "Environment:\n"
                "  CODEFUSE_SCALE   1, 2 or 3: device pixels per art pixel, on every screen\n"
                "                   (default: the desktop's scale rounded to a whole number)\n"
                "  XDG_CONFIG_HOME  folder of the settings file codefuse.ini (default ~/.config)\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Every argument is looked at before any display is opened, so the program answers the
    // same with or without one. The game itself takes none: anything else is ignored, and Qt
    // never sees it either.
    std::string ignored;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("codefuse %s\n", CODEFUSE_VERSION);
            return 0;
        }
        ignored += ignored.empty() ? "'" : " '";
        ignored += argv[i];
        ignored += "'";
    }
    if (!ignored.empty())
        std::fprintf(stderr, "codefuse: ignoring %s: the game takes no arguments (see 'codefuse --help')\n",
                     ignored.c_str());

    fw::prepareApplication();
    if (!fw::selectDisplay())
        return 1;
    int qtArgc = 1;
    auto startGuard = std::make_unique<fw::PlatformStartGuard>();
    QApplication app(qtArgc, argv);
    startGuard.reset();
    QApplication::setApplicationVersion(QStringLiteral(CODEFUSE_VERSION));
    // Ties the window to its desktop entry (Wayland's app id, the desktop's task list).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.codefuse.Codefuse"));

    // The engines' libraries are mapped only when a sound or the help is first asked for.
    fw::LazySoundEngine sound(QString::fromLatin1(fw::kSoundModule));
    fw::LazyHelpEngine help(QString::fromLatin1(fw::kHelpModule));
    fw::setSoundEngine(&sound);
    fw::setHelpEngine(&help);

    CPuzzleApp puzzleApp;
    fw::installF1Filter([&puzzleApp] { puzzleApp.ShowHelpIndex(); });
    puzzleApp.InitInstance();

    fw::setHelpEngine(nullptr);
    fw::setSoundEngine(nullptr);
    return 0;
}

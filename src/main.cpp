// SPDX-License-Identifier: MIT
// Codefuse: start-up. Everything else lives in the libraries.

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

// One ignored argument as the note shows it: quoted, with control bytes, quotes, backslashes
// and every byte outside ASCII written as \xNN, so nothing reaches the terminal raw, and cut
// after kShownLength characters so a huge argument cannot flood it.
std::string quoteArgument(const char* argument)
{
    constexpr std::size_t kShownLength = 60;
    static const char hex[] = "0123456789abcdef";
    std::string shown = "'";
    for (const char* p = argument; *p; ++p) {
        if (shown.size() > kShownLength) {
            shown += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        }
    }
    return shown + "'";
}

} // namespace

int main(int argc, char** argv)
{
    // Every argument is looked at before any display is opened, so the program answers the
    // same with or without one. The game itself takes none: anything else is ignored, and Qt
    // never sees it either.
    constexpr int kListed = 5; // arguments named in the note; the rest are counted
    std::string ignored;
    int unlisted = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("codefuse %s\n", CODEFUSE_VERSION);
            return 0;
        }
        if (i > kListed) {
            ++unlisted;
            continue;
        }
        ignored += ignored.empty() ? "" : " ";
        ignored += quoteArgument(argv[i]);
    }
    if (unlisted > 0)
        ignored += " and " + std::to_string(unlisted) + " more";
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
    // Named after the program's own file, not argv[0]: the help book and message-box titles
    // stay the same when it is started through a symlink or under another name.
    QApplication::setApplicationName(fw::programBaseName());
    // Ties the window to its desktop entry (Wayland's app id, the desktop's task list).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.codefuse.Codefuse"));

    {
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
    }
    // A helper thread stuck outside the program (a sound server that never answers, a module
    // that never finished loading) is still running inside some library; tearing the
    // libraries down at exit could wait on it for ever. Everything of ours has ended.
    // Qt 6.4's Wayland client can deadlock stopping its two reader threads when the compositor's
    // last events (a cursor's frame, after a click on a title bar's close button) arrive as the
    // display is torn down: the process then never ends. Everything of ours has ended and been
    // saved, so on Wayland it ends here, without that teardown.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (fw::helpersLeftBehind() || wayland) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();  // the check the normal end of the process would make
#endif
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

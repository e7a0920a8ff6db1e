// SPDX-License-Identifier: MIT
// Codefuse: start-up. Everything else lives in the libraries.

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "ui/puzzleapp.h"
#include "framework/application.h"
#include "framework/f1filter.h"
#include "framework/modules.h"
#include "framework/services.h"

namespace {

void printUsage()
{
    std::printf("Usage: codefuse [--help] [--version]\n"
                "A bomb-defusing code-breaking puzzle: find the four-peg colour code before\n"
                "the guesses or the minutes run out. The game takes no other arguments; its\n"
                "settings live in $XDG_CONFIG_HOME/codefuse.ini.\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before any display is opened, so they work everywhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("codefuse %s\n", CODEFUSE_VERSION);
            return 0;
        }
    }

    fw::prepareApplication();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, -display, ...) out of argv
    QApplication::setApplicationVersion(QStringLiteral(CODEFUSE_VERSION));

    const QStringList rest = QApplication::arguments().mid(1);
    if (!rest.isEmpty()) {
        std::fprintf(stderr, "codefuse: unexpected argument '%s'; try 'codefuse --help'.\n",
                     qPrintable(rest.constFirst()));
        return 2;
    }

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

// SPDX-License-Identifier: MIT
// The real sound and help modules as the program loads them: found beside this test (the build
// tree), opened on first use, serving the game's own sounds and help book.

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "framework/modules.h"

using namespace fw;

class ServiceModulesTest : public QObject {
    Q_OBJECT

private slots:
    void theSoundModulePlaysAGameSound()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString output = dir.filePath(QStringLiteral("output.raw"));
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", QFile::encodeName(output).constData(), 1);
        {
            LazySoundEngine sound(QString::fromLatin1(kSoundModule));
            sound.play("first.wav");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, 20000);
        }
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    void theHelpModuleShowsTheBookAndClosesIt()
    {
        // The help book is named after the program.
        QCoreApplication::setApplicationName(QStringLiteral("codefuse"));
        LazyHelpEngine help(QString::fromLatin1(kHelpModule));
        QVERIFY(help.request(nullptr, HELP_INDEX, 0));
        QPointer<QWidget> window;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                window = widget;
        QVERIFY(window);
        QVERIFY(help.request(nullptr, HELP_QUIT, 0));
        QTRY_VERIFY(!window || !window->isVisible());
    }
};

QTEST_MAIN(ServiceModulesTest)
#include "servicemodules_test.moc"

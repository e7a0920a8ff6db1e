// SPDX-License-Identifier: MIT
// A long run of games by keys: the process's memory settles instead of creeping up game after
// game (Qt's pixmap cache used to fill to its 10 MB default, one outcome dialog at a time).

#include <QApplication>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdint>

#include "fakesources.h"
#include "framework/application.h"
#include "qttestsupport.h"
#include "recordingservices.h"
#include "ui/losedialog.h"
#include "ui/maindialog.h"

using namespace testsupport;

namespace {

// Resident memory of this process in KiB, from /proc.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

class LongRunTest : public QObject {
    Q_OBJECT

private slots:
    void sevenHundredGamesLeaveMemoryWhereItWasAfterOneHundred()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer holds freed memory in its quarantine: resident memory says nothing here");
#endif
        TempConfig settings;
        ServiceLog services;
        // One guess each and a code without repeats: four reds always lose.
        QVERIFY(settings.writeSettings(1, 0, 15, false));
        FakeTimeSource time;
        FakeRandomSource random;
        random.values = {1, 2, 3, 4};
        FakeTickSource ticks;
        CMainDialog window(&time, &random, &ticks);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        long afterHundred = 0;
        long peak = 0;
        for (int game = 1; game <= 700; ++game) {
            WhenModal<CLoseDialog> answer([](CLoseDialog* loss) { QTest::keyClick(loss, Qt::Key_Return); });
            for (int peg = 0; peg < 4; ++peg) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : &window, Qt::Key_1);
            }
            QVERIFY2(answer.ran(), qPrintable(QStringLiteral("game %1 showed no loss").arg(game)));
            const long now = residentKiB();
            QVERIFY(now > 0);
            if (game == 100)
                afterHundred = now;
            if (game >= 100)
                peak = std::max(peak, now);
        }
        QCOMPARE(window.Game().m_gamesPlayed, std::int16_t{700});
        qInfo("VmRSS after 100 games: %ld KiB; peak over games 100 to 700: %ld KiB (+%ld KiB)", afterHundred, peak,
              peak - afterHundred);
        QVERIFY2(peak - afterHundred <= 1024,
                 qPrintable(QStringLiteral("memory grew by %1 KiB after game 100").arg(peak - afterHundred)));
    }
};

QTEST_MAIN(LongRunTest)
#include "longrun_test.moc"

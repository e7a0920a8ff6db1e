// SPDX-License-Identifier: MIT
// Peg symbols: with the setting on, every peg and colour button carries its colour's mark, in
// whole art-pixel blocks at any scale (run once as it is and once with CODEFUSE_SCALE=2).

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/resources.h"
#include "palette.h"
#include "settings/gamesettings.h"
#include "settings/profile.h"
#include "ui/losedialog.h"
#include "ui/maindialog.h"
#include "ui/maintemplate.h"
#include "ui/settingsdialog.h"

#include "fakesources.h"
#include "qttestsupport.h"
#include "recordingservices.h"

#include <QCheckBox>
#include <QDir>
#include <QtTest>

#include <memory>
#include <set>

using namespace mainwnd;
using namespace testsupport;

namespace {

// Where the mark may differ from the plain picture: its 6 x 6 pixels and their ring.
const QRect kMarkBox(8, 8, 8, 8);

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// What a picture becomes at a whole scale: each pixel a block, nothing blended.
QImage blocks(const QImage& art, int scale)
{
    return rgb(art).scaled(art.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The black pixels of a picture's mark box, as a set of positions inside it.
std::set<std::pair<int, int>> markOf(const QImage& picture, QPoint offset = {})
{
    std::set<std::pair<int, int>> mark;
    const QImage image = rgb(picture);
    for (int y = 0; y < kMarkBox.height(); ++y)
        for (int x = 0; x < kMarkBox.width(); ++x) {
            if (image.pixel(kMarkBox.topLeft() + offset + QPoint(x, y)) == palette::kBlack)
                mark.insert({x, y});
        }
    return mark;
}

// True when the two pictures differ only inside box.
bool sameOutside(const QImage& a, const QImage& b, const QRect& box)
{
    const QImage ra = rgb(a), rb = rgb(b);
    if (ra.size() != rb.size())
        return false;
    for (int y = 0; y < ra.height(); ++y)
        for (int x = 0; x < ra.width(); ++x) {
            if (!box.contains(x, y) && ra.pixel(x, y) != rb.pixel(x, y))
                return false;
        }
    return true;
}

QString buttonPicture(int c, const char* kind)
{
    return QStringLiteral("IDB_%1%2").arg(c).arg(QLatin1String(kind));
}

} // namespace

class PegSymbolsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempConfig> m_settings;
    std::unique_ptr<ServiceLog> m_services;
    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;

    void writeSettings(const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(m_settings->configDir()));
        QVERIFY(TempConfig::writeFile(QString::fromStdString(ProfileFilePath()), bytes));
    }

    static int scale() { return qgetenv("CODEFUSE_SCALE") == "2" ? 2 : 1; }

    // The window as painted, in device pixels.
    static QImage shot(QWidget& w)
    {
        QImage image = rgb(w.grab().toImage());
        image.setDevicePixelRatio(1);
        return image;
    }

    static QImage region(const QImage& image, QPoint logical, QSize size)
    {
        return image.copy(QRect(logical * scale(), size * scale()));
    }

    // Holes 0-5 hold colours 0-5: every peg and every button is checked against its picture.
    void verifyBoard(CMainDialog& dlg, bool symbols)
    {
        const QImage image = shot(dlg);
        for (int c = 0; c < kColorCount; ++c) {
            const QPoint hole = dlg.ControlRect(kPegAnchor + c).topLeft();
            const QImage peg = fw::LoadBitmap(symbols ? 170 + c : 134 + c);
            QVERIFY2(region(image, hole, QSize(25, 25)) == blocks(peg, scale()),
                     qPrintable(QStringLiteral("peg %1").arg(c)));
            const QPoint button = dlg.ControlRect(kColorButton + c).topLeft();
            const QImage face = fw::LoadBitmap(buttonPicture(c, symbols ? "SU" : "U"));
            QVERIFY2(region(image, button, QSize(25, 25)) == blocks(face, scale()),
                     qPrintable(QStringLiteral("button %1").arg(c)));
        }
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TempConfig>();
        m_services = std::make_unique<ServiceLog>();
        m_time.current = FakeTimeSource::AtTimeOfDay(9, 0, 0);
        // The code is blue green yellow red, so that pegs 0-5 in order win nothing.
        m_random.values = {3, 2, 1, 0};
        m_random.draws = 0;
    }

    void cleanup()
    {
        m_services.reset();
        m_settings.reset();
    }

    void marksAreDarkAndDistinctAndChangeNothingElse()
    {
        std::set<std::set<std::pair<int, int>>> marks;
        for (int c = 0; c < kColorCount; ++c) {
            const QImage marked = fw::LoadBitmap(170 + c);
            QCOMPARE(marked.size(), QSize(25, 25));
            QVERIFY(sameOutside(marked, fw::LoadBitmap(134 + c), kMarkBox));
            const auto mark = markOf(marked);
            QVERIFY(mark.size() >= 8);
            marks.insert(mark);
            // The buttons carry the same mark, pushed with the disc when pressed.
            const QImage up = fw::LoadBitmap(buttonPicture(c, "SU"));
            const QImage down = fw::LoadBitmap(buttonPicture(c, "SD"));
            QVERIFY(sameOutside(up, fw::LoadBitmap(buttonPicture(c, "U")), kMarkBox));
            QVERIFY(sameOutside(down, fw::LoadBitmap(buttonPicture(c, "D")), kMarkBox.translated(1, 1)));
            QVERIFY(markOf(up) == mark);
            QVERIFY(markOf(down, QPoint(1, 1)) == mark);
        }
        QCOMPARE(marks.size(), std::size_t(kColorCount));
    }

    void boardAndButtonsCarryTheMarks()
    {
        writeSettings("[Codefuse]\nPeg Symbols=1\n");
        CMainDialog dlg(&m_time, &m_random, &m_ticks);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(int(dlg.devicePixelRatio()), scale());
        for (int c = 0; c < kColorCount; ++c)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_1 + c));
        verifyBoard(dlg, true);
        dlg.done(0);
    }

    void theLossDialogShowsTheMarkedCode()
    {
        writeSettings("[Codefuse]\nPeg Symbols=1\n");
        const std::int16_t code[4] = {5, 4, 1, 0};
        CLoseDialog dlg(code);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QImage image = shot(dlg);
        for (int i = 0; i < 4; ++i) {
            const QPoint at = dlg.ControlRect(kPegAnchor + i).topLeft();
            QVERIFY(region(image, at, QSize(25, 25)) == blocks(fw::LoadBitmap(170 + code[i]), scale()));
        }
        dlg.done(fw::IDOK);
    }

    // Ticked in the Settings dialog, the marks show as soon as it closes; unticked, the board
    // and the buttons are exactly as they were.
    void theSwitchShowsAtOnceBothWays()
    {
        CMainDialog dlg(&m_time, &m_random, &m_ticks);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        for (int c = 0; c < kColorCount; ++c)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_1 + c));
        verifyBoard(dlg, false);

        for (bool symbols : {true, false}) {
            WhenModal<CSettingsDialog> answer([](CSettingsDialog* settings) {
                QTest::mouseClick(settings->GetDlgItem(IDC_PEGSYMBOLS), Qt::LeftButton, {}, QPoint(4, 6));
                QTest::mouseClick(settings->GetDlgItem(fw::IDOK), Qt::LeftButton);
            });
            QTest::mouseClick(dlg.GetDlgItem(IDC_SETTINGS), Qt::LeftButton);
            QVERIFY(answer.ran());
            QCOMPARE(theSettings.GetPegSymbols(), std::int16_t(symbols ? 1 : 0));
            verifyBoard(dlg, symbols);
        }
        dlg.done(0);
    }
};

int main(int argc, char** argv)
{
    fw::prepareApplication();
    QApplication app(argc, argv);
    PegSymbolsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "pegsymbols_test.moc"

// SPDX-License-Identifier: MIT
// The retained surface on its own, with the window's repaint requests recorded: what lasts,
// what is erased, when the paint handler must run, and which repaints are asked for.

#include "framework/retainedsurface.h"

#include <QPainter>
#include <QPaintEngine>
#include <QtTest>

#include <vector>

using namespace fw;

namespace {

// Exercises RetainedSurface through a small Window harness. The harness records every repaint
// request the surface makes and replays one window paint as BeginPaint, a refit, HandlerNeeded,
// Erase, the handler, HandlerDone and EndPaint. The tests check that drawn pictures last until an
// area invalidated with erase is painted, and that each picture pixel fills a scale-by-scale
// block. They check that drawing groups and paints hold back or merge requests, and that the tiled
// image and Show match one plain QImage drawn the same way.
const QColor kBackground(192, 192, 192);
// The background colour as a QRgb, for direct comparison with QImage::pixel results.
const QRgb kGreyPixel = qRgb(192, 192, 192);

// A one-colour RGB32 picture, so any pixel checked inside it must show that colour.
QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A surface of 40 x 30 logical pixels whose repaint requests are kept.
struct Window {
    // Every area the surface asked to have repainted, in order. Tests clear it so they see only
    // the requests of the step under test.
    std::vector<QRegion> requests;
    // The surface reports what needs repainting through this callback rather than repainting
    // anything itself, which is what lets the tests inspect the requests.
    RetainedSurface surface{[this](const QRegion& area) { requests.push_back(area); }};

    // Scale is device pixels per logical pixel, so Window(2) holds an 80 x 60 image.
    explicit Window(int scale = 1)
    {
        surface.Fit(QSize(40, 30), scale, kBackground);
        // The first paint runs the handler over the new image and settles everything.
        paint(QRect(0, 0, 40, 30));
        // Drops the whole-area request that the first Fit made.
        requests.clear();
    }

    // One paint of region: whether it ran the handler, which does what handler says.
    bool paint(const QRegion& region, const std::function<void()>& handler = {})
    {
        // BeginPaint comes first so that a Fit or a draw made during this paint counts as shown by
        // it rather than asking for a repaint of its own.
        surface.BeginPaint();
        // Refits at the same size and at the image's current ratio, which keeps the image and asks
        // for nothing, as the first test checks.
        surface.Fit(QSize(40, 30), static_cast<int>(surface.Image().devicePixelRatio()), kBackground);
        const bool ran = surface.HandlerNeeded(region);
        if (ran) {
            // Erase resets only areas invalidated with erase set. Areas invalidated without it
            // keep their pixels.
            surface.Erase(kBackground);
            if (handler)
                handler();
            // Marks the invalid areas handled, so painting the same region again no longer needs
            // the handler.
            surface.HandlerDone();
        }
        surface.EndPaint(region);
        return ran;
    }

    // Reads a device pixel, so at scale 2 the coordinates run to 79 x 59.
    QRgb at(int x, int y) const { return surface.Image().pixel(x, y); }
};

} // namespace

// Each slot builds its own surface or Window, so no state carries from one test to the next.
class RetainedSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    // 40 x 30 logical pixels at scale 2 give an 80 x 60 image with ratio 2, all background, and
    // one request for the whole logical area.
    void aNewImageIsBackgroundAndInvalidEverywhere()
    {
        std::vector<QRegion> requests;
        RetainedSurface surface([&](const QRegion& area) { requests.push_back(area); });
        surface.Fit(QSize(40, 30), 2, kBackground);
        QCOMPARE(surface.Image().size(), QSize(80, 60));
        QCOMPARE(surface.Image().devicePixelRatio(), 2.0);
        QCOMPARE(surface.Image().pixel(79, 59), kGreyPixel);
        QCOMPARE(requests, std::vector<QRegion>{QRegion(0, 0, 40, 30)});

        // The same size again keeps the image; any paint of a new one runs the handler, once.
        surface.Fit(QSize(40, 30), 2, kBackground);
        QCOMPARE(requests.size(), std::size_t(1));
        surface.BeginPaint();
        // A single corner pixel is enough, because the whole new image is invalid and any overlap
        // needs the handler.
        QVERIFY(surface.HandlerNeeded(QRect(39, 29, 1, 1)));
        surface.HandlerDone();
        surface.EndPaint(QRect(39, 29, 1, 1));
        surface.BeginPaint();
        // After HandlerDone nothing is invalid any more, even though the paint covered only one
        // pixel.
        QVERIFY(!surface.HandlerNeeded(QRect(0, 0, 40, 30)));
        surface.EndPaint(QRect(0, 0, 40, 30));

        // A new image made during paint handling is shown by that paint: no request of its own.
        surface.BeginPaint();
        // Widens from 40 to 50 between BeginPaint and EndPaint. The request count stays at 1
        // because this paint already covers the new area.
        surface.Fit(QSize(50, 30), 2, kBackground);
        QVERIFY(surface.HandlerNeeded(QRect(0, 0, 50, 30)));
        surface.HandlerDone();
        surface.EndPaint(QRect(0, 0, 50, 30));
        QCOMPARE(requests.size(), std::size_t(1));
    }

    // Invalidating without erase only makes the handler run, and earlier pictures stay. With
    // erase, the paint resets that area to the background.
    void picturesLastUntilTheirAreaIsErased()
    {
        Window w;
        w.surface.DrawPicture(QPoint(4, 4), filled(QSize(10, 10), qRgb(255, 0, 0)));
        QCOMPARE(w.requests, std::vector<QRegion>{QRegion(4, 4, 10, 10)});

        w.surface.Invalidate(QRect(0, 0, 40, 30), false);
        QVERIFY(w.paint(QRect(0, 0, 40, 30)));
        QCOMPARE(w.at(4, 4), qRgb(255, 0, 0));

        // The erased square starts at (10, 10), so the red picture at (4, 4) keeps pixels up to
        // (9, 9) and loses (10, 10) to (13, 13).
        w.surface.Invalidate(QRect(10, 10, 10, 10), true);
        QVERIFY(w.paint(QRect(0, 0, 40, 30)));
        QCOMPARE(w.at(9, 9), qRgb(255, 0, 0));
        QCOMPARE(w.at(10, 10), kGreyPixel);
        QCOMPARE(w.at(13, 13), kGreyPixel);
    }

    void eachImagePixelIsAWholeBlockAtScale()
    {
        Window w(2);
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        picture.setPixel(1, 0, qRgb(0, 0, 255));
        // The 2 x 1 picture at logical (1, 1) lands at device (2, 2): red fills x 2-3 and blue x
        // 4-5, both in rows 2-3. Device pixels (1, 1) and (6, 2) stay grey.
        w.surface.DrawPicture(QPoint(1, 1), picture);
        for (const QPoint p : {QPoint(2, 2), QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
            QCOMPARE(w.at(p.x(), p.y()), qRgb(255, 0, 0));
        for (const QPoint p : {QPoint(4, 2), QPoint(5, 3)})
            QCOMPARE(w.at(p.x(), p.y()), qRgb(0, 0, 255));
        QCOMPARE(w.at(6, 2), kGreyPixel);
        QCOMPARE(w.at(1, 1), kGreyPixel);
    }

    void aGroupAsksOnceForTheUnionOfWhatItDrew()
    {
        Window w;
        // Groups nest: requests are held until the outermost EndDrawing, so the inner one releases
        // nothing and the blue draw after it is held too.
        w.surface.BeginDrawing();
        w.surface.BeginDrawing();
        w.surface.DrawPicture(QPoint(0, 0), filled(QSize(5, 5), qRgb(255, 0, 0)));
        w.surface.EndDrawing();
        w.surface.DrawPicture(QPoint(20, 20), filled(QSize(5, 5), qRgb(0, 0, 255)));
        QVERIFY(w.requests.empty());
        w.surface.EndDrawing();
        // One request covers both 5 x 5 areas together, not one per picture.
        QCOMPARE(w.requests, std::vector<QRegion>{QRegion(0, 0, 5, 5) + QRegion(20, 20, 5, 5)});
    }

    // The rows vary whether the second draw passes the very same QImage or a deep copy with equal
    // pixels, and whether the scale is 1 or 2.
    void aPictureAlreadyShownDrawsNothing_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("sameImage");
        QTest::newRow("the same image") << 1 << true;
        QTest::newRow("an equal copy") << 1 << false;
        QTest::newRow("an equal copy at scale 2") << 2 << false;
    }

    void aPictureAlreadyShownDrawsNothing()
    {
        QFETCH(int, scale);
        QFETCH(bool, sameImage);
        Window w(scale);
        QImage picture = filled(QSize(6, 6), qRgb(255, 0, 0));
        picture.setPixel(5, 5, qRgb(0, 255, 0));
        w.surface.DrawPicture(QPoint(3, 3), picture);
        // Keeps only what the second draw asks for.
        w.requests.clear();
        const QImage again = sameImage ? picture : picture.copy();
        // QImage::copy gives a new cacheKey, so the copy rows test equal content rather than
        // shared image data.
        QVERIFY(sameImage == (again.cacheKey() == picture.cacheKey()));
        w.surface.DrawPicture(QPoint(3, 3), again);
        // Redrawing pixels already on the surface at the same place asks for no repaint.
        QVERIFY(w.requests.empty());
    }

    // Two ways the area under the picture can change: another picture drawn over (8, 8) to (12,
    // 12), or that square erased by a paint.
    void aPictureDrawnAgainDrawsWhenSomethingCoveredItMeanwhile_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::newRow("another picture over part of it") << false;
        QTest::newRow("part of it erased") << true;
    }

    void aPictureDrawnAgainDrawsWhenSomethingCoveredItMeanwhile()
    {
        QFETCH(bool, erase);
        Window w;
        const QImage picture = filled(QSize(10, 10), qRgb(255, 0, 0));
        w.surface.DrawPicture(QPoint(0, 0), picture);
        if (erase) {
            w.surface.Invalidate(QRect(8, 8, 5, 5), true);
            // The paint is what actually clears the square. Invalidate alone leaves the red
            // pixels.
            w.paint(QRect(0, 0, 40, 30));
        } else {
            w.surface.DrawPicture(QPoint(8, 8), filled(QSize(5, 5), qRgb(0, 0, 255)));
        }
        // Precondition: (9, 9), inside both the picture and the covering square, no longer shows
        // red.
        QVERIFY(w.at(9, 9) != qRgb(255, 0, 0));
        w.requests.clear();
        // The same QImage at the same place now draws again and asks for the picture's whole 10 x
        // 10 area, not just the covered corner.
        w.surface.DrawPicture(QPoint(0, 0), picture);
        QCOMPARE(w.at(9, 9), qRgb(255, 0, 0));
        QCOMPARE(w.requests, std::vector<QRegion>{QRegion(0, 0, 10, 10)});
    }

    void thePaintHandlerRunsOnlyForTheWindowsOwnInvalidAreas()
    {
        Window w;
        // Drawn outside paint handling: the paint that shows it needs no handler.
        w.surface.DrawPicture(QPoint(0, 0), filled(QSize(5, 5), qRgb(255, 0, 0)));
        // requests.back() is the 5 x 5 area just drawn, so painting it only shows pixels the
        // surface already holds.
        QVERIFY(!w.paint(w.requests.back()));
        // A paint of somewhere else (a control repainting itself) neither.
        QVERIFY(!w.paint(QRect(30, 20, 5, 5)));
        w.surface.Invalidate(QRect(10, 10, 2, 2), false);
        // The invalid 2 x 2 square at (10, 10) lies just outside this 10 x 10 region, which ends
        // at (9, 9).
        QVERIFY(!w.paint(QRect(0, 0, 10, 10)));
        // This region overlaps the square at (11, 11), so the handler runs. The repeat right after
        // finds nothing invalid.
        QVERIFY(w.paint(QRect(11, 11, 5, 5)));
        QVERIFY(!w.paint(QRect(11, 11, 5, 5)));
    }

    void drawingInsideAPaintAsksOnlyForWhatThatPaintDoesNotShow()
    {
        Window w;
        // Makes the next paint of this area need the handler, and the cleared requests leave only
        // what the draws inside it ask for.
        w.surface.Invalidate(QRect(0, 0, 20, 20), true);
        w.requests.clear();
        const bool ran = w.paint(QRect(0, 0, 20, 20), [&] {
            w.surface.DrawPicture(QPoint(2, 2), filled(QSize(5, 5), qRgb(255, 0, 0)));
            w.surface.DrawPicture(QPoint(18, 2), filled(QSize(5, 5), qRgb(0, 0, 255)));
        });
        QVERIFY(ran);
        // The red picture lies wholly inside the painted 20 x 20 region and asks for nothing. The
        // blue one spans x 18 to 22, and only columns 20 to 22 fall outside, hence the 3 x 5
        // request at (20, 2).
        QCOMPARE(w.requests, std::vector<QRegion>{QRegion(20, 2, 3, 5)});
        QCOMPARE(w.at(2, 2), qRgb(255, 0, 0));
        QCOMPARE(w.at(22, 6), qRgb(0, 0, 255));
    }

    // The surface keeps its pixels in tiles: pictures across tile edges, partly outside the
    // image, or in another format, and erasing across tiles, leave exactly what one plain image
    // drawn the same way holds, and Show hands exactly that over.
    void tilesHoldWhatOnePlainImageWould_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 1;
        QTest::newRow("scale 2") << 2;
        QTest::newRow("scale 3") << 3;
    }

    void tilesHoldWhatOnePlainImageWould()
    {
        QFETCH(int, scale);
        const QSize size(131, 97);
        std::vector<QRegion> requests;
        RetainedSurface surface([&](const QRegion& area) { requests.push_back(area); });
        surface.Fit(size, scale, kBackground);
        // The reference has the same device size, ratio and background, so QPainter on it works in
        // logical coordinates just like the surface.
        QImage plain(size * scale, QImage::Format_RGB32);
        plain.setDevicePixelRatio(scale);
        plain.fill(kBackground);

        QImage striped(23, 17, QImage::Format_RGB32);
        // Each pixel's colour depends on its x and y, so a picture shifted or cropped by even one
        // pixel changes the comparison.
        for (int y = 0; y < striped.height(); ++y)
            for (int x = 0; x < striped.width(); ++x)
                striped.setPixel(x, y, qRgb(10 * x, 12 * y, (x * y) % 256));
        QImage translucent(9, 9, QImage::Format_ARGB32);
        // Half-transparent blue has to be blended over what lies beneath, as QPainter does on the
        // plain image.
        translucent.fill(qRgba(0, 0, 255, 128));
        // Across a column edge, a row edge, both, past the right and the left edges, with alpha.
        const std::pair<QPoint, QImage> pictures[] = {
            {{0, 0}, striped},     {{40, 5}, striped},       {{40, 40}, striped},
            {{10, 45}, striped},   {{120, 90}, striped},     {{-5, 30}, striped},
            {{44, 20}, translucent}, {{60, 60}, filled(QSize(30, 30), qRgb(0, 128, 0))},
        };
        for (const auto& [at, picture] : pictures) {
            surface.DrawPicture(at, picture);
            // Mirrors the draw with a target rect of the picture's logical size, so at scale 2 or
            // 3 each picture pixel becomes a block, as on the surface.
            QPainter painter(&plain);
            painter.drawImage(QRect(at, picture.size()), picture);
        }
        // The erased rectangle (30, 35) to (99, 74) cuts through several pictures. The paint
        // resets it before the handler draws striped at (50, 50).
        surface.Invalidate(QRect(30, 35, 70, 40), true);
        surface.BeginPaint();
        QVERIFY(surface.HandlerNeeded(QRect(QPoint(0, 0), size)));
        surface.Erase(kBackground);
        surface.DrawPicture(QPoint(50, 50), striped);
        surface.HandlerDone();
        surface.EndPaint(QRect(QPoint(0, 0), size));
        {
            QPainter painter(&plain);
            painter.fillRect(QRect(30, 35, 70, 40), kBackground);
            painter.drawImage(QPoint(50, 50), striped);
        }
        // Image() gives the whole surface as one image, compared pixel for pixel with the
        // reference.
        QCOMPARE(surface.Image(), plain);

        // Shown straight into the screen's pixels, and through the painter (which a clip of the
        // painter's own asks for), over a window drawn at an offset in the screen.
        const QRegion region = QRegion(5, 5, 100, 30) + QRegion(47, 40, 60, 50) + QRegion(0, 90, 131, 7);
        const QPoint at(3, 2);
        // Five logical pixels larger each way so the (3, 2) offset fits. It stays black wherever
        // Show must not write.
        QImage expected((size + QSize(5, 5)) * scale, QImage::Format_RGB32);
        expected.setDevicePixelRatio(scale);
        expected.fill(qRgb(0, 0, 0));
        {
            QPainter painter(&expected);
            painter.translate(at);
            painter.setClipRegion(region);
            painter.drawImage(QPoint(0, 0), plain);
        }
        // Both paths must give the same pixels: no painter clip, and a painter clip covering the
        // whole surface.
        for (const bool clipped : {false, true}) {
            QImage screen(expected.size(), QImage::Format_RGB32);
            screen.setDevicePixelRatio(scale);
            screen.fill(qRgb(0, 0, 0));
            {
                QPainter painter(&screen);
                painter.translate(at);
                if (clipped)
                    painter.setClipRect(QRect(QPoint(0, 0), size));
                surface.Show(painter, region);
            }
            QVERIFY2(screen == expected, clipped ? "through the painter" : "straight");
        }

        // Straight, within the system clip a window's paint sets (device pixels): one that holds
        // every painted rectangle whole, and one that cuts through them.
        const auto device = [scale](const QRegion& logical) {
            // Scales each logical rect to device pixels, e.g. (0, 0, 2, 2) at scale 2 becomes (0,
            // 0, 4, 4), since the system clip takes device pixels.
            QRegion out;
            for (const QRect& r : logical)
                out += QRect(r.topLeft() * scale, r.size() * scale);
            return out;
        };
        // Show's region once shifted by at; its first rect now starts at (8, 7).
        const QRegion painted = region.translated(at);
        // The first clip adds only a square at the origin, outside every painted rect. The second
        // cuts the painted rects at x 60 and y 60.
        const QRegion clips[] = {painted + QRect(0, 0, 2, 2), QRegion(0, 0, 60, 60) + QRegion(90, 85, 41, 12)};
        for (const QRegion& clip : clips) {
            QImage want(expected.size(), QImage::Format_RGB32);
            want.setDevicePixelRatio(scale);
            want.fill(qRgb(0, 0, 0));
            {
                QPainter painter(&want);
                // The expected pixels are the painted region narrowed to the clip.
                painter.setClipRegion(painted & clip);
                painter.drawImage(at, plain);
            }
            QImage screen(expected.size(), QImage::Format_RGB32);
            screen.setDevicePixelRatio(scale);
            screen.fill(qRgb(0, 0, 0));
            // Set on the paint engine before the QPainter begins, in device pixels, hence the
            // device conversion.
            screen.paintEngine()->setSystemClip(device(clip));
            {
                QPainter painter(&screen);
                painter.translate(at);
                surface.Show(painter, region);
            }
            QVERIFY2(screen == want, clip == clips[0] ? "within a clip holding it whole" : "within a clip cutting it");
        }
    }

    void showCopiesOnlyThePaintedRegion()
    {
        Window w(2);
        w.surface.DrawPicture(QPoint(0, 0), filled(QSize(10, 10), qRgb(255, 0, 0)));
        QImage screen(80, 60, QImage::Format_RGB32);
        screen.setDevicePixelRatio(2);
        screen.fill(qRgb(0, 0, 0));
        {
            QPainter painter(&screen);
            w.surface.Show(painter, QRegion(2, 2, 3, 3));
        }
        // Logical (2, 2, 3, 3) at scale 2 is device pixels 4 to 9 each way. Those turn red, while
        // 3 and 10, just outside, stay black.
        QCOMPARE(screen.pixel(4, 4), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(9, 9), qRgb(255, 0, 0));
        QCOMPARE(screen.pixel(3, 3), qRgb(0, 0, 0));
        QCOMPARE(screen.pixel(10, 10), qRgb(0, 0, 0));
    }
};

QTEST_MAIN(RetainedSurfaceTest)
#include "retainedsurface_test.moc"

// The window's pictures on a screen of device pixel ratio 2 or 3 (the test runs under
// QT_SCALE_FACTOR): each comes in the screen's own pixels, not as the 1× picture enlarged.
#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "frame/SearchBar.h"
#include "frame/SplashWindow.h"
#include "res/Artwork.h"

using namespace nemra;

namespace {

QImage Argb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether every scale × scale block is one colour, as a nearest-neighbour enlargement leaves it.
bool IsBlockEnlarged(const QImage& image, int scale) {
    for (int y = 0; y + scale <= image.height(); y += scale)
        for (int x = 0; x + scale <= image.width(); x += scale)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return false;
    return true;
}

// The largest difference in one channel between two pictures of the same size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

bool HasOpaqueWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgba(255, 255, 255, 255))
                return true;
    return false;
}

}  // namespace

class SharpPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_scale = qRound(qApp->devicePixelRatio());
        QVERIFY2(m_scale == 2 || m_scale == 3, "run with QT_SCALE_FACTOR=2 or 3");
    }

    void picture_data() {
        QTest::addColumn<QImage>("shown");    // as the window gets it at the screen's ratio
        QTest::addColumn<QImage>("single");   // the same picture at 1×
        QTest::addColumn<QSize>("logical");   // its size in logical pixels
        QTest::addColumn<bool>("stripCell");  // white-transparent at 1×

        const qreal dpr = qApp->devicePixelRatio();
        const std::vector<QIcon> strip = ImageStripIcons();
        QCOMPARE(strip.size(), std::size_t(9));
        // Cell 0 is the strip's empty cell.
        for (std::size_t cell = 1; cell < strip.size(); ++cell)
            QTest::addRow("strip cell %zu", cell)
                << Argb(strip[cell].pixmap(QSize(16, 16), dpr))
                << Argb(strip[cell].pixmap(QSize(16, 16), 1.0)) << QSize(16, 16) << true;

        // The search bar's buttons as the bar sets them up.
        QAction search, next, combine;
        SearchBar bar(&search, &next, &combine);
        for (QPushButton* button : {bar.SearchButton(), bar.NextButton(), bar.CombineButton()})
            QTest::newRow(qPrintable(button->objectName()))
                << Argb(button->icon().pixmap(button->iconSize(), button->devicePixelRatioF()))
                << Argb(button->icon().pixmap(button->iconSize(), 1.0)) << button->iconSize()
                << false;

        // The splash as it paints itself, the built-in picture (no bitmap beside "prog").
        SplashWindow splash([] { return false; }, 60000);
        QVERIFY(splash.ShowSplash(QStringLiteral("/nonexistent/prog")));
        QTest::newRow("splash") << Argb(splash.grab()) << Argb(LoadPicture(Picture::Splash))
                                << splash.size() << false;
        QCOMPARE(splash.size(), QSize(400, 300));
        splash.Dismiss();

        for (int size : {16, 32, 48})
            QTest::addRow("program icon %d", size)
                << Argb(ProgramIcon().pixmap(QSize(size, size), dpr))
                << Argb(ProgramIcon().pixmap(QSize(size, size), 1.0)) << QSize(size, size) << false;
    }

    void picture() {
        QFETCH(QImage, shown);
        QFETCH(QImage, single);
        QFETCH(QSize, logical);
        QFETCH(bool, stripCell);

        QCOMPARE(shown.size(), logical * m_scale);
        QCOMPARE(single.size(), logical);
        QVERIFY2(!IsBlockEnlarged(shown, m_scale), "the 1× picture enlarged pixel by pixel");
        // A smooth enlargement of the 1× picture blurs every edge; a picture drawn at this
        // scale has edges far sharper somewhere.
        const QImage blurred =
            single.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(LargestDifference(shown, blurred) > 64, "the 1× picture enlarged smoothly");
        if (stripCell) {
            QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
            QVERIFY2(!HasOpaqueWhite(shown), "the strip's white background shows");
        }
    }

private:
    int m_scale = 1;
};

QTEST_MAIN(SharpPicturesTest)
#include "SharpPicturesTest.moc"

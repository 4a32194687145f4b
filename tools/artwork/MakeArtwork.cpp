// Draws the program's pictures (image strip, button pictures, splash picture, icon) as PNG
// files into the directory given on the command line. Run at build time. Every picture but the
// icon comes at 1×, 2× and 3× from the same drawing code; the larger ones carry Qt's "@2x" and
// "@3x" names, so a screen with a device pixel ratio above 1 gets real pixels, not doubled ones.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

const QColor kOutline(0, 0, 0);
const QColor kPaper(250, 250, 250);  // not pure white: white is the strip's transparent colour
const QColor kFolderBack(214, 160, 32);
const QColor kFolderFront(255, 214, 96);
const QColor kLine(120, 120, 120);
const QColor kRed(210, 16, 16);
const QColor kBlue(16, 48, 200);

// Shapes drawn for whole pixels. At 1× Qt's aliased rasterizer puts a one-pixel line at x on
// pixel x; at a larger scale the same cover comes from an antialiased line through the pixel's
// centre, so each shape keeps its place against the filled rectangles and its slanted edges
// come out smooth instead of as stairs.
class PixelGrid {
public:
    explicit PixelGrid(QPainter& p) : m_p(p) {
        m_p.save();
        const bool scaled = m_p.deviceTransform().m11() > 1;
        m_p.setRenderHint(QPainter::Antialiasing, scaled);
        if (scaled)
            m_p.translate(0.5, 0.5);
    }
    ~PixelGrid() { m_p.restore(); }
    PixelGrid(const PixelGrid&) = delete;
    PixelGrid& operator=(const PixelGrid&) = delete;

private:
    QPainter& m_p;
};

// A page with a folded top-right corner, 11 × 15 pixels at (x, 0).
void DrawPage(QPainter& p, int x) {
    const PixelGrid grid(p);
    const QPolygon page({{x + 2, 0}, {x + 10, 0}, {x + 13, 3}, {x + 13, 15}, {x + 2, 15}});
    p.setPen(kOutline);
    p.setBrush(kPaper);
    p.drawPolygon(page);
    p.drawPolyline(QPolygon({{x + 10, 0}, {x + 10, 3}, {x + 13, 3}}));
}

void DrawTextLines(QPainter& p, int x, int from, int to) {
    const PixelGrid grid(p);
    p.setPen(kLine);
    for (int y = from; y <= to; y += 2)
        p.drawLine(x + 4, y, x + (y % 4 == 1 ? 9 : 11), y);
}

void DrawOpenFolder(QPainter& p, int x) {
    const PixelGrid grid(p);
    p.setPen(kOutline);
    p.setBrush(kFolderBack);
    p.drawPolygon(
        QPolygon({{x + 0, 3}, {x + 5, 3}, {x + 6, 4}, {x + 13, 4}, {x + 13, 12}, {x + 0, 12}}));
    p.setBrush(kFolderFront);
    p.drawPolygon(QPolygon({{x + 3, 7}, {x + 15, 7}, {x + 12, 12}, {x + 0, 12}}));
}

void DrawClosedFolder(QPainter& p, int x) {
    const PixelGrid grid(p);
    p.setPen(kOutline);
    p.setBrush(kFolderBack);
    p.drawPolygon(QPolygon({{x + 1, 3}, {x + 6, 3}, {x + 7, 5}, {x + 1, 5}}));
    p.setBrush(kFolderFront);
    p.drawRect(x + 1, 5, 13, 8);
    p.setPen(QColor(255, 240, 180));
    p.drawLine(x + 2, 6, x + 13, 6);
}

void DrawSealPage(QPainter& p, int x) {
    DrawPage(p, x);
    DrawTextLines(p, x, 3, 7);
    const PixelGrid grid(p);
    p.setPen(QColor(140, 0, 0));
    p.setBrush(kRed);
    p.drawEllipse(x + 6, 9, 5, 5);
    p.setPen(kRed);
    p.drawLine(x + 7, 14, x + 6, 15);
    p.drawLine(x + 10, 14, x + 11, 15);
}

void DrawWordPage(QPainter& p, int x) {
    DrawPage(p, x);
    const PixelGrid grid(p);
    p.setPen(QPen(kBlue, 1.6));
    p.drawPolyline(
        QPolygon({{x + 4, 5}, {x + 5, 12}, {x + 7, 7}, {x + 8, 7}, {x + 10, 12}, {x + 11, 5}}));
    p.drawPolyline(QPolygon({{x + 5, 5}, {x + 6, 11}}));
    p.drawPolyline(QPolygon({{x + 10, 5}, {x + 9, 11}}));
}

void DrawOpenBook(QPainter& p, int x) {
    const PixelGrid grid(p);
    p.setPen(kOutline);
    p.setBrush(QColor(150, 60, 20));
    p.drawPolygon(QPolygon({{x + 0, 5},
                            {x + 7, 6},
                            {x + 8, 6},
                            {x + 15, 5},
                            {x + 15, 13},
                            {x + 8, 14},
                            {x + 7, 14},
                            {x + 0, 13}}));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygon({{x + 1, 3}, {x + 7, 4}, {x + 7, 13}, {x + 1, 12}}));
    p.drawPolygon(QPolygon({{x + 8, 4}, {x + 14, 3}, {x + 14, 12}, {x + 8, 13}}));
    p.setPen(kLine);
    for (int y = 6; y <= 10; y += 2) {
        p.drawLine(x + 2, y - 1, x + 6, y);
        p.drawLine(x + 9, y, x + 13, y - 1);
    }
}

void DrawTextPage(QPainter& p, int x) {
    DrawPage(p, x);
    DrawTextLines(p, x, 3, 13);
}

void DrawQuestionMark(QPainter& p, int x) {
    if (p.deviceTransform().m11() > 1) {
        // With pixels to spare the same hook, stem and dot are drawn as curves.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath hook;
        const QRectF arc(x + 4, 2, 7, 7);
        hook.arcMoveTo(arc, 165);
        hook.arcTo(arc, 165, -202);
        hook.quadTo(x + 8, 8.5, x + 8, 10);
        hook.lineTo(x + 8, 11);
        QPen pen(kRed, 2.1);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(x + 8, 13), 1.2, 1.2);
        p.restore();
        return;
    }
    // The hook, the stem and the dot, pixel by pixel so it stays crisp at 16 × 16.
    const char* rows[] = {
        "....#####.......", "...#######......", "..###...###.....", "..##.....##.....",
        ".........##.....", "........###.....", ".......###......", "......###.......",
        "......##........", "......##........", "................", "......##........",
        "......##........", "................", "................", "................",
    };
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 16; ++i)
            if (rows[y][i] == '#')
                p.fillRect(x + i + 1, y + 1, 1, 1, kRed);
}

void DrawMissing(QPainter& p, int x) {
    QPen cross(kRed, 2.5);
    cross.setCapStyle(Qt::RoundCap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(cross);
    p.drawLine(QPointF(x + 2.5, 2.5), QPointF(x + 13.5, 13.5));
    p.drawLine(QPointF(x + 13.5, 2.5), QPointF(x + 2.5, 13.5));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // The exclamation mark stands on the cross with a rim of paper around it.
    p.fillRect(x + 6, 1, 4, 10, kPaper);
    p.fillRect(x + 6, 11, 4, 4, kPaper);
    p.fillRect(x + 7, 2, 2, 8, kBlue);
    p.fillRect(x + 7, 12, 2, 2, kBlue);
}

// The 1× strip keeps its white-as-transparent format; the larger ones have antialiased edges,
// which against white would leave a light rim once white is cut out, so they are drawn on a
// transparent background.
QImage ImageStrip(int scale) {
    QImage strip(9 * 16 * scale, 16 * scale,
                 scale == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    strip.fill(scale == 1 ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter p(&strip);
    p.scale(scale, scale);
    DrawOpenFolder(p, 16);
    DrawClosedFolder(p, 32);
    DrawSealPage(p, 48);
    DrawWordPage(p, 64);
    DrawOpenBook(p, 80);
    DrawTextPage(p, 96);
    DrawQuestionMark(p, 112);
    DrawMissing(p, 128);
    return strip;
}

// A transparent picture of w × h logical pixels at that scale.
QImage Transparent(int w, int h, int scale) {
    QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Next: an arrow down to the following line.
QImage NextPicture(int scale) {
    QImage image = Transparent(14, 14, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLine, 1));
    for (int y : {2, 5, 11})
        p.drawLine(1, y, 7, y);
    QPainterPath arrow;
    arrow.moveTo(10, 1);
    arrow.lineTo(10, 8);
    p.setPen(QPen(kBlue, 2));
    p.drawPath(arrow);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{6.5, 8}, {13.5, 8}, {10, 13}}));
    return image;
}

// Search: a magnifying glass.
QImage SearchPicture(int scale) {
    QImage image = Transparent(17, 16, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glass(QPointF(6, 5), 6);
    glass.setColorAt(0, QColor(235, 245, 255));
    glass.setColorAt(1, QColor(150, 190, 235));
    p.setBrush(glass);
    p.setPen(QPen(QColor(40, 40, 60), 1.6));
    p.drawEllipse(QPointF(7, 6.5), 5, 5);
    QPen handle(QColor(120, 70, 20), 3);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(10.8, 10.3), QPointF(15, 14.5));
    return image;
}

// Combine: a list row pointing at its folder in the tree.
QImage CombinePicture(int scale) {
    QImage image = Transparent(14, 14, scale);
    QPainter p(&image);
    p.scale(scale, scale);
    {
        const PixelGrid grid(p);
        p.setPen(kOutline);
        p.setBrush(kFolderFront);
        p.drawRect(0, 1, 6, 4);
        p.setPen(kLine);
        p.drawLine(2, 6, 2, 11);
        p.drawLine(2, 11, 5, 11);
        p.setPen(kOutline);
        p.setBrush(kPaper);
        p.drawRect(6, 9, 7, 4);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRed, 1.5));
    p.drawLine(QPointF(9.5, 8), QPointF(9.5, 3));
    p.drawLine(QPointF(9.5, 3), QPointF(7.5, 3));
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({{8.5, 0.5}, {8.5, 5.5}, {5.5, 3}}));
    return image;
}

// The program's emblem: a closed book with a magnifying glass, at any size.
void DrawEmblem(QPainter& p, double size) {
    p.setRenderHint(QPainter::Antialiasing);
    const double u = size / 32.0;
    QLinearGradient cover(0, 0, size, size);
    cover.setColorAt(0, QColor(40, 90, 170));
    cover.setColorAt(1, QColor(20, 50, 110));
    p.setPen(QPen(QColor(10, 25, 60), 1.2 * u));
    p.setBrush(QColor(245, 240, 225));
    p.drawRoundedRect(QRectF(6 * u, 4 * u, 20 * u, 25 * u), 1.5 * u, 1.5 * u);
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(4 * u, 2 * u, 20 * u, 25 * u), 1.5 * u, 1.5 * u);
    p.setPen(QPen(QColor(240, 200, 80), 1.4 * u));
    p.drawLine(QPointF(8 * u, 8 * u), QPointF(20 * u, 8 * u));
    p.drawLine(QPointF(8 * u, 11 * u), QPointF(17 * u, 11 * u));
    QRadialGradient glass(QPointF(19 * u, 19 * u), 7 * u);
    glass.setColorAt(0, QColor(255, 255, 255, 230));
    glass.setColorAt(1, QColor(170, 210, 250, 200));
    p.setBrush(glass);
    p.setPen(QPen(QColor(30, 30, 30), 2 * u));
    p.drawEllipse(QPointF(20 * u, 19 * u), 6 * u, 6 * u);
    QPen handle(QColor(110, 60, 20), 3.5 * u);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(24.5 * u, 23.5 * u), QPointF(29.5 * u, 28.5 * u));
}

QImage Icon(int size) {
    QImage image = Transparent(size, size, 1);
    QPainter p(&image);
    DrawEmblem(p, size);
    return image;
}

QImage SplashPicture(int scale) {
    QImage image(400 * scale, 300 * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(22, 48, 96));
    sky.setColorAt(1, QColor(10, 90, 120));
    p.fillRect(QRect(0, 0, 400, 300), sky);

    // A row of document spines along the bottom, like a shelf of codes and standards.
    const QColor spines[] = {QColor(170, 60, 40),   QColor(210, 170, 60), QColor(60, 120, 80),
                             QColor(200, 200, 190), QColor(90, 70, 140),  QColor(180, 90, 40)};
    int x = 24;
    for (int i = 0; x < 376; ++i) {
        const int w = 14 + (i * 7) % 11;
        const int h = 70 + (i * 13) % 30;
        p.setPen(QPen(QColor(0, 0, 0, 120), 1));
        p.setBrush(spines[i % 6]);
        p.drawRect(QRectF(x, 270 - h, w, h));
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.drawLine(QPointF(x + 3, 270 - h + 10), QPointF(x + w - 3, 270 - h + 10));
        x += w + 2;
    }
    p.fillRect(QRectF(16, 270, 368, 6), QColor(90, 60, 30));

    p.save();
    p.translate(28, 28);
    DrawEmblem(p, 96);
    p.restore();

    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(140, 36, 250, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Сметрис"));
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(14);
    p.setFont(text);
    p.setPen(QColor(220, 230, 240));
    p.drawText(QRectF(142, 92, 250, 44), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Библиотека нормативных документов в строительстве"));
    p.setPen(QColor(240, 200, 80));
    p.drawText(QRectF(142, 140, 250, 20), Qt::AlignLeft, QStringLiteral("Версия 1.08"));
    return image;
}

// bitmap130.png at 1×, bitmap130@2x.png at 2×: the names Qt looks for.
QString PictureName(int number, int scale) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    return QStringLiteral("bitmap%1%2.png").arg(number).arg(suffix);
}

bool Save(const QImage& image, const QString& dir, const QString& name) {
    const QString path = dir + QLatin1Char('/') + name;
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeArtwork OUTPUT-DIRECTORY\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    bool ok = true;
    for (int scale : {1, 2, 3})
        ok = ok && Save(ImageStrip(scale), dir, PictureName(130, scale)) &&
             Save(NextPicture(scale), dir, PictureName(132, scale)) &&
             Save(SplashPicture(scale), dir, PictureName(135, scale)) &&
             Save(SearchPicture(scale), dir, PictureName(137, scale)) &&
             Save(CombinePicture(scale), dir, PictureName(140, scale));
    // The icon is drawn at every size the desktop's icon themes and a window's title ask for.
    for (int size : {16, 32, 48, 64, 128, 256, 512})
        ok = ok && Save(Icon(size), dir, QStringLiteral("nemra-%1.png").arg(size));
    return ok ? 0 : 1;
}

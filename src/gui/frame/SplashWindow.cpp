#include "frame/SplashWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "present/Titles.h"
#include "res/Artwork.h"

namespace nemra {

SplashWindow::SplashWindow(std::function<bool()> hasMainWindow, int period)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_hasMainWindow(std::move(hasMainWindow)),
      m_period(period) {
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QString::fromStdString(ProgramName()).simplified());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
}

SplashWindow::~SplashWindow() = default;

QString SplashWindow::PicturePath(const QString& executablePath) {
    const QFileInfo info(executablePath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot + 1) : name + QLatin1Char('.');
    return info.path() + QLatin1Char('/') + base + QStringLiteral("bmp");
}

bool SplashWindow::ShowSplash() {
    return ShowSplash(QCoreApplication::applicationFilePath());
}

bool SplashWindow::ShowSplash(const QString& executablePath) {
    // A file that is not a readable bitmap counts as absent.
    if (!m_bitmap.load(PicturePath(executablePath), "BMP"))
        m_bitmap = LoadPicture(Picture::Splash, devicePixelRatioF());
    if (m_bitmap.isNull())
        return false;

    // The built-in picture comes in the screen's pixels, so its size on screen is its logical
    // one; a bitmap beside the executable has ratio 1 and is shown at its pixel size.
    const QSize size = m_bitmap.deviceIndependentSize().toSize();
    const int w = size.width();
    const int h = size.height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, w, h);
    setGeometry(area.x() + area.width() / 2 - w / 2, area.y() + area.height() / 2 - h / 2, w, h);
    setFixedSize(w, h);
    show();
    raise();
    repaint();
    m_timer.start(m_period, this);
    return true;
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::lightGray);
    // A ratio between the picture's scales shrinks the larger picture, smoothly. Only then:
    // Qt smooths a large picture on worker threads, which a system granting none never runs.
    if (!qFuzzyCompare(m_bitmap.devicePixelRatio(), devicePixelRatioF()))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, m_bitmap);
}

void SplashWindow::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Destroy();
}

void SplashWindow::keyReleaseEvent(QKeyEvent* event) {
    QWidget::keyReleaseEvent(event);
    Destroy();
}

void SplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_hasMainWindow && m_hasMainWindow())
        Destroy();
}

void SplashWindow::Dismiss() {
    Destroy();
}

void SplashWindow::Destroy() {
    if (!m_timer.isActive() && !isVisible())
        return;
    m_timer.stop();
    hide();
    m_bitmap = QPixmap();
    emit Closed();
}

}  // namespace nemra

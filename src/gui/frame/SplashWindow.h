#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>
#include <functional>

namespace nemra {

// The picture in the middle of the screen while the program starts: a bitmap beside the
// executable, or the built-in one. It closes on a click, on a key released, or at the first
// timer tick at which the program has a main window.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // `hasMainWindow` is asked at every tick; `period` is the tick in milliseconds.
    explicit SplashWindow(std::function<bool()> hasMainWindow, int period = 10000);
    ~SplashWindow() override;

    // Shows the picture for the running executable; false when no picture could be loaded.
    bool ShowSplash();
    // The same for another executable path.
    bool ShowSplash(const QString& executablePath);

    // The picture beside an executable: its extension replaced by "bmp", or "bmp" appended
    // when its name has none.
    static QString PicturePath(const QString& executablePath);

    const QPixmap& Picture() const { return m_bitmap; }

    // Closes it now, as a click does.
    void Dismiss();

signals:
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Destroy();

    std::function<bool()> m_hasMainWindow;
    int m_period;
    QPixmap m_bitmap;
    QBasicTimer m_timer;
};

}  // namespace nemra

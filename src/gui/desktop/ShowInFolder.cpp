#include "desktop/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "desktop/WindowAhead.h"

namespace nemra {

namespace {

// The file manager's own answer, within a short wait: a desktop without one answers at once
// that the name has no owner.
bool AskFileManager(const QString& nativePath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A URI as the interface wants it: blanks and letters beyond ASCII percent-encoded, not
    // the readable form QUrl gives by default.
    call << QStringList{QUrl::fromLocalFile(nativePath).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

ShowInFolder::Shower& ShowInFolder::CurrentShower() {
    static Shower shower;
    return shower;
}

void ShowInFolder::SetShower(Shower shower) {
    CurrentShower() = std::move(shower);
}

bool ShowInFolder::Show(const QString& nativePath) {
    WindowAhead::Coming();
    if (CurrentShower())
        return CurrentShower()(nativePath);
    if (AskFileManager(nativePath))
        return true;
    const QFileInfo info(nativePath);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? nativePath : info.path()));
}

}  // namespace nemra

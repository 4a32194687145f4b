/*
 * Finds the manual's page and hands it to the desktop. Open asks Path, which prefers the path
 * stored by SetPath and otherwise derives one from the executable's directory, then turns a
 * ShellOpen problem into a message.
 */
#include "desktop/ManualOpen.h"

#include <QCoreApplication>

#include "desktop/ShellOpen.h"
#include "present/UserManual.h"

namespace nemra {

QString& ManualOpen::PathSet() {
    static QString path;
    return path;
}

void ManualOpen::SetPath(const QString& nativePath) {
    PathSet() = nativePath;
}

QString ManualOpen::Path() {
    if (!PathSet().isEmpty())
        return PathSet();
    return QString::fromStdString(
        UserManualPath(QCoreApplication::applicationDirPath().toStdString()));
}

std::optional<Message> ManualOpen::Open() {
    const QString path = Path();
    if (const std::optional<DocumentProblem> problem = ShellOpen::Open(path))
        return UserManualFailureMessage(path.toStdString(), *problem);
    return std::nullopt;
}

}  // namespace nemra

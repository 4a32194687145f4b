/*
 * Routes a path to one process-wide opener, built on first use, or, while that is empty, to the
 * desktop as a file URL.
 */
#include "framework/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace nemra {

ShellOpen::Opener& ShellOpen::CurrentOpener() {
    static Opener opener;
    return opener;
}

void ShellOpen::SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

void ShellOpen::Open(const QString& nativePath) {
    if (CurrentOpener()) {
        CurrentOpener()(nativePath);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(nativePath));
}

}  // namespace nemra

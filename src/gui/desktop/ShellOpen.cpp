#include "desktop/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "desktop/WindowAhead.h"

#ifdef NEMRA_HAVE_GIO
// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#endif

namespace nemra {

namespace {

#ifdef NEMRA_HAVE_GIO
// Whether the desktop's file associations (the shared MIME database and the desktop entries
// of the installed programs) give a program for the file's type. A type that cannot be told
// is given the benefit of the doubt.
bool HasApplication(const QString& nativePath) {
    GFile* file = g_file_new_for_path(QFile::encodeName(nativePath).constData());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    bool found = true;
    if (const char* type = info ? g_file_info_get_content_type(info) : nullptr) {
        GAppInfo* application = g_app_info_get_default_for_type(type, FALSE);
        found = application != nullptr;
        if (application)
            g_object_unref(application);
    }
    if (info)
        g_object_unref(info);
    g_object_unref(file);
    return found;
}
#else
bool HasApplication(const QString&) {
    return true;
}
#endif

}  // namespace

ShellOpen::Opener& ShellOpen::CurrentOpener() {
    static Opener opener;
    return opener;
}

void ShellOpen::SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

std::optional<DocumentProblem> ShellOpen::Open(const QString& nativePath) {
    if (!QFileInfo(nativePath).isFile())
        return DocumentProblem::NotOnDisc;
    WindowAhead::Coming();
    if (CurrentOpener())
        return CurrentOpener()(nativePath);
    if (!HasApplication(nativePath))
        return DocumentProblem::NoApplication;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(nativePath)))
        return DocumentProblem::ViewerNotStarted;
    return std::nullopt;
}

}  // namespace nemra

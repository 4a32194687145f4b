#include "app/NemraApplication.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "desktop/AppFileDialog.h"
#include "desktop/WindowAhead.h"
#include "document/CatalogDocument.h"

namespace nemra {

NemraApplication::NemraApplication(int splashPeriod, QObject* parent)
    : QObject(parent),
      m_splash([this] { return !m_window.isNull() && m_window->isVisible(); }, splashPeriod) {}

NemraApplication::~NemraApplication() {
    WindowAhead::SetWatcher(nullptr);
    delete m_window.data();
    if (auto settings = OpenSettings())
        m_recentFiles.Save(*settings);
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

void NemraApplication::LoadQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        m_qtTranslator = std::move(translator);
}

std::unique_ptr<QSettings> NemraApplication::OpenSettings() const {
    // ~/.config/nemra/nemra.conf, where a user looks for a program's settings.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("nemra"), QStringLiteral("nemra"));
}

bool NemraApplication::Start(const QStringList& arguments) {
    LoadQtTranslation();
    m_splash.ShowSplash();
    // The splash stays on top: a question or another program's window would lie under it, so
    // it gives way to the first one. Over the main window alone it keeps its time.
    WindowAhead::SetWatcher([this] { m_splash.Dismiss(); });

    if (auto settings = OpenSettings())
        m_recentFiles.Load(*settings);

    m_document = std::make_unique<CatalogDocument>();
    connect(m_document.get(), &CatalogDocument::PathUsed, this, [this](const QString& path) {
        m_recentFiles.Add(path);
        if (m_window)
            m_window->ShowRecentCatalogs(m_recentFiles.Entries());
    });

    m_commandLine = CommandLine::Parse(arguments);
    m_document->SetLibraryOption(m_commandLine.libraryDir);

    auto* window = new MainWindow(m_document.get());
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_window = window;
    // Opening the catalog fills both panes, so they are not filled a second time here.
    if (!OpenFirstCatalog()) {
        delete window;
        return false;
    }
    // The first run comes up maximised; later runs as the window was left.
    auto settings = OpenSettings();
    window->RestoreSearchHistory(*settings);
    if (window->RestoreLayout(*settings))
        window->show();
    else
        window->showMaximized();
    connect(window, &MainWindow::Closing, this, [this, window] {
        if (auto store = OpenSettings()) {
            window->SaveLayout(*store);
            window->SaveSearchHistory(*store);
        }
    });
    window->FocusFolderTree();

    window->ShowRecentCatalogs(m_recentFiles.Entries());
    window->SetEditMode(m_commandLine.editMode);
    window->update();
    return true;
}

bool NemraApplication::OpenFirstCatalog() {
    // A catalog that cannot be opened has been reported; the user may pick another.
    QString caption = tr("Выберите каталог");
    if (!m_commandLine.catalogPath.isEmpty()) {
        if (m_window->OpenCatalog(m_commandLine.catalogPath))
            return true;
    } else {
        const QString defaultPath = CatalogDocument::DefaultCatalogPath();
        if (QFileInfo::exists(defaultPath)) {
            if (m_window->OpenCatalog(defaultPath))
                return true;
        } else {
            // Started from a desktop menu, the working directory is seldom the library's.
            caption = tr("Выберите каталог (%1 не найден)").arg(defaultPath);
        }
    }
    for (;;) {
        const QString path = AppFileDialog::GetOpenFileName(nullptr, CatalogDocument::FileFilter(),
                                                            QString(), caption);
        if (path.isEmpty())
            return false;
        if (m_window->OpenCatalog(path))
            return true;
    }
}

bool NemraApplication::OpenDocumentFile(const QString& path) {
    return m_window->ReplaceCatalog(path);
}

}  // namespace nemra

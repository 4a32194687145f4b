#include "app/NemraApplication.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "app/AboutDialog.h"
#include "desktop/AppFileDialog.h"
#include "desktop/CommandIds.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "res/StringTable.h"
#include "tree/FolderTreeView.h"

namespace nemra {

NemraApplication::NemraApplication(int splashPeriod, QObject* parent)
    : QObject(parent),
      m_splash([this] { return !m_frame.isNull() && m_frame->isVisible(); }, splashPeriod) {
    AddCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    AddCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    // No menu item or key sends it; the command table keeps it as the framework has it.
    AddCommand(ID_FILE_NEW, [this] {
        if (m_document->SaveModified())
            m_document->OnNewDocument();
    });
    AddCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

NemraApplication::~NemraApplication() {
    delete m_frame.data();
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

QString NemraApplication::ApplicationName() {
    return LoadResString(AFX_IDS_APP_TITLE);
}

std::unique_ptr<QSettings> NemraApplication::OpenSettings() const {
    return std::make_unique<QSettings>(QStringLiteral("Tirmo"), ApplicationName());
}

bool NemraApplication::InitInstance(const QStringList& arguments) {
    LoadQtTranslation();
    m_splash.ShowSplash();

    if (auto settings = OpenSettings())
        m_recentFiles.Load(*settings);

    m_document = std::make_unique<CatalogDocument>();
    connect(m_document.get(), &Document::PathUsed, this,
            [this](const QString& path) { m_recentFiles.Add(path); });

    m_commandLine.ParseCommandLine(arguments);
    m_document->SetLibraryOption(m_commandLine.libraryDir);

    if (m_commandLine.runEmbedded || m_commandLine.runAutomated) {
        // No object server stands behind these switches here: the run ends with the splash.
        connect(&m_splash, &SplashWindow::Closed, qApp, &QCoreApplication::quit,
                Qt::QueuedConnection);
        if (m_splash.isHidden())
            return false;
        return true;
    }

    auto* frame = new MainWindow(m_document.get(), this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    m_frame = frame;
    // Opening the catalog fills both panes (the document updates its views), so they are not
    // filled a second time here.
    if (!OpenFirstCatalog()) {
        delete frame;
        return false;
    }
    // The first run comes up maximised; later runs as the window was left.
    auto settings = OpenSettings();
    if (frame->RestoreLayout(*settings))
        frame->show();
    else
        frame->showMaximized();
    connect(frame, &MainWindow::Closing, this, [this, frame] {
        if (auto store = OpenSettings())
            frame->SaveLayout(*store);
    });
    frame->FolderTree()->setFocus(Qt::OtherFocusReason);

    frame->SetEditMode(m_commandLine.editMode);
    frame->update();
    return true;
}

bool NemraApplication::OpenFirstCatalog() {
    if (!m_commandLine.catalogPath.isEmpty())
        return m_document->OnOpenDocument(m_commandLine.catalogPath);
    const QString defaultPath = CatalogDocument::DefaultCatalogPath();
    if (QFileInfo::exists(defaultPath))
        return m_document->OnNewDocument();
    // Started from a desktop menu, the working directory is seldom the library's.
    const QString caption = QStringLiteral("Выберите каталог (%1 не найден)").arg(defaultPath);
    for (;;) {
        const QString path =
            AppFileDialog::GetOpenFileName(nullptr, m_document->FileFilter(), QString(), caption);
        if (path.isEmpty())
            return false;
        // A file that cannot be opened has been reported; the user may pick another.
        if (m_document->OnOpenDocument(path))
            return true;
    }
}

bool NemraApplication::OpenDocumentFile(const QString& path) {
    if (!m_document->SaveModified())
        return false;
    return m_document->OnOpenDocument(path);
}

void NemraApplication::OnAppAbout() {
    AboutDialog dialog(m_frame);
    dialog.exec();
}

void NemraApplication::OnFileOpen() {
    const QString path =
        AppFileDialog::GetOpenFileName(m_frame, m_document->FileFilter(), QString());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void NemraApplication::OnAppExit() {
    if (m_frame)
        m_frame->close();
}

}  // namespace nemra

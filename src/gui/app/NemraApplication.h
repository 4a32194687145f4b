#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/CommandLineInfo.h"
#include "desktop/CommandTarget.h"
#include "desktop/RecentFileList.h"
#include "frame/MainWindow.h"
#include "frame/SplashWindow.h"

class QSettings;
class QTranslator;

namespace nemra {

class CatalogDocument;

// The application: start-up, the one document and its frame, the settings store with the
// recent-file list, and the commands about, open and exit.
class NemraApplication : public QObject, public CommandTarget {
    Q_OBJECT
public:
    // `splashPeriod`: the splash screen's tick in milliseconds.
    explicit NemraApplication(int splashPeriod = 10000, QObject* parent = nullptr);
    ~NemraApplication() override;

    // Runs start-up with the words after the program's name; false ends the program.
    bool InitInstance(const QStringList& arguments);

    MainWindow* MainFrame() const { return m_frame; }
    SplashWindow& Splash() { return m_splash; }
    CatalogDocument* Document() const { return m_document.get(); }
    const CommandLineInfo& CommandLine() const { return m_commandLine; }
    const RecentFileList& RecentFiles() const { return m_recentFiles; }

    // Opens a catalog into the one document, as the single-document template does: the
    // modified document is offered for saving first; a file that cannot be opened leaves the
    // open catalog as it was.
    bool OpenDocumentFile(const QString& path);

    void OnAppAbout();
    void OnFileOpen();
    void OnAppExit();

    static QString ApplicationName();

private:
    std::unique_ptr<QSettings> OpenSettings() const;
    // Qt's own Russian texts for its standard dialogs and buttons, when the system has them.
    void LoadQtTranslation();
    // The catalog named on the command line, else the default one; when the default catalog
    // is missing the user picks one in a file dialog (cancelling it ends the program).
    bool OpenFirstCatalog();

    SplashWindow m_splash;
    CommandLineInfo m_commandLine;
    RecentFileList m_recentFiles;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<CatalogDocument> m_document;
    QPointer<MainWindow> m_frame;
};

}  // namespace nemra

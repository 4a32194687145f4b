#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/CommandLine.h"
#include "desktop/RecentFileList.h"
#include "frame/MainWindow.h"
#include "frame/SplashWindow.h"

class QSettings;
class QTranslator;

namespace nemra {

class CatalogDocument;

// The application: start-up, the one document and its window, the settings store with the
// recent-file list.
class NemraApplication : public QObject {
    Q_OBJECT
public:
    // `splashPeriod`: the splash screen's tick in milliseconds.
    explicit NemraApplication(int splashPeriod = 10000, QObject* parent = nullptr);
    ~NemraApplication() override;

    // Starts the program with the words after its name; false ends it.
    bool Start(const QStringList& arguments);

    MainWindow* Window() const { return m_window; }
    SplashWindow& Splash() { return m_splash; }
    CatalogDocument* Document() const { return m_document.get(); }
    const CommandLine& GetCommandLine() const { return m_commandLine; }
    const RecentFileList& RecentFiles() const { return m_recentFiles; }

    // Opens a catalog in place of the open one: a modified catalog is offered for saving
    // first; a file that cannot be opened leaves the open catalog as it was.
    bool OpenDocumentFile(const QString& path);

private:
    std::unique_ptr<QSettings> OpenSettings() const;
    // Qt's own Russian texts for its standard dialogs and buttons, when the system has them.
    void LoadQtTranslation();
    // The catalog named on the command line, else the default one; when that is missing or
    // refused the user picks one in a file dialog (cancelling it ends the program).
    bool OpenFirstCatalog();

    SplashWindow m_splash;
    CommandLine m_commandLine;
    RecentFileList m_recentFiles;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<CatalogDocument> m_document;
    QPointer<MainWindow> m_window;
};

}  // namespace nemra

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/NemraApplication.h"
#include "catalog/Catalog.h"
#include "desktop/AppFileDialog.h"
#include "desktop/AppMessageBox.h"
#include "desktop/ShellOpen.h"
#include "desktop/ShowInFolder.h"

class QAction;
class QTreeWidgetItem;

namespace nemra {

class FolderTreeView;
class MainWindow;
class FileListView;

// Code page 1251 from UTF-8 source text.
std::string W(const char* utf8);

// The child widget of that object name; a test without it cannot go on.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Points the settings store at a directory of this test run's own, so runs side by side do not
// see each other's window layout or recent files; each fixture then starts from no settings.
// Call once, before the first start.
void UsePrivateSettings();
// The settings file in that directory, where a user finds it ($XDG_CONFIG_HOME/nemra/
// nemra.conf); empty before UsePrivateSettings.
QString PrivateSettingsFile();

// Types `text` into the widget key by key, as a user would (any letters, Cyrillic included).
void TypeText(QWidget* widget, const QString& text);

// A library directory of its own, the seams answered (message boxes, file dialogs, the
// shell's "open"), and the program started on it.
class GuiFixture {
public:
    GuiFixture();
    ~GuiFixture();

    const QString& Dir() const { return m_dirPath; }
    QString Path(const QString& relative) const { return m_dirPath + QLatin1Char('/') + relative; }
    // Saves the catalog into the library directory; returns its path.
    QString WriteCatalog(Catalog& catalog, const QString& name = QStringLiteral("test.nm"));
    void WriteFile(const QString& relative, const std::string& bytes);

    // Starts the program with -library= the fixture's directory and `arguments`.
    bool Start(const QStringList& arguments);
    // Starts it with `arguments` alone.
    bool StartWithoutLibrary(const QStringList& arguments);
    NemraApplication* App() const { return m_app.get(); }
    MainWindow* Window() const;
    FolderTreeView* Tree() const;
    FileListView* List() const;
    // The window's command of that object name; a test without it cannot go on.
    QAction* Action(const char* name) const;
    // The same where a menu of the menu bar shows it; null when none does.
    QAction* MenuItem(const char* name) const;
    // Closes the main window (as Alt+X does) and ends the program object.
    void Stop();

    // The tree item whose folders' names from the root's child down are `path` ("A/Sub").
    QTreeWidgetItem* FolderItem(const QString& path) const;
    void SelectFolder(const QString& path);
    // The shown names of the list's rows, in order.
    QStringList RowNames() const;
    int RowOf(const QString& shownName, int occurrence = 0) const;
    QString ListTitle() const;

    std::vector<MessageRequest> messages;
    std::deque<MessageAnswer> answers;          // answers to the next message boxes; Ok when empty
    QStringList opened;                         // what the shell was asked to open
    QStringList shownInFolder;                  // what the file manager was asked to show
    bool fileManagerAnswers = true;             // whether it did
    std::optional<DocumentProblem> openResult;  // the desktop's answer: none, it opened
    QStringList fileAnswers;  // answers to the next file dialogs; cancelled when empty
    std::vector<FileDialogRequest> fileRequests;
    // Prompts asked, documents opened and folders shown while the splash screen stood on top.
    int promptsUnderSplash = 0;
    bool sizeWindow = true;  // Start shows the window unmaximised at 900 × 600
    int splashPeriod = 50;   // ms: how long the splash stays once the main window is up

private:
    void NotePrompt();

    QTemporaryDir m_dir;
    QString m_dirPath;
    std::unique_ptr<NemraApplication> m_app;
};

// Appends files with these names (code page 1251 bytes) and no description to `folder`.
void AddFiles(CatalogFolder& folder, std::initializer_list<std::string_view> names);

// The root (description "Выпуск 3\nНормативы\n", one file) and five folders:
//   A       "Папка А": A.DOC, b.rar, X, X.EXE (all described)
//   A/Sub   "": c.doc (undescribed)
//   B       "": NORMA.EXE, NORMA.RAR, doc, m.doc (missing), x.doc, X.DOC.EXE
//   C       "раздел кровля": z.txt
// and the category table 15, 3, 31, 0, 12, 1.
void BuildSampleCatalog(Catalog& catalog);

}  // namespace nemra

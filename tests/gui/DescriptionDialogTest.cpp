/*
 * Drives DescriptionDialog through real key and mouse events and checks both what its widgets show
 * and what ends up in the CatalogFile it edits. Before each test a small catalog is built with one
 * folder of two files, and tests either edit one of those or a nameless CatalogFile outside the
 * folder, which the dialog treats as new. Widgets are looked up by object name, so those names are
 * part of what is tested. The typical path is construct, show, type, press a button, then compare
 * the file's fields. Accepting writes the fields, a failed check keeps the dialog open, and
 * cancelling leaves the fields alone.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "GuiFixture.h"
#include "catalog/Catalog.h"
#include "text/Encoding.h"
#include "tree/DescriptionDialog.h"

using namespace nemra;

namespace {}  // namespace

class DescriptionDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newFileOpensMarkedWithEditableNameAndTabOrder();
    void existingFileAndFolderShowTheirTexts();
    void failedCheckKeepsDialogOpen_data();
    void failedCheckKeepsDialogOpen();
    void okWritesWhatWasTyped();
    void descriptionOverTheLimit();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

private:
    // Waits for activation because the tests read QApplication::focusWidget(), which is null while
    // no window of the application is active. QVERIFY returns only from this helper: a timeout
    // marks the test failed, but the calling test goes on running.
    void Show(DescriptionDialog& dialog) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    std::unique_ptr<Catalog> m_catalog;
    // Set from m_catalog in init() and not deleted here. It must not be used after cleanup() until
    // init() has run again.
    CatalogFolder* m_folder = nullptr;
};

// Qt Test calls this before every test function and every data row, so a change made by one row is
// not seen by the next. The order of the files matters: tests use files[0] for B.RAR, which has a
// description and complexes, and files[1] for the one with neither.
void DescriptionDialogTest::init() {
    m_catalog = std::make_unique<Catalog>();
    m_catalog->SetName("/lib");
    m_folder = m_catalog->FindOrCreateFolder("/lib\\NORM\\" + W("Своды"));
    m_folder->AddFile("B.RAR");
    m_folder->AddFile(W("Ёлка.doc"));
    m_folder->SetDescription(m_folder->files[0], "old\r\nlines");
    m_folder->SetComplexes(m_folder->files[0], std::vector<ComplexId>{3, 15});
}

void DescriptionDialogTest::cleanup() {
    m_catalog.reset();
}

// A file without a name counts as new: its name can be edited and its missing mark starts ticked.
// Once a name is written, the same file opens with a read-only name, as okWritesWhatWasTyped
// shows.
void DescriptionDialogTest::newFileOpensMarkedWithEditableNameAndTabOrder() {
    CatalogFile file;
    DescriptionDialog dialog(nullptr, *m_folder, file);
    QVERIFY(file.IsMissing());  // at construction, before the dialog is shown
    Show(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Описание"));
    QVERIFY(Child<QCheckBox>(dialog, "missingCheck")->isChecked());
    QCOMPARE(Child<QCheckBox>(dialog, "missingCheck")->text(), QStringLiteral("Нет такого !"));
    auto* name = Child<QLineEdit>(dialog, "fileNameEdit");
    QVERIFY(name->isVisible());
    QVERIFY(!name->isReadOnly());
    QCOMPARE(Child<QLabel>(dialog, "fileNameLabel")->text(), QStringLiteral("Имя файла:"));
    auto* catalog = Child<QLineEdit>(dialog, "catalogEdit");
    QVERIFY(catalog->isReadOnly());
    // The folder was created with mixed separators and is shown with forward slashes and one at
    // the end.
    QCOMPARE(catalog->text(), QStringLiteral("/lib/NORM/Своды/"));

    // A new file's dialog starts in its name.
    const QStringList order = {"missingCheck",    "okButton",      "cancelButton", "catalogEdit",
                               "descriptionEdit", "complexesEdit", "fileNameEdit"};
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("fileNameEdit"));
    // Seven Tabs make a full circle. The first leaves fileNameEdit for missingCheck, and the last
    // comes from complexesEdit back to fileNameEdit, so the list ends with the widget where the
    // focus began.
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // Every control lies inside the dialog, the buttons side by side below the rest.
    for (QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Both rectangles are in the dialog's own coordinates, which holds for direct children
        // only, hence the search option above.
        QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    auto* ok = Child<QPushButton>(dialog, "okButton");
    QVERIFY(ok->isDefault());
    QVERIFY(ok->geometry().right() < Child<QPushButton>(dialog, "cancelButton")->x());
    QVERIFY(ok->y() > Child<QCheckBox>(dialog, "missingCheck")->geometry().bottom());
}

void DescriptionDialogTest::existingFileAndFolderShowTheirTexts() {
    {
        DescriptionDialog dialog(nullptr, *m_folder, m_folder->files[0]);
        Show(dialog);
        auto* name = Child<QLineEdit>(dialog, "fileNameEdit");
        QVERIFY(name->isVisible());
        QVERIFY(name->isReadOnly());
        QCOMPARE(name->text(), QStringLiteral("B.RAR"));
        QCOMPARE(Child<QLineEdit>(dialog, "complexesEdit")->text(), QStringLiteral("3, 15"));
        // The stored text has CR LF between its lines, while the editor holds a single line feed.
        QCOMPARE(Child<QPlainTextEdit>(dialog, "descriptionEdit")->toPlainText(),
                 QStringLiteral("old\nlines"));
        QVERIFY(!Child<QCheckBox>(dialog, "missingCheck")->isChecked());
        QVERIFY(!m_folder->files[0].IsMissing());
    }
    {
        m_catalog->SetDescription("<b>root</b>");  // catalog text is never rich text
        // The catalog is passed both as the folder and as the item described. With no file
        // involved, the name and complexes fields and their labels are hidden.
        DescriptionDialog dialog(nullptr, *m_catalog, *m_catalog);
        Show(dialog);
        for (const char* hidden :
             {"fileNameEdit", "complexesEdit", "fileNameLabel", "complexesLabel"}) {
            QVERIFY2(!Child<QWidget>(dialog, hidden)->isVisible(), hidden);
        }
        for (const char* shown : {"catalogEdit", "descriptionEdit", "missingCheck"}) {
            QVERIFY2(Child<QWidget>(dialog, shown)->isVisible(), shown);
        }
        QCOMPARE(Child<QLineEdit>(dialog, "catalogEdit")->text(), QStringLiteral("/lib/"));
        QCOMPARE(Child<QPlainTextEdit>(dialog, "descriptionEdit")->toPlainText(),
                 QStringLiteral("<b>root</b>"));
        QVERIFY(!m_catalog->IsMissing());
    }
}

// Each row spoils one field and names the widget expected to get the focus and the message
// expected. Rows about the name carry valid complexes, and rows about the complexes carry a valid
// name, so only one check can fail.
void DescriptionDialogTest::failedCheckKeepsDialogOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("complexes");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("why");

    const QString empty = "Введите имя файла.";
    const QString used = "Файл с таким именем уже есть в этом каталоге.";
    const QString badComplexes = "Номера комплексов пишутся через запятую, например: 3, 15, 27.";
    QTest::newRow("empty name") << ""
                                << "3"
                                << "fileNameEdit" << empty;
    QTest::newRow("blanks only") << "   "
                                 << "3"
                                 << "fileNameEdit" << empty;
    QTest::newRow("used, other letter case") << "b.rar"
                                             << "3"
                                             << "fileNameEdit" << used;
    // Differs from the folder's second file only in case, so the comparison has to fold Cyrillic
    // letters as well as ASCII ones.
    QTest::newRow("used, Cyrillic letter case") << "ёЛКА.DOC"
                                                << "3"
                                                << "fileNameEdit" << used;
    // Found to be in use although B.RAR has no blank at its end: the blank does not make it a
    // different name.
    QTest::newRow("used, trailing blank") << "B.RAR "
                                          << "3"
                                          << "fileNameEdit" << used;
    QTest::newRow("not in the code page")
        << "名.doc"
        << "3"
        << "fileNameEdit"
        << "В имени есть знаки, которых нет в кодировке каталога (Windows-1251).";
    QTest::newRow("two commas") << "A.RAR"
                                << "3,,15"
                                << "complexesEdit" << badComplexes;
    // A zero makes the whole list invalid. It does not end the list early, which would have kept
    // just the 3.
    QTest::newRow("number after zero") << "A.RAR"
                                       << "3, 0, 5"
                                       << "complexesEdit" << badComplexes;
    QTest::newRow("letters") << "A.RAR"
                             << "abc"
                             << "complexesEdit" << badComplexes;
}

void DescriptionDialogTest::failedCheckKeepsDialogOpen() {
    QFETCH(QString, name);
    QFETCH(QString, complexes);
    QFETCH(QString, failing);
    QFETCH(QString, why);

    CatalogFile file;
    DescriptionDialog dialog(nullptr, *m_folder, file);
    Show(dialog);
    TypeText(Child<QLineEdit>(dialog, "fileNameEdit"), name);
    TypeText(Child<QLineEdit>(dialog, "complexesEdit"), complexes);
    TypeText(Child<QPlainTextEdit>(dialog, "descriptionEdit"), "text");
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);

    QVERIFY(dialog.isVisible());
    // Rejected is also a dialog's result before it is closed, so this shows only that it was not
    // accepted. The visibility check above is what proves it is still open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    auto* field = Child<QLineEdit>(dialog, failing.toLatin1().constData());
    QCOMPARE(QApplication::focusWidget(), field);
    // The whole content is selected, so typing replaces the wrong value. For the empty name both
    // sides are empty.
    QCOMPARE(field->selectedText(), field->text());
    auto* problem = Child<QLabel>(dialog, "problemLabel");
    QCOMPARE(problem->text(), why);
    QVERIFY(problem->isVisible());
    QCOMPARE(field->toolTip(), why);
    QVERIFY(file.Description().empty());
    QVERIFY(file.Complexes().empty());
    QVERIFY(file.IsMissing());
    // A name that passed its checks stays written when the complexes fail after it.
    QCOMPARE(QString::fromStdString(std::string(file.Name())),
             failing == "fileNameEdit" ? QString() : QStringLiteral("A.RAR"));
    // The file being edited is not a member of the folder, and the dialog does not add it, so the
    // two files from init() remain.
    QCOMPARE(m_folder->files.size(), size_t(2));
}

// A description a catalog file cannot hold is refused as the other fields are, and the
// dialog shows how much of the limit it takes (line breaks count as the two bytes stored).
void DescriptionDialogTest::descriptionOverTheLimit() {
    // A reference into the folder's own list, so adding files while the dialog is open could leave
    // it dangling.
    CatalogFile& file = m_folder->files[1];
    m_folder->SetDescription(file, "kept");
    DescriptionDialog dialog(nullptr, *m_folder, file);
    Show(dialog);
    auto* description = Child<QPlainTextEdit>(dialog, "descriptionEdit");
    auto* limit = Child<QLabel>(dialog, "descriptionLimit");
    QCOMPARE(limit->text(), QStringLiteral("4 из 32767 байт"));
    QVERIFY(limit->isVisible());
    description->selectAll();
    description->insertPlainText(QString(32766, 'x'));  // as a paste does
    // One more line break brings the text to 32766 + 2 = 32768 bytes, one over the limit, although
    // the editor counts it as a single character. That is why the selection below is 32767 long.
    QTest::keyClick(description, Qt::Key_Return);
    QCOMPARE(limit->text(), QStringLiteral("32768 из 32767 байт"));
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), description);
    QCOMPARE(description->textCursor().selectedText().size(), 32767);
    QCOMPARE(Child<QLabel>(dialog, "problemLabel")->text(),
             QStringLiteral("Описание длиннее 32767 байт: столько файл каталога не вмещает."));
    QCOMPARE(file.Description(), std::string("kept"));

    // The refusal left everything selected, and Backspace would then erase it all. Ctrl+End drops
    // the selection and goes to the end, so only the line break is removed and 32766 bytes remain.
    QTest::keyClick(description, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(description, Qt::Key_Backspace);
    QTest::mouseClick(Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(file.Description(), std::string(32766, 'x'));
}

void DescriptionDialogTest::okWritesWhatWasTyped() {
    CatalogFile file;
    {
        DescriptionDialog dialog(nullptr, *m_folder, file);
        Show(dialog);
        auto* description = Child<QPlainTextEdit>(dialog, "descriptionEdit");
        TypeText(description, "Первая");
        QTest::keyClick(description, Qt::Key_Return);  // a new line, not OK
        TypeText(description, "вторая");
        QVERIFY(dialog.isVisible());
        TypeText(Child<QLineEdit>(dialog, "complexesEdit"), "7, -12");
        // The box starts ticked for a new file, so one Space clears it and the file is no longer
        // missing after OK.
        QTest::keyClick(Child<QCheckBox>(dialog, "missingCheck"), Qt::Key_Space);
        auto* name = Child<QLineEdit>(dialog, "fileNameEdit");
        TypeText(name, "A.RAR");
        QTest::keyClick(name, Qt::Key_Return);  // the default button
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(file.Name(), std::string("A.RAR"));
    // The single line feed from the editor is stored as CR LF.
    QCOMPARE(file.Description(), W("Первая\r\nвторая"));
    QCOMPARE(file.Complexes(), std::vector<ComplexId>({7, -12}));
    QVERIFY(!file.IsMissing());

    // Shown again the same way; ticking the mark sets it.
    DescriptionDialog again(nullptr, *m_folder, file);
    Show(again);
    QCOMPARE(Child<QPlainTextEdit>(again, "descriptionEdit")->toPlainText(),
             QStringLiteral("Первая\nвторая"));
    QVERIFY(Child<QLineEdit>(again, "fileNameEdit")->isReadOnly());
    QTest::mouseClick(Child<QCheckBox>(again, "missingCheck"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(again, "okButton"), Qt::LeftButton);
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QVERIFY(file.IsMissing());
    QCOMPARE(file.Description(), W("Первая\r\nвторая"));
}

void DescriptionDialogTest::cancelWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("window closed") << 2;
}

void DescriptionDialogTest::cancelWritesNothing() {
    QFETCH(int, how);
    CatalogFile& existing = m_folder->files[0];
    CatalogFile fresh;
    for (CatalogFile* file : {&existing, &fresh}) {
        // Copied before the dialog exists, because the constructor already changes a new file's
        // missing mark.
        const CatalogFile before = *file;
        DescriptionDialog dialog(nullptr, *m_folder, *file);
        Show(dialog);
        TypeText(Child<QLineEdit>(dialog, "fileNameEdit"), "X.DOC");
        TypeText(Child<QLineEdit>(dialog, "complexesEdit"), "9");
        TypeText(Child<QPlainTextEdit>(dialog, "descriptionEdit"), "changed");
        // Toggles the box away from its opening state in both rounds: ticked for the existing
        // file, cleared for the new one. Had the cancelled dialog written it, the last comparison
        // would fail for either.
        QTest::mouseClick(Child<QCheckBox>(dialog, "missingCheck"), Qt::LeftButton);
        if (how == 0) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // Closing the window has to end in the same Rejected result as the button and Escape.
            dialog.close();
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(file->Name(), before.Name());
        QCOMPARE(file->Description(), before.Description());
        QCOMPARE(file->Complexes(), before.Complexes());
        // Only the mark a new file gets at construction stays.
        QCOMPARE(file->IsMissing(), file == &fresh);
    }
}

// Supplies main() with a QApplication and runs the private slots. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DescriptionDialogTest)
#include "DescriptionDialogTest.moc"

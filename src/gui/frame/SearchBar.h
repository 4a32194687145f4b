#pragma once

#include <QWidget>

class QAction;
class QIcon;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace nemra {

// The bar along the top of the main window: the search box, the buttons of the search, next
// and combine commands, the check box "Комплексы документов" and the check box "В текстах
// документов" (search the content index instead of the catalog). A button triggers its
// command and is enabled while the command is; Enter in the box triggers the search.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    SearchBar(QAction* search, QAction* findNext, QAction* combine, QWidget* parent = nullptr);

    QComboBox* SearchBox() const { return m_searchBox; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* CombineButton() const { return m_combine; }
    QCheckBox* ComplexesBox() const { return m_complexes; }
    QCheckBox* TextSearchBox() const { return m_textSearch; }

    // Whether "Комплексы документов" is ticked: the tree is to show the category table.
    bool IsComplexesChecked() const;

    // Whether searches go to the content index: "В текстах документов" ticked and enabled.
    bool IsTextSearchChecked() const;
    // The box is enabled only while the catalog has a content index; a box greyed keeps its
    // tick for when the index comes back, and shows `reason` (why there is none) as its tip.
    void EnableTextSearch(bool enabled, const QString& reason = QString());

    // Whether the keyboard focus is on the search box or inside its edit field.
    bool SearchBoxHasFocus() const;

    // Whether the user typed or edited the search text since it was last taken; clears it.
    // Choosing an entry of the box's list does not count.
    bool TakeTextEdited();

signals:
    // The user clicked "Комплексы документов".
    void ComplexesClicked();

private:
    QPushButton* MakeButton(QAction* action, const char* objectName, const QIcon& picture,
                            const QSize& size);

    QComboBox* m_searchBox = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_combine = nullptr;
    QCheckBox* m_complexes = nullptr;
    QCheckBox* m_textSearch = nullptr;
    bool m_textEdited = false;
};

}  // namespace nemra

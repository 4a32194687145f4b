#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace nemra {

// The bar along the top of the main window: the search box, the search, next and combine
// buttons, the check box "Комплексы документов" and the check box "В текстах документов"
// (search the content index instead of the catalog). Clicks become commands with the
// control's number, handed to `sendCommand`.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(std::function<void(int)> sendCommand, QWidget* parent = nullptr);

    QComboBox* SearchBox() const { return m_searchBox; }
    QPushButton* Button(int id) const;
    QCheckBox* ComplexesBox() const { return m_complexes; }
    QCheckBox* TextSearchBox() const { return m_textSearch; }

    // The check state of "Комплексы документов": 1 checked, 0 not.
    int IsComplexesChecked() const;
    // Greys or enables the three buttons.
    void EnableSearchButtons(bool enabled);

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

private:
    QPushButton* MakeButton(int id, int bitmap, const QSize& picture);

    std::function<void(int)> m_sendCommand;
    QComboBox* m_searchBox = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_combine = nullptr;
    QCheckBox* m_complexes = nullptr;
    QCheckBox* m_textSearch = nullptr;
    bool m_bTextEdited = false;
};

}  // namespace nemra

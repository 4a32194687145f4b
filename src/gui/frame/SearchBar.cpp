/*
 * Lays out the search controls in one row and ties them to three actions that the caller supplies.
 * A button holds no logic of its own: a click triggers its action, and the action's enabled state
 * is passed on to the button. What the user does in the text field and the check boxes is kept
 * here as state, which the owner reads through the query methods.
 */
#include "frame/SearchBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/CatalogText.h"
#include "res/Artwork.h"

namespace nemra {

namespace {

// The bar's template is laid out in dialog units of an 8-point dialog font; these are their
// pixel sizes at the usual 6 × 13 base units.
constexpr int DluX(int units) {
    // Integer division drops the fraction: 14 units give 84 / 4 = 21 pixels, 13 units give 78 / 4
    // = 19.
    return units * 6 / 4;
}
constexpr int DluY(int units) {
    return units * 13 / 8;
}

}  // namespace

SearchBar::SearchBar(QAction* search, QAction* findNext, QAction* combine, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("searchBar"));

    m_searchBox = new QComboBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    // Must come before the lineEdit() calls below: a box that is not editable has no line edit and
    // returns null.
    m_searchBox->setEditable(true);
    // Entries are placed by the history rule (newest first), never by the box itself.
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    m_searchBox->setDuplicatesEnabled(true);
    m_searchBox->setMaxVisibleItems(10);
    m_searchBox->setFixedWidth(DluX(162));
    m_searchBox->lineEdit()->setObjectName(QStringLiteral("searchEdit"));
    // An editable box gets a completer by default, which would complete the typed text from the
    // entries.
    m_searchBox->setCompleter(nullptr);
    // textEdited is not emitted when the text is set by code, so filling the field from the list
    // leaves the flag alone.
    connect(m_searchBox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_textEdited = true; });
    // Enter in the search box presses the default button, search.
    connect(m_searchBox->lineEdit(), &QLineEdit::returnPressed, search, &QAction::trigger);

    m_next = MakeButton(findNext, "nextButton", PictureIcon(Picture::FindNext), QSize(14, 14));
    m_search = MakeButton(search, "searchButton", PictureIcon(Picture::Search), QSize(17, 16));
    m_combine = MakeButton(combine, "combineButton", PictureIcon(Picture::Combine), QSize(14, 14));
    // This button gets no place in the layout below; shown, it would lie over the bar's corner.
    m_next->hide();

    m_complexes = new QCheckBox(PhraseLabel(Phrase::ComplexesBox), this);
    m_complexes->setObjectName(QStringLiteral("complexesBox"));
    // Unlike toggled, clicked is not emitted by setChecked, so code can set the tick without
    // starting the command.
    connect(m_complexes, &QCheckBox::clicked, this, &SearchBar::ComplexesClicked);
    m_textSearch = new QCheckBox(PhraseLabel(Phrase::TextSearchBox), this);
    m_textSearch->setObjectName(QStringLiteral("textSearchBox"));
    m_textSearch->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DluX(2), DluY(2), DluX(2), DluY(2));
    layout->setSpacing(0);
    layout->addWidget(m_searchBox);
    layout->addSpacing(DluX(190 - 164));
    layout->addWidget(m_search);
    // Subtracted in units first, so rounding happens once: 13 units, 19 pixels.
    layout->addSpacing(DluX(217 - 204));
    layout->addWidget(m_combine);
    layout->addSpacing(DluX(248 - 231));
    layout->addWidget(m_complexes);
    layout->addSpacing(DluX(12));
    layout->addWidget(m_textSearch);
    layout->addStretch(1);
    // The bar does not hold the window wider than the other controls need: in a narrow
    // window its right end is cut off.
    setMinimumWidth(1);
}

QPushButton* SearchBar::MakeButton(QAction* action, const char* objectName, const QIcon& picture,
                                   const QSize& size) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(picture);
    button->setIconSize(size);
    button->setFixedSize(DluX(14) + 4, DluY(12) + 4);
    // Reached by Tab but not by mouse, so a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(action->toolTip());
    // enabledChanged reports later changes only, so the present state is copied first.
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    return button;
}

bool SearchBar::IsComplexesChecked() const {
    return m_complexes->isChecked();
}

bool SearchBar::IsTextSearchChecked() const {
    return m_textSearch->isEnabled() && m_textSearch->isChecked();
}

void SearchBar::EnableTextSearch(bool enabled, const QString& reason) {
    m_textSearch->setEnabled(enabled);
    m_textSearch->setToolTip(enabled ? QString() : reason);
}

bool SearchBar::TakeTextEdited() {
    const bool edited = m_textEdited;
    m_textEdited = false;
    return edited;
}

bool SearchBar::SearchBoxHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    // A widget is not its own ancestor, hence the separate comparison; focus is null while no
    // widget of the program has it.
    return focus && (focus == m_searchBox || m_searchBox->isAncestorOf(focus));
}

}  // namespace nemra

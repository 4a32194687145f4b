/*
 * Builds a fixed-size modal window in font-relative units, fills it from a form object and on OK
 * hands the field contents back to that form, converted to catalog text. The form judges the
 * input; the window shows the verdict and closes only when there is no problem. The base units
 * must be computed before any widget is placed, and OnInitDialog runs last because it uses the
 * widgets made before it. Edits to the description also refresh a byte counter under its field.
 */
#include "tree/DescriptionDialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "catalog/CatalogFormat.h"
#include "desktop/CatalogText.h"
#include "present/EditMessages.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

constexpr int kDialogWidth = 300;  // dialog units
constexpr int kDialogHeight = 182;

}  // namespace

DescriptionDialog::DescriptionDialog(QWidget* parent, CatalogFolder& folder, CatalogEntry& item)
    : QDialog(parent), m_form(folder, item) {
    setObjectName(QStringLiteral("DescriptionDialog"));
    setWindowTitle(tr("Описание"));
    setModal(true);

    // Dialog units of the desktop's dialog font: a quarter of the average width of the Latin
    // letters, an eighth of the line height, so the layout grows with the font.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // There are 52 letters, so dividing by 26 gives twice the average width; adding 1 and halving
    // rounds to the nearest pixel. A width of 364 gives 14, then 15 / 2 = 7; a width of 390 gives
    // 15, then 16 / 2 = 8.
    m_baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    m_baseY = metrics.height();
    // With base units of 7 and 15 pixels this is 300 * 7 / 4 = 525 by 182 * 15 / 8 = 341. Widgets
    // have fixed positions and no layout, so the window must not be resized.
    setFixedSize(FromDialogUnits(0, 0, kDialogWidth, kDialogHeight).size());

    // Created in tab order.
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionEdit"));
    m_description->setGeometry(FromDialogUnits(55, 65, 231, 60));
    // Tab leaves the field; otherwise it would type a tab character and break keyboard movement
    // through the dialog.
    m_description->setTabChangesFocus(true);
    m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AddLabel(tr("Описание:"), 6, 68, 48, "descriptionLabel");

    // How much of what a catalog file holds the description takes, below its field.
    m_descriptionLimit = AddLabel(QString(), 55, 126, 231, "descriptionLimit");
    m_descriptionLimit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = m_descriptionLimit->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_descriptionLimit->setFont(small);
    // Connected only after the label exists, because the slot writes to it and OnInitDialog's
    // setPlainText can already trigger it.
    connect(m_description, &QPlainTextEdit::textChanged, this,
            &DescriptionDialog::UpdateDescriptionLimit);

    m_complexes = AddLineEdit(55, 45, "complexesEdit");
    m_complexesLabel = AddLabel(tr("Комплексы:"), 6, 48, 48, "complexesLabel");

    m_fileName = AddLineEdit(55, 25, "fileNameEdit");
    m_fileNameLabel = AddLabel(tr("Имя файла:"), 6, 28, 48, "fileNameLabel");

    m_missing = new QCheckBox(tr("Нет такого !"), this);
    m_missing->setObjectName(QStringLiteral("missingCheck"));
    m_missing->setGeometry(FromDialogUnits(6, 137, 57, 10));

    // Why OK did nothing, between the check box and the buttons.
    m_problem = AddLabel(QString(), 65, 136, 221, "problemLabel");
    // Replaces the single-line height of 8 units that AddLabel gives, leaving room for a wrapped
    // reason. It ends at unit 158, above the buttons at 161.
    m_problem->setGeometry(FromDialogUnits(65, 136, 221, 22));
    m_problem->setWordWrap(true);
    m_problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = m_problem->palette();
    warning.setColor(QPalette::WindowText, QColor(Qt::red));
    m_problem->setPalette(warning);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setGeometry(FromDialogUnits(79, 161, 50, 14));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &DescriptionDialog::accept);

    m_cancel = new QPushButton(tr("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(FromDialogUnits(170, 161, 50, 14));
    // An auto-default button becomes the default while it has focus; with this off OK stays the
    // default one.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &DescriptionDialog::reject);

    m_catalog = AddLineEdit(55, 5, "catalogEdit");
    m_catalog->setReadOnly(true);
    AddLabel(tr("Каталог:"), 6, 8, 48, "catalogLabel");

    // Each call puts its second widget after its first, so the pairs must follow the chain in
    // order. The read-only path comes last.
    setTabOrder(m_description, m_complexes);
    setTabOrder(m_complexes, m_fileName);
    setTabOrder(m_fileName, m_missing);
    setTabOrder(m_missing, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_catalog);

    OnInitDialog();
}

// Multiplies before dividing to lose less to integer division: 55 units at a base of 7 give 385 /
// 4 = 96 pixels, where dividing first would give 13 * 7 = 91.
QRect DescriptionDialog::FromDialogUnits(int x, int y, int width, int height) const {
    return QRect(x * m_baseX / 4, y * m_baseY / 8, width * m_baseX / 4, height * m_baseY / 8);
}

QLabel* DescriptionDialog::AddLabel(const QString& text, int x, int y, int width,
                                    const char* objectName) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(objectName));
    // Without this a text that looks like markup would be rendered as rich text. It also holds for
    // texts set later, such as the problem message.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(FromDialogUnits(x, y, width, 8));
    return label;
}

QLineEdit* DescriptionDialog::AddLineEdit(int x, int y, const char* objectName) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    edit->setGeometry(FromDialogUnits(x, y, 231, 14));
    return edit;
}

void DescriptionDialog::OnInitDialog() {
    m_complexes->setText(FromCatalogText(m_form.ComplexesText()));
    // Setting the text this way leaves the document unmodified, which accept() relies on to tell
    // whether the user changed it.
    m_description->setPlainText(FromCatalogText(m_form.DescriptionText()));
    m_catalog->setText(PlainLine(QString::fromStdString(m_form.NativeCatalogPath())));
    // setText leaves the cursor at the end, so a long path would show its tail instead of its
    // beginning.
    m_catalog->setCursorPosition(0);
    // A name that is not edited is only shown; a new file's name starts empty.
    m_fileName->setText(ShownName(m_form.FileName()));
    m_fileName->setCursorPosition(0);
    m_missing->setChecked(m_form.Missing());
    // Called directly too, so the counter does not depend on setPlainText having signalled a
    // change.
    UpdateDescriptionLimit();

    // Read-only rather than disabled, so the name can still be selected and copied.
    if (!m_form.IsNameEditable())
        m_fileName->setReadOnly(true);
    // Hidden fields keep their text, and accept() still reads it.
    if (m_form.IsFolderMode()) {
        m_fileName->hide();
        m_complexes->hide();
        m_fileNameLabel->hide();
        m_complexesLabel->hide();
    }
    // A new file is first of all its name.
    if (m_form.IsNameEditable())
        m_fileName->setFocus(Qt::OtherFocusReason);
    else
        m_description->setFocus(Qt::OtherFocusReason);
}

// Measures the text after conversion to catalog text, not the characters on screen. A length equal
// to the limit is still normal and one more turns red. This only informs: typing is not stopped
// here.
void DescriptionDialog::UpdateDescriptionLimit() {
    const std::size_t length = StoredDescriptionLength(ToCatalogText(m_description->toPlainText()));
    m_descriptionLimit->setText(tr("%1 из %2 байт").arg(length).arg(kCatalogFieldLimit));
    QPalette palette = m_descriptionLimit->palette();
    palette.setColor(QPalette::WindowText, length > kCatalogFieldLimit
                                               ? QColor(Qt::red)
                                               : this->palette().color(QPalette::PlaceholderText));
    m_descriptionLimit->setPalette(palette);
}

void DescriptionDialog::accept() {
    DescriptionForm::Input input;
    // A name must reach the catalog as typed: the disc's file has exactly this name.
    input.fileName = Utf8ToCp1251(m_fileName->text().toStdString(), &input.fileNameExact);
    input.complexes = ToCatalogText(m_complexes->text());
    // An untouched description keeps its bytes, even those the window cannot show.
    input.description = m_description->document()->isModified()
                            ? ToCatalogText(m_description->toPlainText())
                            : m_form.DescriptionText();
    input.missing = m_missing->isChecked();

    // A failed check keeps the dialog open, with the offending field focused, its whole text
    // selected, and why beside it (also as the field's tip).
    const DescriptionForm::Problem problem = m_form.Save(input);
    const QString why = QString::fromStdString(DescriptionProblemText(problem));
    m_problem->setText(why);
    // Clears tips left by an earlier attempt, so a field corrected since then does not keep its
    // old reason. The casts give the list one common element type.
    for (QWidget* field : {static_cast<QWidget*>(m_fileName), static_cast<QWidget*>(m_complexes),
                           static_cast<QWidget*>(m_description)})
        field->setToolTip(QString());
    switch (DescriptionForm::FieldOf(problem)) {
        case DescriptionForm::Field::None:
            // The qualified call reaches the base class, which closes the dialog; an unqualified
            // one would call this override again.
            QDialog::accept();
            return;
        case DescriptionForm::Field::FileName:
            m_fileName->setToolTip(why);
            m_fileName->setFocus(Qt::OtherFocusReason);
            m_fileName->selectAll();
            return;
        case DescriptionForm::Field::Complexes:
            m_complexes->setToolTip(why);
            m_complexes->setFocus(Qt::OtherFocusReason);
            m_complexes->selectAll();
            return;
        case DescriptionForm::Field::Description:
            m_description->setToolTip(why);
            m_description->setFocus(Qt::OtherFocusReason);
            m_description->selectAll();
            return;
    }
}

}  // namespace nemra

#pragma once

#include <QDialog>

#include "catalog/CatalogEntry.h"
#include "catalog/CatalogFolder.h"
#include "tree/DescriptionForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nemra {

// The dialog "Описание" with which the maintainer describes a folder (the item
// is the folder itself) or a file record of the folder (a new one when its name is empty). OK
// checks the input and writes it into the record; Cancel writes nothing. What it checks and
// writes is DescriptionForm's; this class is the window around it.
class DescriptionDialog : public QDialog {
    Q_OBJECT

public:
    // A new file is marked missing at once, on the record.
    DescriptionDialog(QWidget* parent, CatalogFolder& folder, CatalogEntry& item);

    // Runs the dialog modally: QDialog::Accepted when OK wrote valid input, else Rejected.
    int DoModal() { return exec(); }

    void accept() override;

private:
    void OnInitDialog();
    void UpdateDescriptionLimit();
    // A rectangle in dialog units (a quarter of an average letter's width, an eighth of a
    // line's height) as pixels of this dialog's font.
    QRect FromDialogUnits(int x, int y, int width, int height) const;
    QLabel* AddLabel(const QString& text, int x, int y, int width, const char* objectName);
    QLineEdit* AddLineEdit(int x, int y, const char* objectName);

    DescriptionForm m_form;
    int m_baseX = 0;  // dialog base units of the font
    int m_baseY = 0;

    QPlainTextEdit* m_description = nullptr;
    QLineEdit* m_complexes = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_missing = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLineEdit* m_catalog = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QLabel* m_complexesLabel = nullptr;
    QLabel* m_descriptionLimit = nullptr;
    QLabel* m_problem = nullptr;  // why OK did nothing
};

}  // namespace nemra

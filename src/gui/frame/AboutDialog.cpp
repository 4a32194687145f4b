#include "frame/AboutDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "res/Artwork.h"

namespace nemra {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("О программе"));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The resource's lines are padded with blanks to centre them in its font; here the label
    // centres them, and the blanks would only push them off the middle.
    QStringList lines = tr("Сметрис\n   Версия    \n    1.08    ").split('\n');
    for (QString& line : lines)
        line = line.trimmed();
    auto* title = new QLabel(lines.join('\n'), this);
    title->setObjectName(QStringLiteral("aboutTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);

    auto* author = new QLabel(QStringLiteral("Tirmo"), this);
    author->setObjectName(QStringLiteral("aboutAuthor"));
    author->setTextFormat(Qt::PlainText);
    author->setAlignment(Qt::AlignCenter);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(title, 0, 1);
    layout->addWidget(author, 1, 1);
    layout->addWidget(ok, 2, 0, 1, 2, Qt::AlignCenter);
    layout->setColumnStretch(1, 1);
    // 204 × 90 dialog units of an 8-point dialog font.
    setFixedSize(sizeHint().expandedTo(QSize(306, 146)));
}

}  // namespace nemra

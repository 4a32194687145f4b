#pragma once

#include <QDialog>

namespace nemra {

// "О программе": the icon, the title with the version, the author line and OK.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace nemra

#pragma once

#include <QObject>

class QAbstractItemView;

namespace nemra {

// Greys the selection of an item view while the view does not have the keyboard focus, so
// that of two panes the one keys act on (Delete, Enter) stands out. Lives as the view's child.
class FocusSelection : public QObject {
    Q_OBJECT
public:
    explicit FocusSelection(QAbstractItemView* view);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    QAbstractItemView* m_view;
};

}  // namespace nemra

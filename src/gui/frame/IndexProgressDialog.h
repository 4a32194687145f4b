#pragma once

#include <QDialog>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "present/Message.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace nemra {

// "Индексировать тексты": builds the content index on a thread of its own while this modal
// dialog shows how far it got. Cancel (also Escape or closing the window) asks the build to
// stop; the dialog stays until it has, so the index is always left whole.
class IndexProgressDialog : public QDialog {
    Q_OBJECT
public:
    struct Outcome {
        std::optional<IndexSummary> summary;  // none when the build failed
        Message failure;                      // what to say when it failed
    };

    // Builds the index at `indexPath` for `sources` and returns when the build has ended.
    static Outcome Build(QWidget* parent, const std::string& indexPath,
                         std::vector<IndexSource> sources);

    void reject() override;  // cancels instead of closing

private:
    explicit IndexProgressDialog(QWidget* parent);
    void Show(std::size_t done, std::size_t total, const QString& current);

    QLabel* m_label = nullptr;
    QLabel* m_current = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::atomic<bool> m_cancelRequested{false};
    bool m_finished = false;
};

}  // namespace nemra

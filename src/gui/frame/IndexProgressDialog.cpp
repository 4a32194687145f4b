/*
 * Runs a long index build on a worker thread while a modal dialog keeps the interface alive. The
 * worker writes its progress and its result into locals of Build under a mutex; a timer on the
 * dialog's thread reads them, updates the widgets and closes the dialog. Cancelling travels the
 * other way, through an atomic flag handed to the build. Build joins the worker before it returns,
 * because the thread holds references to those locals and to the dialog.
 */
#include "frame/IndexProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "present/IndexMessages.h"

namespace nemra {

IndexProgressDialog::IndexProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("indexProgress"));
    setWindowTitle(tr("Индексировать тексты"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(tr("Чтение текстов документов..."), this);
    m_current = new QLabel(this);
    m_current->setTextFormat(Qt::PlainText);  // a file name is never markup
    m_current->setMinimumWidth(420);
    m_bar = new QProgressBar(this);
    // An empty range makes the bar a busy indicator until Show is given a total.
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(tr("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("indexCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &IndexProgressDialog::reject);
    layout->addWidget(m_label);
    layout->addWidget(m_current);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
}

void IndexProgressDialog::reject() {
    if (m_finished) {
        QDialog::reject();
        return;
    }
    // The dialog must stay alive here: the build still reads this flag, which is a member of it.
    // The timer closes the dialog once the worker reports its end.
    m_cancelRequested = true;
    m_cancel->setEnabled(false);
    m_label->setText(tr("Индексирование прерывается..."));
}

void IndexProgressDialog::Show(std::size_t done, std::size_t total, const QString& current) {
    if (total > 0) {
        // QProgressBar counts in int, so larger counts are capped at INT32_MAX.
        m_bar->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT32_MAX)));
        m_bar->setValue(static_cast<int>(std::min<std::size_t>(done, INT32_MAX)));
    }
    // A long path keeps its ends: the folder it starts in and the file's name.
    m_current->setText(
        m_current->fontMetrics().elidedText(current, Qt::ElideMiddle, m_current->width()));
}

IndexProgressDialog::Outcome IndexProgressDialog::Build(QWidget* parent,
                                                        const std::string& indexPath,
                                                        std::vector<IndexSource> sources) {
    IndexProgressDialog dialog(parent);
    Outcome outcome;

    // What the build thread reports, read by the dialog's timer.
    std::mutex mutex;
    IndexProgress latest;
    bool finished = false;

    std::thread worker;
    try {
        worker = std::thread([&] {
            Outcome result;
            try {
                result.summary = BuildContentIndex(
                    indexPath, sources, {},
                    [&](const IndexProgress& p) {
                        const std::lock_guard<std::mutex> lock(mutex);
                        latest = p;
                    },
                    &dialog.m_cancelRequested);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the program, so it is
                // turned into a message here.
                result.failure = IndexBuildFailureMessage(indexPath, e);
            }
            const std::lock_guard<std::mutex> lock(mutex);
            outcome = std::move(result);
            finished = true;
        });
    } catch (const std::system_error& e) {
        // The system refused the thread: nothing was started, and the index is as it was.
        outcome.failure = IndexThreadRefusedMessage(e.what());
        return outcome;
    }

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        IndexProgress p;
        bool done = false;
        {
            // Copied out under the lock, so the worker does not wait while the widgets are
            // updated.
            const std::lock_guard<std::mutex> lock(mutex);
            p = latest;
            done = finished;
        }
        dialog.Show(p.done, p.total, QString::fromStdString(p.current));
        if (done) {
            dialog.m_finished = true;
            dialog.accept();
        }
    });
    timer.start(50);
    dialog.exec();
    timer.stop();
    // After the join the worker can no longer write to outcome, so it is returned without the
    // lock.
    worker.join();
    return outcome;
}

}  // namespace nemra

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

namespace nemra {

IndexProgressDialog::IndexProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("indexProgress"));
    setWindowTitle(QStringLiteral("Индексировать тексты"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Чтение текстов документов..."), this);
    m_current = new QLabel(this);
    m_current->setTextFormat(Qt::PlainText);  // a file name is never markup
    m_current->setMinimumWidth(420);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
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
    m_cancelRequested = true;
    m_cancel->setEnabled(false);
    m_label->setText(QStringLiteral("Индексирование прерывается..."));
}

void IndexProgressDialog::Show(std::size_t done, std::size_t total, const QString& current) {
    if (total > 0) {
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

    const auto build = [&] {
        Outcome result;
        try {
            result.summary = BuildContentIndex(
                indexPath, sources, {},
                [&](const IndexProgress& p) {
                    const std::lock_guard<std::mutex> lock(mutex);
                    latest = p;
                },
                &dialog.m_cancelRequested);
        } catch (const IndexError& e) {
            result.error = QString::fromUtf8(e.what());
        } catch (const std::exception& e) {
            result.error = QString::fromUtf8(e.what());
        }
        const std::lock_guard<std::mutex> lock(mutex);
        outcome = std::move(result);
        finished = true;
    };
    std::thread worker;
    try {
        worker = std::thread(build);
    } catch (const std::system_error&) {
        // The dialog stays responsive only with the build on a thread of its own: without one,
        // the build is not begun, and the window says so and goes on.
        outcome.error = QStringLiteral("Индексирование не начато: система не дала нового потока.");
        return outcome;
    }

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        IndexProgress p;
        bool done = false;
        {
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
    worker.join();
    return outcome;
}

namespace {

// A failure's kind as the summary names it.
QString StatusText(const std::string& status) {
    static const std::pair<ExtractStatus, const char*> kTexts[] = {
        {ExtractStatus::Truncated, "обрезаны по пределу"},
        {ExtractStatus::Unsupported, "неизвестного формата"},
        {ExtractStatus::Unreadable, "не читаются"},
        {ExtractStatus::Damaged, "повреждены"},
        {ExtractStatus::ConverterMissing, "нет программы для формата"},
        {ExtractStatus::TimedOut, "читались слишком долго"},
        {ExtractStatus::EncodingUnknown, "кодировка не определена"},
    };
    for (const auto& [kind, text] : kTexts) {
        if (status == ExtractStatusName(kind))
            return QString::fromUtf8(text);
    }
    return QString::fromStdString(status);
}

}  // namespace

QString IndexSummaryText(const IndexSummary& s) {
    QString text;
    if (s.cancelled)
        text += QStringLiteral("Индексирование прервано; записанное до этого сохранено.\n\n");
    text += QStringLiteral("Документов в индексе: %1, из них архивов: %2\nТекста: %3 байт\n")
                .arg(s.documents)
                .arg(s.archives)
                .arg(s.textBytes);
    text += QStringLiteral("Прочитано файлов: %1, без изменений: %2, удалено: %3\n")
                .arg(s.read)
                .arg(s.unchanged + s.refreshed)
                .arg(s.removed);
    if (s.absent > 0)
        text += QStringLiteral("Нет на диске: %1\n").arg(s.absent);
    if (!s.failures.empty()) {
        text += QStringLiteral("Не прочитаны целиком:\n");
        for (const auto& [status, count] : s.failures)
            text += QStringLiteral("  %1: %2\n").arg(StatusText(status)).arg(count);
    }
    return text.trimmed();
}

}  // namespace nemra

#include "list/DocumentTextView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "desktop/AppMessageBox.h"
#include "index/ContentIndex.h"
#include "index/DocumentText.h"
#include "present/DocumentMessages.h"
#include "present/Titles.h"

namespace nemra {

namespace {

// The marks' byte ranges of valid UTF-8 `text` as ranges of UTF-16 units, in one pass: the
// marks come in text order.
std::vector<std::pair<int, int>> Utf16Ranges(std::string_view text,
                                             const std::vector<TextMark>& marks) {
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(marks.size());
    std::size_t byte = 0;
    qsizetype unit = 0;
    const auto advanceTo = [&](std::size_t to) {
        for (; byte < to && byte < text.size(); ++byte) {
            const auto b = static_cast<unsigned char>(text[byte]);
            if ((b & 0xC0) != 0x80)  // a character begins: one unit
                ++unit;
            if ((b & 0xF8) == 0xF0)  // beyond the basic plane: a surrogate pair
                ++unit;
        }
        return static_cast<int>(unit);
    };
    for (const TextMark& mark : marks) {
        const int begin = advanceTo(mark.begin);
        ranges.emplace_back(begin, advanceTo(mark.end));
    }
    return ranges;
}

}  // namespace

// One request's reading: the thread checks `cancel`; the pane drops answers of another id.
struct DocumentTextView::Reading {
    quint64 id = 0;
    std::atomic<bool> cancel{false};
};

DocumentTextView::DocumentTextView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("documentTextView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("documentTextLine"));
    m_line->setTextFormat(Qt::PlainText);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("documentText"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Nothing of a document's text is ever markup: a plain text edit has no rich text at all.
    m_text->setUndoRedoEnabled(false);
    layout->addWidget(m_line);
    layout->addWidget(m_text, 1);

    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DocumentTextView::DrawVisibleMarks);
    connect(m_text, &QPlainTextEdit::updateRequest, this,
            [this](const QRect&, int) { DrawVisibleMarks(); });
}

DocumentTextView::~DocumentTextView() {
    CancelReading();
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void DocumentTextView::CancelReading() {
    if (m_reading)
        m_reading->cancel = true;
    m_reading.reset();
}

void DocumentTextView::Clear() {
    CancelReading();
    m_problem.clear();
    m_marks.clear();
    m_current = 0;
    m_drawn = {-1, -1};
    m_text->setExtraSelections({});
    m_text->clear();
    UpdateLine();
}

void DocumentTextView::ShowDocument(std::optional<IndexSource> source,
                                    std::shared_ptr<const StoredTexts> texts, MarkQuery marks) {
    Clear();
    if (!source)
        return;
    auto reading = std::make_shared<Reading>();
    reading->id = ++m_lastId;
    m_reading = reading;
    QThread* thread = QThread::create([this, reading, source = std::move(*source),
                                       texts = std::move(texts), marks = std::move(marks)] {
        ExtractLimits limits;
        limits.cancel = &reading->cancel;
        const DocumentText text = ReadDocumentText(texts.get(), source, limits);
        if (reading->cancel)
            return;
        const std::optional<Message> problem = DocumentTextMessage(text);
        const std::string& utf8 = text.extracted.text;
        QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const QString line = problem ? AppMessageBox::Text(*problem) : QString();
        QMetaObject::invokeMethod(
            this,
            [this, id = reading->id, shown = std::move(shown), line] {
                OnTextRead(id, shown, line);
            },
            Qt::QueuedConnection);
        std::vector<TextMark> found = MarksOf(utf8, marks, &reading->cancel);
        if (reading->cancel)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, id = reading->id, ranges = Utf16Ranges(utf8, found)] {
                OnMarksFound(id, ranges);
            },
            Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("documentText"));
    m_threads.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread] {
        m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
        thread->deleteLater();
    });
    thread->start(QThread::LowPriority);
}

void DocumentTextView::OnTextRead(quint64 id, const QString& text, const QString& line) {
    if (!m_reading || m_reading->id != id)
        return;
    m_problem = line;
    m_text->setPlainText(text);
    UpdateLine();
    emit TextShown();
}

void DocumentTextView::OnMarksFound(quint64 id, const Marks& marks) {
    if (!m_reading || m_reading->id != id)
        return;
    m_reading.reset();  // everything it had to say is said
    m_marks = marks;
    m_current = 0;
    if (!m_marks.empty())
        GoToMark(0);
    UpdateLine();
    emit MarksShown();
}

bool DocumentTextView::StepMark(bool forward) {
    const std::optional<std::size_t> next =
        nemra::StepMark(static_cast<std::size_t>(m_current), m_marks.size(), forward);
    if (!next)
        return false;
    GoToMark(static_cast<int>(*next));
    UpdateLine();
    return true;
}

void DocumentTextView::GoToMark(int mark) {
    m_current = mark;
    QTextCursor cursor(m_text->document());
    cursor.setPosition(m_marks[static_cast<std::size_t>(mark)].first);
    m_text->setTextCursor(cursor);
    m_text->centerCursor();
    m_drawn = {-1, -1};
    DrawVisibleMarks();
}

void DocumentTextView::DrawVisibleMarks() {
    if (m_marks.empty())
        return;
    const int first = m_text->cursorForPosition(QPoint(0, 0)).position();
    const QPoint corner(m_text->viewport()->width() - 1, m_text->viewport()->height() - 1);
    const int last = m_text->cursorForPosition(corner).position();
    // Drawing the selections asks for an update, which brings this call back.
    if (m_drawn == std::make_pair(first, last))
        return;
    m_drawn = {first, last};

    QTextCharFormat markFormat;
    markFormat.setBackground(QColor(255, 230, 80));
    markFormat.setForeground(QColor(Qt::black));
    QTextCharFormat currentFormat;
    currentFormat.setBackground(palette().highlight());
    currentFormat.setForeground(palette().highlightedText());
    QList<QTextEdit::ExtraSelection> selections;
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), first,
                               [](const std::pair<int, int>& m, int at) { return m.second < at; });
    for (; it != m_marks.end() && it->first <= last; ++it) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_text->document());
        selection.cursor.setPosition(it->first);
        selection.cursor.setPosition(it->second, QTextCursor::KeepAnchor);
        const bool current = it - m_marks.begin() == m_current;
        selection.format = current ? currentFormat : markFormat;
        selections.append(selection);
    }
    m_text->setExtraSelections(selections);
}

void DocumentTextView::UpdateLine() {
    const QString place =
        QString::fromStdString(MarkPlaceLine(static_cast<std::size_t>(m_current), m_marks.size()));
    QStringList parts;
    if (!place.isEmpty())
        parts << place;
    if (!m_problem.isEmpty())
        parts << m_problem;
    m_line->setText(parts.join(QStringLiteral("   ")));
}

}  // namespace nemra

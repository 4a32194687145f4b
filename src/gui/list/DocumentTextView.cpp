#include "list/DocumentTextView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <string_view>

#include "desktop/AppMessageBox.h"
#include "index/ContentIndex.h"
#include "index/DocumentText.h"
#include "present/DocumentMessages.h"
#include "present/Titles.h"
#include "thread/TryStartThread.h"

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

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Where the piece of `utf8` shown at once ends: after the line that passes kFirstPiece bytes,
// or at a character's start near it when the line goes on much longer.
constexpr std::size_t kFirstPiece = 32 * 1024;
std::size_t FirstPieceEnd(std::string_view utf8) {
    if (utf8.size() <= kFirstPiece)
        return utf8.size();
    const std::size_t line = utf8.find('\n', kFirstPiece);
    if (line != std::string_view::npos && line < 2 * kFirstPiece)
        return line + 1;
    std::size_t cut = kFirstPiece;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// The pane's line for a text's problem: nothing when it has none.
QString ProblemLine(const std::optional<Message>& problem) {
    return problem ? AppMessageBox::Text(*problem) : QString();
}

// How much of the rest the window's thread takes in at a time: about ten milliseconds' work.
constexpr qsizetype kRestPiece = 96 * 1024;

}  // namespace

// One request's reading: the thread checks `cancel`; the pane drops answers of another id.
struct DocumentTextView::Reading {
    quint64 id = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};  // its thread has nothing left to do: it may be joined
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

    // A zero timer: the window's other events go in between two parts of a long text.
    m_restTimer.setInterval(0);
    connect(&m_restTimer, &QTimer::timeout, this, &DocumentTextView::TakeInRest);
    connect(m_text->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DocumentTextView::DrawVisibleMarks);
    connect(m_text, &QPlainTextEdit::updateRequest, this,
            [this](const QRect&, int) { DrawVisibleMarks(); });
}

DocumentTextView::~DocumentTextView() {
    CancelReading();
    for (auto& [reading, thread] : m_threads) {
        reading->cancel = true;
        thread.join();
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
    m_restTimer.stop();
    m_rest.clear();
    m_restAt = 0;
    m_loaded = 0;
    m_goPending = false;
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
    std::thread thread = TryStartThread([this, reading, source = std::move(*source),
                                         texts = std::move(texts), marks = std::move(marks)] {
        try {
            Read(*reading, source, texts.get(), marks);
        } catch (const std::bad_alloc&) {
            DocumentText failed;
            failed.extracted = {ExtractStatus::Unreadable, {}, "out of memory"};
            PostText(reading->id, {}, AppMessageBox::Text(*DocumentTextMessage(failed)));
        }
        reading->done = true;
        QMetaObject::invokeMethod(this, &DocumentTextView::JoinEnded, Qt::QueuedConnection);
    });
    if (!thread.joinable()) {
        m_reading.reset();
        m_problem = AppMessageBox::Text(DocumentTextThreadRefusedMessage());
        UpdateLine();
        emit TextShown();
        return;
    }
    m_threads.emplace_back(std::move(reading), std::move(thread));
}

void DocumentTextView::JoinEnded() {
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (it->first->done) {
            it->second.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

void DocumentTextView::PostText(quint64 id, QString first, QString line) {
    QMetaObject::invokeMethod(
        this,
        [this, id, first = std::move(first), line = std::move(line)] {
            OnTextBegun(id, first, line);
        },
        Qt::QueuedConnection);
}

void DocumentTextView::Read(Reading& reading, const IndexSource& source, const StoredTexts* texts,
                            const MarkQuery& marks) {
    ExtractLimits limits;
    limits.cancel = &reading.cancel;
    // A text so long that the index keeps its beginning apart is shown from that at once,
    // before its whole is decompressed.
    std::string begun;  // of the text as read, what the pane shows already
    if (texts) {
        if (std::optional<ExtractedText> head = texts->FindHead(source.key)) {
            DocumentText headText;
            headText.extracted = std::move(*head);
            headText.fromIndex = true;
            begun = headText.extracted.text.substr(0, FirstPieceEnd(headText.extracted.text));
            PostText(reading.id, FromUtf8(PlainDocumentText(begun)),
                     ProblemLine(DocumentTextMessage(headText)));
        }
    }
    DocumentText text = ReadDocumentText(texts, source, limits, false);
    if (reading.cancel)
        return;
    // A screenful first, at once, made plain alone; the rest follows, for the window to take
    // in by parts. What was shown from the beginning kept apart stands when the text begins
    // with it, as it does in an index that is not damaged.
    const std::string_view read = text.extracted.text;
    const bool stands = !begun.empty() && read.substr(0, begun.size()) == begun;
    const std::size_t cut = stands ? begun.size() : FirstPieceEnd(read);
    std::string utf8 = PlainDocumentText(read.substr(0, cut));
    if (!stands)
        PostText(reading.id, FromUtf8(utf8), ProblemLine(DocumentTextMessage(text)));
    if (cut < read.size()) {
        const std::size_t shown = utf8.size();
        utf8 += PlainDocumentText(read.substr(cut));
        QMetaObject::invokeMethod(
            this,
            [this, id = reading.id, rest = FromUtf8(std::string_view(utf8).substr(shown))] {
                OnTextRest(id, rest);
            },
            Qt::QueuedConnection);
    }
    text.extracted.text.clear();
    text.extracted.text.shrink_to_fit();
    const std::vector<TextMark> found = MarksOf(utf8, marks, &reading.cancel);
    if (reading.cancel)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, id = reading.id, ranges = Utf16Ranges(utf8, found)] { OnMarksFound(id, ranges); },
        Qt::QueuedConnection);
}

void DocumentTextView::OnTextBegun(quint64 id, const QString& first, const QString& line) {
    if (!m_reading || m_reading->id != id)
        return;
    m_problem = line;
    m_text->setPlainText(first);
    m_loaded = static_cast<int>(first.size());
    UpdateLine();
    emit TextShown();
}

void DocumentTextView::OnTextRest(quint64 id, const QString& rest) {
    if (!m_reading || m_reading->id != id)
        return;
    m_rest = rest;
    m_restAt = 0;
    m_restTimer.start();
}

void DocumentTextView::TakeInRest() {
    qsizetype end = std::min(m_rest.size(), m_restAt + kRestPiece);
    if (end < m_rest.size() && m_rest.at(end).isLowSurrogate())
        ++end;  // never between the halves of a pair
    QTextCursor at(m_text->document());
    at.movePosition(QTextCursor::End);
    at.insertText(m_rest.mid(m_restAt, end - m_restAt));
    m_loaded += static_cast<int>(end - m_restAt);
    m_restAt = end;
    if (m_restAt >= m_rest.size()) {
        m_rest.clear();
        m_restAt = 0;
        m_restTimer.stop();
    }
    // A mark asked for before its text was there is gone to now that it is.
    if (m_goPending && MarkLoaded(m_current)) {
        m_goPending = false;
        GoToMark(m_current);
    }
    m_drawn = {-1, -1};
    DrawVisibleMarks();
}

bool DocumentTextView::MarkLoaded(int mark) const {
    return m_marks[static_cast<std::size_t>(mark)].second <= m_loaded;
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
    if (!MarkLoaded(mark)) {
        m_goPending = true;
        return;
    }
    m_goPending = false;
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
    for (; it != m_marks.end() && it->first <= last && it->second <= m_loaded; ++it) {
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

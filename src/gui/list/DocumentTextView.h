#pragma once

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "index/IndexSource.h"
#include "index/TextMarks.h"

class QLabel;
class QPlainTextEdit;

namespace nemra {

class StoredTexts;

// The pane below the file list: the text of the selected document as plain text, the words of
// the last search marked, and beside it which mark is the current one ("N из M") or why there
// is no text. The text is read on a thread of its own, from the content index when it holds
// the document, else from the file through the extractors; a reading that another selection
// overtakes is cancelled and its answer dropped. The text is shown as soon as it is read, the
// marks when they are found; only the marks in view are drawn.
class DocumentTextView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentTextView(QWidget* parent = nullptr);
    // Cancels the readings still running and waits for them: none outlives the pane.
    ~DocumentTextView() override;

    // Shows the text of `source` with the marks `marks` makes in it, read from `texts` when
    // that holds it (it may be null); an empty pane for no source.
    void ShowDocument(std::optional<IndexSource> source, std::shared_ptr<const StoredTexts> texts,
                      MarkQuery marks);
    // An empty pane; a reading running is cancelled.
    void Clear();

    // Goes to the next or the previous mark; false at either end, where the pane stays.
    bool StepMark(bool forward);
    // How many marks the text has, and which is current (from 0).
    int MarkCount() const { return static_cast<int>(m_marks.size()); }
    int CurrentMark() const { return m_current; }

signals:
    // The text of the document last asked for is shown (or the line saying why there is none).
    void TextShown();
    // Its marks are found and the pane stands at the first.
    void MarksShown();

private:
    struct Reading;
    using Marks = std::vector<std::pair<int, int>>;  // [begin, end) in UTF-16 units

    void CancelReading();
    // The reading itself, on its thread: the text, then its marks, each posted to the pane.
    void Read(Reading& reading, const IndexSource& source, const StoredTexts* texts,
              const MarkQuery& marks);
    void PostText(quint64 id, QString first, QString line);
    // Joins the threads whose readings have ended.
    void JoinEnded();
    // The text comes as a first screenful, shown at once, and the rest, taken in by parts
    // (TakeInRest) so that the window keeps answering meanwhile.
    void OnTextBegun(quint64 id, const QString& first, const QString& line);
    void OnTextRest(quint64 id, const QString& rest);
    void TakeInRest();
    bool MarkLoaded(int mark) const;
    void OnMarksFound(quint64 id, const Marks& marks);
    void GoToMark(int mark);
    // Draws the marks that are in view, the current one as a selection.
    void DrawVisibleMarks();
    void UpdateLine();

    QLabel* m_line;
    QPlainTextEdit* m_text;
    QString m_problem;  // the line saying why the text is missing or incomplete
    Marks m_marks;
    int m_current = 0;
    bool m_goPending = false;  // the current mark's text is still to come
    QString m_rest;            // of the text, what is still to be taken in from m_restAt on
    qsizetype m_restAt = 0;
    int m_loaded = 0;  // UTF-16 units of the text in the pane
    QTimer m_restTimer;
    std::shared_ptr<Reading> m_reading;  // the one whose answers are wanted
    quint64 m_lastId = 0;
    // Every reading's thread not yet joined.
    std::vector<std::pair<std::shared_ptr<Reading>, std::thread>> m_threads;
    std::pair<int, int> m_drawn{-1, -1};  // the range of text whose marks are drawn
};

}  // namespace nemra

#pragma once

#include "snapshot/SnapshotExit.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace lirko {

enum class CloseAnswer { Apply, Close, Cancel };

struct CloseChoice {
    CloseAnswer answer = CloseAnswer::Cancel;
    // Which write lir.xml keeps when the page "XML" and the cache both have changes.
    snapshot::WriteBack writeBack = snapshot::WriteBack::AsBefore;
};

// The modal question before the window closes with work that is not in the database: how many
// changes, the current row that cannot be saved and why, and the choice between the page
// "XML" and the cache when both want lir.xml. Apply (when there are changes; the default),
// Close and Cancel; Escape is Cancel.
class CloseQuestion : public QDialog {
public:
    CloseQuestion(const snapshot::ExitPending& pending, QWidget* parent = nullptr);

    CloseChoice choice() const;
    // Every line the question shows, for the reader of a test.
    QString text() const;

    QPushButton* applyButton() const { return apply_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Null unless the page "XML" and the cache both want the file.
    QRadioButton* keepCacheButton() const { return keepCache_; }
    QRadioButton* keepSnapshotButton() const { return keepSnapshot_; }

private:
    QLabel* message_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRadioButton* keepCache_ = nullptr;
    QRadioButton* keepSnapshot_ = nullptr;
    CloseAnswer answer_ = CloseAnswer::Cancel;
};

// Shows the question and waits for the answer.
CloseChoice askBeforeClosing(QWidget* parent, const snapshot::ExitPending& pending);

// Tests answer the question without showing it; an empty hook restores the real dialog.
void setCloseQuestionHook(std::function<CloseChoice(const snapshot::ExitPending&)> hook);

} // namespace lirko

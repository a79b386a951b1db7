#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

namespace lirko {

enum class SaveFailedAnswer { SaveElsewhere, CloseWithout, Back };

// What a close would lose when lir.xml cannot be written.
struct SaveFailure {
    QString error;                // the failed save's message, with the operating system's words
    int changeCount = 0;          // the cached rows' changes not in the database
    bool snapshotChanged = false; // the page "XML" has changes that go back to lir.xml as well
    bool journalled = false;      // the cached rows' changes are in the journal, for the next start
};

// The modal question when the window is closing and lir.xml cannot be written: the error, what
// closing without the file loses, and the choices: save the snapshot to another file (the
// default), close without it, or go back to the window (Escape, the close box).
class SaveFailedQuestion : public QDialog {
public:
    SaveFailedQuestion(const SaveFailure& failure, QWidget* parent = nullptr);

    SaveFailedAnswer answer() const { return answer_; }
    // Every line the question shows, for the reader of a test.
    QString text() const;

    QPushButton* saveElsewhereButton() const { return saveElsewhere_; }
    QPushButton* closeWithoutButton() const { return closeWithout_; }
    QPushButton* backButton() const { return back_; }

private:
    QLabel* message_ = nullptr;
    QPushButton* saveElsewhere_ = nullptr;
    QPushButton* closeWithout_ = nullptr;
    QPushButton* back_ = nullptr;
    SaveFailedAnswer answer_ = SaveFailedAnswer::Back;
};

// Shows the question and waits for the answer.
SaveFailedAnswer askWhenSaveFailed(QWidget* parent, const SaveFailure& failure);

// Tests answer the question without showing it; an empty hook restores the real dialog.
void setSaveFailedQuestionHook(std::function<SaveFailedAnswer(const SaveFailure&)> hook);

} // namespace lirko

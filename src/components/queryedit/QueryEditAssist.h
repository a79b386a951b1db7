#pragma once

#include "components/queryedit/QueryCompletion.h"
#include "components/queryedit/QueryHistory.h"

#include <QObject>
#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace lirko {

// Completion and history for a statement edit. Ctrl+Space completes the word before the cursor
// from the names `names` answers (one candidate at once, several in a list to choose from). Up
// and Down walk the statements remembered, newest first; Escape puts back the text that was
// being typed before the walk began. Every other key, Return among them, reaches the edit as
// before.
class QueryEditAssist : public QObject {
public:
    QueryEditAssist(QLineEdit* edit, QueryHistory history);

    // Asked at each Ctrl+Space; may raise (the error box shows it).
    void setNames(std::function<CompletionNames()> names) { names_ = std::move(names); }
    // A statement was run: it becomes the newest entry, and a walk ends.
    void remember(const QString& text);
    const QueryHistory& history() const { return history_; }
    // Another database was opened: its own statements from now on.
    void setHistory(QueryHistory history) {
        history_ = std::move(history);
        walk_ = -1;
    }
    // The list of several candidates (its popup shows them).
    QCompleter* completer() const { return completer_; }

    // The keys' work, also for tests.
    void complete();
    void older();
    void newer();
    bool restoreTyped(); // false when no walk was going on

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void insert(const QString& candidate);

    QLineEdit* edit_;
    QueryHistory history_;
    std::function<CompletionNames()> names_;
    QCompleter* completer_;
    QStringListModel* model_;
    qsizetype wordStart_ = 0;
    qsizetype walk_ = -1; // the entry shown, -1 for the typed text
    QString typed_;
};

} // namespace lirko

/*
 * Gives a line edit word completion and a walk through earlier statements, both driven by an event
 * filter on the edit. Ctrl+Space leads to complete, which notes where the word begins and either
 * inserts the one candidate or fills the popup; a choice made there comes back through the
 * completer's signal to insert, which relies on the noted position. Up, Down and Escape move an
 * index through the history, where -1 stands for the user's own text.
 */
#include "components/queryedit/QueryEditAssist.h"

#include "components/application/Application.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>

namespace lirko {
namespace {

// The longest beginning all candidates share, case ignored; its letters are the first one's.
QString commonStart(const QStringList& candidates) {
    // The list must not be empty. NAME_A and NAME_B give "NAME_".
    QString common = candidates.first();
    for (const QString& candidate : candidates) {
        qsizetype length = 0;
        while (length < common.size() && length < candidate.size() &&
               common[length].toUpper() == candidate[length].toUpper())
            ++length;
        common.truncate(length);
    }
    return common;
}

} // namespace

// The edit is the parent, so this object, the completer and the model go when it goes. The
// completer is attached with setWidget and not as the edit's own completer, so plain typing does
// not open the list.
QueryEditAssist::QueryEditAssist(QLineEdit* edit, QueryHistory history)
    : QObject(edit), edit_(edit), history_(std::move(history)), completer_(new QCompleter(this)),
      model_(new QStringListModel(this)) {
    completer_->setModel(model_);
    completer_->setWidget(edit_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& candidate) { insert(candidate); });
    edit_->installEventFilter(this);
}

void QueryEditAssist::remember(const QString& text) {
    history_.add(text);
    // Adding an entry shifts the positions in the history, so an index kept from before would
    // point at another statement.
    walk_ = -1;
    typed_.clear();
}

void QueryEditAssist::complete() {
    if (!names_)
        return;
    const Completion completion = completionAt(edit_->text(), edit_->cursorPosition(), names_());
    // Must be set before any insert, now or later from the popup.
    wordStart_ = completion.wordStart;
    if (completion.candidates.isEmpty())
        return;
    if (completion.candidates.size() == 1) {
        insert(completion.candidates.first());
        return;
    }
    // What every candidate begins with goes in at once; the list offers the rest.
    const QString common = commonStart(completion.candidates);
    // A quoted and an unquoted candidate share no beginning, so the common text can be empty; the
    // typed word then stays.
    if (common.size() > completion.prefix.size())
        insert(common);
    model_->setStringList(completion.candidates);
    // The candidates are already filtered by completionAt, so the completer gets no prefix of its
    // own.
    completer_->setCompletionPrefix(QString());
    // Under the word, about where it begins (the edit's own cursor rectangle is not public).
    const int left = std::min(
        edit_->fontMetrics().horizontalAdvance(edit_->text().left(wordStart_)), edit_->width() / 2);
    QRect place(left, 0, 0, edit_->height());
    // The model has to be filled by now, as the width is measured from its entries.
    place.setWidth(completer_->popup()->sizeHintForColumn(0) +
                   completer_->popup()->verticalScrollBar()->sizeHint().width());
    completer_->complete(place);
}

void QueryEditAssist::insert(const QString& candidate) {
    QString text = edit_->text();
    // With "SELECT na", the word starts at 7. Inserting "NAME_" moves the cursor to 12, and
    // choosing NAME_B then replaces 7 to 12. A cursor moved to before the word start counts as the
    // start, so the length is never negative.
    const qsizetype cursor = std::max<qsizetype>(edit_->cursorPosition(), wordStart_);
    text.replace(wordStart_, cursor - wordStart_, candidate);
    edit_->setText(text);
    edit_->setCursorPosition(static_cast<int>(wordStart_ + candidate.size()));
}

void QueryEditAssist::older() {
    const QStringList& entries = history_.entries();
    if (walk_ + 1 >= entries.size())
        return;
    // Only the first step saves the typed text; changes made to a shown entry are lost at the next
    // step.
    if (walk_ < 0)
        typed_ = edit_->text();
    ++walk_;
    edit_->setText(entries[walk_]);
}

void QueryEditAssist::newer() {
    if (walk_ < 0)
        return;
    // From the newest entry, index 0, this reaches -1 and the typed text returns.
    --walk_;
    edit_->setText(walk_ < 0 ? typed_ : history_.entries()[walk_]);
}

bool QueryEditAssist::restoreTyped() {
    if (walk_ < 0)
        return false;
    walk_ = -1;
    edit_->setText(typed_);
    return true;
}

bool QueryEditAssist::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys on the keypad carry this modifier and should count like the others.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        // The names callback may raise, so the call goes through runHandled.
        runHandled([this] { complete(); });
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        older();
        return true;
    case Qt::Key_Down:
        newer();
        return true;
    case Qt::Key_Escape:
        // Without a walk this is false and Escape goes on to the edit.
        return restoreTyped();
    default:
        return false;
    }
}

} // namespace lirko

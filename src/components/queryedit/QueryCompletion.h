#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lirko {

// What Ctrl+Space may put in place of the word before the cursor of a statement text.
struct Completion {
    qsizetype wordStart = 0; // where the word being completed begins
    QString prefix;          // the word's text up to the cursor
    QStringList candidates;  // names that begin with the prefix, case ignored, in their order
};

// The names a statement knows: its tables' names as statements write them, and a table's
// columns as statements write them.
struct CompletionNames {
    QStringList tables;
    std::function<QStringList(const QString& table)> columnsOf;
};

// Table names after FROM, JOIN, UPDATE and INTO (and after a comma of a FROM list); elsewhere
// the columns of the tables the text names (after "TABLE." those of that table only).
Completion completionAt(const QString& text, qsizetype cursor, const CompletionNames& names);

} // namespace lirko

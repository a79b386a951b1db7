/*
 * Keeps one text block for each line: addLines turns every kind of line break into LF before the
 * document gets the text, and lines reads the blocks back.
 */
#include "components/controls/Memo.h"

#include <QRegularExpression>
#include <QTextBlock>

namespace lirko {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Memo::addLines(const QString& text) {
    QString normalised = text;
    // CR LF goes first; replacing CR first would make two breaks of it.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    if (document()->isEmpty())
        setPlainText(normalised);
    else
        appendPlainText(normalised);
    QTextCursor cursor(document()->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
}

QStringList Memo::lines() const {
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    // An empty document still has one empty block, which counts as no lines.
    if (result.size() == 1 && result.front().isEmpty())
        result.clear();
    return result;
}

} // namespace lirko

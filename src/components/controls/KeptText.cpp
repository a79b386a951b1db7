/*
 * Turns a text into its shown form and back. stoodFor_ runs beside shown_ with one entry for each
 * shown character, and every change must keep the two the same length. For a paste, expectInsert
 * comes before the update it belongs to; value then joins the entries again.
 */
#include "components/controls/KeptText.h"

#include <algorithm>

namespace lirko {
namespace {

constexpr char16_t kParagraphEnd = 0x2029;

bool isParagraphEnd(QChar c) {
    return c == u'\n' || c == u'\r' || c.unicode() == kParagraphEnd || c.unicode() == 0xFDD0 ||
           c.unicode() == 0xFDD1;
}

// The text as shown, and what each shown character stood for; the first line end, if any.
QString split(const QString& value, QString& shown, std::vector<QString>& stoodFor) {
    QString firstLineEnd;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (!isParagraphEnd(c)) {
            shown += c;
            stoodFor.emplace_back();
            continue;
        }
        QString original(c);
        // CR LF becomes one shown character: "a\r\nb" has four characters, is shown as three, and
        // its entries are empty, "\r\n", empty.
        if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            original += value[++i];
        // The other paragraph ends never become the line end for typed lines.
        if (firstLineEnd.isEmpty() && (c == u'\n' || c == u'\r'))
            firstLineEnd = original;
        shown += QChar(kParagraphEnd);
        stoodFor.push_back(original);
    }
    return firstLineEnd;
}

} // namespace

KeptText::KeptText(const QString& value) : value_(value) {
    newLineEnd_ = split(value, shown_, stoodFor_);
    if (newLineEnd_.isEmpty())
        newLineEnd_ = QStringLiteral("\n");
    startShown_ = shown_;
}

void KeptText::expectInsert(const QString& text) {
    insertShown_.clear();
    insertStoodFor_.clear();
    split(text, insertShown_, insertStoodFor_);
}

void KeptText::update(const QString& shownNow) {
    // The edit replaced the part between what stayed the same at the start and at the end.
    const qsizetype oldSize = shown_.size();
    const qsizetype newSize = shownNow.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && shown_[head] == shownNow[head])
        ++head;
    qsizetype tail = 0;
    // The tail stops where the head ended, so no character counts twice: from "aa" to "aaa" the
    // head is 2, the tail 0 and one character is inserted.
    while (tail < oldSize - head && tail < newSize - head &&
           shown_[oldSize - 1 - tail] == shownNow[newSize - 1 - tail])
        ++tail;
    stoodFor_.erase(stoodFor_.begin() + head, stoodFor_.begin() + (oldSize - tail));
    const qsizetype inserted = newSize - head - tail;
    // The expected line ends are taken only if the changed part is exactly the expected text;
    // otherwise each new character gets an empty entry.
    if (!insertShown_.isEmpty() && shownNow.mid(head, inserted) == insertShown_)
        stoodFor_.insert(stoodFor_.begin() + head, insertStoodFor_.begin(), insertStoodFor_.end());
    else
        stoodFor_.insert(stoodFor_.begin() + head, static_cast<std::size_t>(inserted), QString());
    // An expectation holds for one update, matched or not.
    insertShown_.clear();
    insertStoodFor_.clear();
    shown_ = shownNow;
}

QString KeptText::value() const {
    // An edit that is undone by hand also comes here and gives the first value exactly.
    if (!changed())
        return value_;
    QString text;
    text.reserve(shown_.size());
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const QString& original = stoodFor_[static_cast<std::size_t>(i)];
        if (!original.isEmpty())
            text += original;
        else if (shown_[i].unicode() == kParagraphEnd)
            text += newLineEnd_;
        else
            text += shown_[i];
    }
    return text;
}

} // namespace lirko

#pragma once

#include <QString>
#include <vector>

namespace lirko {

// A text as a text document shows it, kept exact. A document holds every line end (LF, CR LF,
// CR) and the few characters it takes as paragraph ends (U+2029, U+FDD0, U+FDD1) as one
// paragraph end, U+2029. This keeps what each paragraph end stood for, follows the edits of the
// shown text, and gives the text back with the original line ends where they were not touched
// and the pasted text's own line ends where a paste put them; a line end typed is the text's
// first line end (LF when it has none).
class KeptText {
public:
    explicit KeptText(const QString& value);

    // The text for the document, with U+2029 for every paragraph end.
    const QString& shown() const { return shown_; }
    // The document's text now, after an edit (QTextDocument::toRawText).
    void update(const QString& shownNow);
    // The next update inserts this text (a paste): its line ends come with it.
    void expectInsert(const QString& text);
    // The text with the original line ends; the value itself while the shown text is the one
    // it started with.
    QString value() const;
    bool changed() const { return shown_ != startShown_; }

private:
    QString value_;
    QString startShown_;
    QString shown_;
    // For each character of the shown text, what it stood for: empty for itself or for a new
    // line end.
    std::vector<QString> stoodFor_;
    QString newLineEnd_;
    QString insertShown_;
    std::vector<QString> insertStoodFor_;
};

} // namespace lirko

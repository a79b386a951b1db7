#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace lirko {

// A multi-line text box: wraps at its width, no scroll bars, Return starts a new line.
class Memo : public QPlainTextEdit {
public:
    explicit Memo(QWidget* parent = nullptr);

    // Adds text in one addition, split at its line breaks (CR LF, LF or CR); afterwards the
    // cursor stands at the start of the last line.
    void addLines(const QString& text);
    QStringList lines() const;
};

} // namespace lirko

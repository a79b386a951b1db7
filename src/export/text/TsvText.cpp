/*
 * Turns rows of optional text cells into tab-separated text and back. tsvText walks the block and
 * lets appendCell add each cell, while parseTsv runs a Reader over the text with a position that
 * only moves forward. Quotes are what keeps NULL and empty text apart, so a change to the quoting
 * on one side needs the matching change on the other.
 */
#include "export/text/TsvText.h"

namespace lirko::snapshot {
namespace {

bool needsQuotes(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'"')
            return true;
    }
    return false;
}

void appendCell(const TextCell& cell, QString& out) {
    if (!cell)
        return; // NULL: nothing between the tabs
    // Empty text goes on to the quoted path and comes out as two quotes, which cell() reads back
    // as empty text and not as NULL.
    if (!cell->isEmpty() && !needsQuotes(*cell)) {
        out += *cell;
        return;
    }
    out += u'"';
    for (const QChar c : *cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// Reads the text one cell at a time.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text), end_(text.size()) {
        // One line end at the very end closes the last row and starts none.
        if (end_ > 0 && text_[end_ - 1] == u'\n')
            --end_;
        if (end_ > 0 && text_[end_ - 1] == u'\r')
            --end_;
    }

    TextBlock rows() {
        TextBlock block;
        std::vector<TextCell> row;
        // A cell is read before the end is tested, so a tab at the end still opens a last cell:
        // "a", tab gives a and NULL.
        for (;;) {
            row.push_back(cell());
            if (pos_ >= end_) {
                block.push_back(std::move(row));
                return block;
            }
            const QChar separator = text_[pos_++];
            if (separator == u'\t')
                continue;
            // A line end: CR LF counts once.
            if (separator == u'\r' && pos_ < end_ && text_[pos_] == u'\n')
                ++pos_;
            block.push_back(std::move(row));
            row.clear();
        }
    }

private:
    static bool isSeparator(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

    // One cell, up to the separator after it (not taken).
    TextCell cell() {
        if (pos_ >= end_ || isSeparator(text_[pos_]))
            return std::nullopt;
        QString value;
        if (text_[pos_] == u'"') {
            ++pos_;
            while (pos_ < end_) {
                const QChar c = text_[pos_++];
                if (c != u'"') {
                    value += c;
                } else if (pos_ < end_ && text_[pos_] == u'"') {
                    value += c;
                    ++pos_;
                } else {
                    break;
                }
            }
        }
        // Reads the whole of an unquoted cell, or what follows a closing quote: "a"b becomes ab.
        while (pos_ < end_ && !isSeparator(text_[pos_]))
            value += text_[pos_++];
        return value;
    }

    // Refers to the caller's text, which must outlive the Reader.
    const QString& text_;
    qsizetype end_;
    qsizetype pos_ = 0;
};

} // namespace

QString tsvText(const TextBlock& block) {
    QString out;
    for (const auto& row : block) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u'\t';
            appendCell(row[i], out);
        }
        out += u'\n';
    }
    return out;
}

TextBlock parseTsv(const QString& text) {
    return Reader(text).rows();
}

} // namespace lirko::snapshot

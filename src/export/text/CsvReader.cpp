/*
 * Splits CSV text into records of cells, and gives a caller two helpers for the steps before that:
 * decoding bytes as UTF-8 and picking the separator. readCsv runs a one-use reader whose records()
 * loop takes a field and then the character that ended it, while field() stops in front of that
 * character. Both move the same position and line count, so a record's start line stays right
 * after line breaks inside quotes.
 */
#include "export/text/CsvReader.h"

#include "core/Exceptions.h"

#include <QStringDecoder>
#include <array>

namespace lirko::snapshot {
namespace {

class CsvRecordReader {
public:
    CsvRecordReader(QStringView text, QChar separator) : text_(text), separator_(separator) {}

    CsvRecords records() {
        CsvRecords out;
        std::vector<TextCell> row;
        int recordLine = line_;
        while (pos_ < text_.size()) {
            row.push_back(field());
            if (pos_ >= text_.size())
                break;
            const QChar c = text_[pos_++];
            if (c == separator_) {
                // A separator at the very end still ends a field: an empty one follows.
                if (pos_ >= text_.size())
                    row.push_back(std::nullopt);
                continue;
            }
            // CR LF is one line end: were the LF left, it would become a record of one NULL field.
            if (c == u'\r' && pos_ < text_.size() && text_[pos_] == u'\n')
                ++pos_;
            ++line_;
            const std::size_t width = row.size();
            out.rows.push_back(std::move(row));
            out.lines.push_back(recordLine);
            row.clear();
            row.reserve(width); // the next record is most likely as wide
            recordLine = line_;
        }
        if (!row.empty()) {
            out.rows.push_back(std::move(row));
            out.lines.push_back(recordLine);
        }
        return out;
    }

private:
    bool endsField(QChar c) const { return c == separator_ || c == u'\n' || c == u'\r'; }

    // One field, up to the separator or line end after it (not taken).
    TextCell field() {
        if (pos_ >= text_.size() || endsField(text_[pos_]))
            return std::nullopt;
        // A quote is special only as the field's first character; in a"b it is plain text.
        if (text_[pos_] != u'"') {
            const qsizetype begin = pos_;
            while (pos_ < text_.size() && !endsField(text_[pos_]))
                ++pos_;
            return text_.sliced(begin, pos_ - begin).toString();
        }
        const int openedOn = line_;
        ++pos_;
        QString value;
        for (;;) {
            if (pos_ >= text_.size())
                throw EConvertError(
                    QStringLiteral("Line %1: a quoted field is not closed").arg(openedOn));
            const QChar c = text_[pos_++];
            if (c == u'"') {
                if (pos_ < text_.size() && text_[pos_] == u'"') {
                    value += c;
                    ++pos_;
                    continue;
                }
                break;
            }
            // A line break inside quotes is the field's; the file's line count goes on.
            if (c == u'\n' || (c == u'\r' && (pos_ >= text_.size() || text_[pos_] != u'\n')))
                ++line_;
            // A CR LF stays CR LF in the value but was counted once, by its LF.
            value += c;
        }
        if (pos_ < text_.size() && !endsField(text_[pos_]))
            throw EConvertError(
                QStringLiteral("Line %1: text follows the closing quote of a field").arg(line_));
        return value;
    }

    // A view, not a copy: the text must outlive the reader.
    QStringView text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

} // namespace

CsvRecords readCsv(QStringView text, QChar separator) {
    return CsvRecordReader(text, separator).records();
}

QChar guessCsvSeparator(QStringView text) {
    constexpr std::array<QChar, 3> kSeparators = {u',', u';', u'\t'};
    constexpr int kLines = 10;
    // Per separator: its count on the first line, and whether each later line had as many.
    std::array<int, 3> first{};
    std::array<int, 3> counts{};
    std::array<bool, 3> steady = {true, true, true};
    int line = 0;
    bool quoted = false;
    // The first line sets the counts that later lines are measured against. The counts go back to
    // zero for the next line.
    const auto endLine = [&] {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (line == 0)
                first[i] = counts[i];
            else if (counts[i] != first[i])
                steady[i] = false;
            counts[i] = 0;
        }
        ++line;
    };
    for (qsizetype pos = 0; pos < text.size() && line < kLines; ++pos) {
        const QChar c = text[pos];
        // A doubled quote flips this twice, so the text after it still counts as quoted.
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
                ++pos;
            endLine();
        } else if (!quoted) {
            for (std::size_t i = 0; i < kSeparators.size(); ++i)
                counts[i] += c == kSeparators[i] ? 1 : 0;
        }
    }
    // The rest after a final line end has no separators; counting it as a line would make each
    // separator of the first line look unsteady.
    if (line < kLines && (counts != std::array<int, 3>{} || line == 0))
        endLine();
    // A separator found as often on every line read wins over one that varies; then the most.
    std::size_t best = 0;
    // With a first line "a;b,c,d" and a second "1;2", the comma leads 2 to 1 on the first line but
    // is missing on the second, so the semicolon wins. A tie keeps the earlier candidate, which
    // makes the comma the default.
    const auto better = [&](std::size_t a, std::size_t b) {
        if ((first[a] > 0 && steady[a]) != (first[b] > 0 && steady[b]))
            return first[a] > 0 && steady[a];
        return first[a] > first[b];
    };
    for (std::size_t i = 1; i < kSeparators.size(); ++i)
        if (better(i, best))
            best = i;
    return kSeparators[best];
}

std::optional<QString> decodeUtf8Csv(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // Asked after the assignment to QString, since that conversion is what runs the decoder.
    if (decoder.hasError())
        return std::nullopt;
    // The decoder keeps a byte order mark as U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace lirko::snapshot

#pragma once

#include "data/dataset/TextBlock.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace lirko::snapshot {

// The records of a CSV text and the line of the file each begins on (from 1), for messages.
struct CsvRecords {
    TextBlock rows;
    std::vector<int> lines;
};

// Reads CSV text as RFC 4180 spells it, as appendCsv writes it: records end with CR LF, LF or a
// lone CR, except inside double quotes, where a line break is part of the field and a doubled
// quote stands for one. An empty field without quotes is NULL, "" the empty text. A line end at
// the very end is not a record of its own; an empty line elsewhere is a record of one NULL
// field. Raises EConvertError naming the line for a quote that is never closed and for text
// after a closing quote. An empty text has no records.
CsvRecords readCsv(QStringView text, QChar separator);

// The separator of the first line of the text, outside quotes: the one of comma, semicolon and
// tab found most often, a comma when none is there.
QChar guessCsvSeparator(QStringView text);

// The text of UTF-8 bytes, a byte order mark at the start dropped; nothing when the bytes are
// not UTF-8.
std::optional<QString> decodeUtf8Csv(const QByteArray& bytes);

} // namespace lirko::snapshot

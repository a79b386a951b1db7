// The CSV reader of an import on any file's bytes.
#include "FuzzCheck.h"
#include "core/Exceptions.h"
#include "export/text/CsvReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace lirko;

namespace {

// The records as a writer that quotes every text spells them: they must read back the same.
QString written(const snapshot::CsvRecords& records, QChar separator) {
    QString out;
    for (const auto& row : records.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += separator;
            if (row[c])
                out += u'"' + QString(*row[c]).replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = snapshot::decodeUtf8Csv(bytes);
    if (!text)
        return 0;
    const QChar guessed = snapshot::guessCsvSeparator(*text);
    LIRKO_FUZZ_CHECK(guessed == u',' || guessed == u';' || guessed == u'\t');
    for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        try {
            const snapshot::CsvRecords records = snapshot::readCsv(*text, separator);
            LIRKO_FUZZ_CHECK(records.rows.size() == records.lines.size());
            int line = 1;
            for (std::size_t r = 0; r < records.rows.size(); ++r) {
                // Every record has a field, and records begin on lines in order.
                LIRKO_FUZZ_CHECK(!records.rows[r].empty());
                LIRKO_FUZZ_CHECK(records.lines[r] >= line);
                line = records.lines[r];
            }
            LIRKO_FUZZ_CHECK(text->isEmpty() == records.rows.empty());
            const snapshot::CsvRecords again =
                snapshot::readCsv(written(records, separator), separator);
            LIRKO_FUZZ_CHECK(again.rows == records.rows);
        } catch (const EConvertError& error) {
            // A refused text says on which line.
            LIRKO_FUZZ_CHECK(error.message().startsWith(QStringLiteral("Line ")));
        }
    }
    return 0;
}

/*
 * Writes a packet's rows as XML and reads such a file back into one sum, with Qt's stream classes
 * and conversions doing all the work. Both functions share a format: a Rows root, an R element per
 * row, and in it a V for each column value, or an empty N in place of a null. No column names are
 * stored, so the reader tells cells apart by counting closed V and N elements. The column order in
 * the writer and the switch in the reader must therefore change together.
 */
#include "BareXml.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace lirko::bench {

// The baseline writer: the same elements and values with Qt's own conversions.
void bareXmlWrite(const DataPacket& p, const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Rows"));
    const QString r = QStringLiteral("R"), v = QStringLiteral("V"), n = QStringLiteral("N");
    for (const Row& row : p.rows) {
        const Record& rec = row.current;
        xml.writeStartElement(r);
        xml.writeTextElement(v, QString::number(rec.intValue(0)));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(1).data(),
                                               static_cast<qsizetype>(rec.bytesValue(1).size())));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(2).data(),
                                               static_cast<qsizetype>(rec.bytesValue(2).size())));
        // Seventeen significant digits are enough for a double to read back unchanged.
        xml.writeTextElement(v, QString::number(rec.doubleValue(3), 'g', 17));
        xml.writeTextElement(v, QString::number(rec.intValue(4)));
        const DateTime t = rec.dateTimeValue(5);
        xml.writeTextElement(v, QString::number(t.days) + QLatin1Char('T') +
                                    QString::number(t.fraction));
        // Column 6 is the one demoPacket leaves null in some rows. The empty N holds its place, so
        // the text after it still counts as column 7.
        if (rec.isNull(6))
            xml.writeEmptyElement(n);
        else
            xml.writeTextElement(
                v, QString::fromUtf8(rec.bytesValue(6).data(),
                                     static_cast<qsizetype>(rec.bytesValue(6).size())));
        xml.writeTextElement(v,
                             QString::fromUtf8(rec.bytesValue(7).data(),
                                               static_cast<qsizetype>(rec.bytesValue(7).size())));
        xml.writeEndElement();
        xml.writeCharacters(QStringLiteral("\n"));
    }
    // Also closes the Rows element, which is still open here.
    xml.writeEndDocument();
}

// The baseline reader: every cell's text converted to its value with Qt's own conversions.
std::int64_t bareXmlRead(const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    QXmlStreamReader xml(content);
    std::int64_t sum = 0;
    int column = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("R"))
                column = 0;
            break;
        case QXmlStreamReader::Characters:
            // The newline written after each R arrives here as characters too, with column at 8;
            // the default branch would add it to the sum.
            if (xml.isWhitespace())
                break;
            switch (column) {
            case 0:
            case 4:
                sum += xml.text().toLongLong();
                break;
            case 3:
                sum += static_cast<std::int64_t>(xml.text().toDouble());
                break;
            case 5:
                // The day number before the T, as in 58001 for row 1. Five characters fit because
                // demoPacket's days run from 58000 to 77999.
                sum += xml.text().left(5).toInt();
                break;
            default:
                sum += xml.text().toUtf8().size();
                break;
            }
            break;
        case QXmlStreamReader::EndElement:
            // Counting at the end tag lets the text inside a V still see its own column number.
            if (xml.name() == QLatin1String("V") || xml.name() == QLatin1String("N"))
                ++column;
            break;
        default:
            break;
        }
    }
    return sum;
}

} // namespace lirko::bench

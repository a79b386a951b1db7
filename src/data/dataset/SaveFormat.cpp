/*
 * Picks the format for a save from the requested one and the file name's extension; a request
 * other than Binary is returned as it is.
 */
#include "data/dataset/SaveFormat.h"

#include <algorithm>

namespace lirko {

DataPacketFormat effectiveSaveFormat(const QString& fileName, DataPacketFormat requested) {
    if (requested != DataPacketFormat::Binary)
        return requested;
    const qsizetype separator =
        std::max({fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char(':')),
                  fileName.lastIndexOf(QLatin1Char('/'))});
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in a directory name is no extension: in "D:\a.xml\data" the dot is at 4 and the last
    // separator at 8.
    if (dot < 0 || dot < separator)
        return requested;
    const QStringView extension = QStringView(fileName).mid(dot);
    static constexpr char16_t kXml[] = u".xml";
    if (extension.size() != 4)
        return requested;
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t c = extension[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kXml[i])
            return requested;
    }
    return DataPacketFormat::Xml;
}

} // namespace lirko

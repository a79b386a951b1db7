#pragma once

#include <QString>

namespace lirko::snapshot {

// The version written into the root element; readers refuse higher ones.
constexpr int kXmlPacketVersion = 1;

// A field without a name cannot be an attribute of the XML form: both forms' readers refuse it.
inline constexpr char kEmptyFieldNameText[] = "a field has an empty name";

} // namespace lirko::snapshot

namespace lirko::snapshot::xmlnames {

// Element and attribute names of the XML packet; one place for writer and reader.
inline const QString kRoot = QStringLiteral("LirkoDataPacket");
inline const QString kVersion = QStringLiteral("version");
inline const QString kLcid = QStringLiteral("lcid");
inline const QString kStatement = QStringLiteral("statement");
inline const QString kFields = QStringLiteral("Fields");
inline const QString kField = QStringLiteral("Field");
inline const QString kName = QStringLiteral("name");
inline const QString kType = QStringLiteral("type");
inline const QString kSize = QStringLiteral("size");
inline const QString kPrecision = QStringLiteral("precision");
inline const QString kScale = QStringLiteral("scale");
inline const QString kRequired = QStringLiteral("required");
inline const QString kReadOnly = QStringLiteral("readOnly");
inline const QString kRows = QStringLiteral("Rows");
inline const QString kDeleted = QStringLiteral("Deleted");
inline const QString kRow = QStringLiteral("R");
inline const QString kChange = QStringLiteral("change");
inline const QString kSequence = QStringLiteral("sequence");
inline const QString kAssigned = QStringLiteral("assigned");
inline const QString kOld = QStringLiteral("Old");
inline const QString kValue = QStringLiteral("V");
inline const QString kNull = QStringLiteral("N");
inline const QString kEncoding = QStringLiteral("encoding");
inline const QString kBase64 = QStringLiteral("base64");
inline const QString kTrue = QStringLiteral("true");
inline const QString kFalse = QStringLiteral("false");
inline const QString kUnchanged = QStringLiteral("unchanged");
inline const QString kModified = QStringLiteral("modified");
inline const QString kInserted = QStringLiteral("inserted");
inline const QString kDeletedChange = QStringLiteral("deleted");

} // namespace lirko::snapshot::xmlnames

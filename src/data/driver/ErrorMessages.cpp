/*
 * Finds the text for a status in steps: the table first, then the no-mapping text for 21 to 254,
 * then the failed object itself. The object is therefore asked for 17, 20 and 255 upwards, and for
 * 0 if a caller passes that. When it cannot answer, the previous message or a last fixed text
 * stands in.
 */
#include "data/driver/ErrorMessages.h"

#include <string>

namespace lirko {
namespace {

// Indexed by the status itself, so the order matters: entry 5 is kNotSupported, and the nullptr at
// 17 keeps kLocalTransactionActive at 18. The entries cover 0 to 19.
const char* const kFixedTexts[] = {
    nullptr,
    "dbExpress Error: Insufficient Memory for Operation",
    "dbExpress Error: Invalid Field Type",
    "dbExpress Error: Invalid Handle",
    "dbExpress Error: Invalid Time",
    "dbExpress Error: Operation Not Supported",
    "dbExpress Error: Invalid Data Translation",
    "dbExpress Error: Invalid Parameter",
    "dbExpress Error: Parameter/Column out of Range",
    "dbExpress Error: Parameter Not Set",
    "dbExpress Error: Result set at EOF",
    "dbExpress Error: Invalid Username/Password",
    "dbExpress Error: Invalid Precision",
    "dbExpress Error: Invalid Length",
    "dbExpress Error: Invalid Transaction Isolation Level",
    "dbExpress Error: Invalid Transaction ID",
    "dbExpress Error: Duplicate Transaction ID",
    nullptr,
    "dbExpress Error: Local Transaction already active",
    "dbExpress Error: Multiple Transactions not Enabled",
};

constexpr DbxStatus kFirstUnmapped = 21;
constexpr const char* kNoMapping = "DBX Error: No Mapping for Error Code Found";
constexpr const char* kMappingFailed = "SQL Error: Error mapping failed";

} // namespace

QString fixedStatusText(DbxStatus status) {
    if (status < std::size(kFixedTexts) && kFixedTexts[status])
        return QString::fromLatin1(kFixedTexts[status]);
    return {};
}

QString driverErrorMessage(DbxStatus status, DriverErrorSource* source, const QString& previous) {
    if (QString fixed = fixedStatusText(status); !fixed.isEmpty())
        return fixed;
    if (status >= kFirstUnmapped && status < dbx::kDriverOwnMessage)
        return QString::fromLatin1(kNoMapping);
    // Statuses 17 and 20 have no text of their own; they are reported like the driver's own.
    std::string text;
    // previous serves only when there is no object or it answers non-zero; an object that succeeds
    // with an empty text gets kMappingFailed even if previous holds a message.
    if (!source || source->errorMessage(text) != dbx::kSuccess)
        return previous.isEmpty() ? QString::fromLatin1(kMappingFailed) : previous;
    if (text.empty())
        return QString::fromLatin1(kMappingFailed);
    return QString::fromLocal8Bit(text);
}

} // namespace lirko

#pragma once

#include <cstdint>

namespace lirko {

// Every driver call answers with a 16-bit status, 0 for success.
using DbxStatus = std::uint16_t;

namespace dbx {
inline constexpr DbxStatus kSuccess = 0;
inline constexpr DbxStatus kNoMemory = 1;
inline constexpr DbxStatus kInvalidFieldType = 2;
inline constexpr DbxStatus kInvalidHandle = 3;
inline constexpr DbxStatus kInvalidTime = 4;
inline constexpr DbxStatus kNotSupported = 5;
inline constexpr DbxStatus kInvalidTranslation = 6;
inline constexpr DbxStatus kInvalidParameter = 7;
inline constexpr DbxStatus kOutOfRange = 8;
inline constexpr DbxStatus kParameterNotSet = 9;
inline constexpr DbxStatus kEof = 10;
inline constexpr DbxStatus kInvalidUserPassword = 11;
inline constexpr DbxStatus kInvalidPrecision = 12;
inline constexpr DbxStatus kInvalidLength = 13;
inline constexpr DbxStatus kInvalidIsolationLevel = 14;
inline constexpr DbxStatus kInvalidTransactionId = 15;
inline constexpr DbxStatus kDuplicateTransactionId = 16;
inline constexpr DbxStatus kLocalTransactionActive = 18;
inline constexpr DbxStatus kMultipleTransactionsNotEnabled = 19;
// The first status whose text only the driver itself can give.
inline constexpr DbxStatus kDriverOwnMessage = 255;
} // namespace dbx

} // namespace lirko

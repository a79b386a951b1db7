#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lirko {

// The character set of a text column, as far as the dataset must know it to refuse a text the
// column cannot hold. The driver layer provides the sets and does the conversions.
class TextCharSet {
public:
    virtual ~TextCharSet() = default;
    // The database's name of the set ("WIN1252"), for messages.
    virtual const QString& name() const = 0;
    // The most bytes one character of the set takes.
    virtual int maxBytesPerCharacter() const = 0;
    // The bytes a UTF-8 text takes in the set; nullopt when a character has no place in it, with
    // that character in `missing`.
    virtual std::optional<std::size_t> encodedLength(std::string_view utf8,
                                                     char32_t& missing) const = 0;
    // A set of bytes, not of characters (OCTETS): a value given as text is kept as the bytes the
    // database stores, as a read gives them back; a CHAR column's filled up with zero bytes.
    virtual bool holdsBytes() const { return false; }
};

} // namespace lirko

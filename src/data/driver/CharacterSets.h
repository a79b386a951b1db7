#pragma once

#include "data/dataset/TextCharSet.h"

#include <memory>
#include <string>
#include <string_view>

namespace lirko {

class TextConverter;

// A character set of the database with the conversions between its bytes and the dataset's text
// values (UTF-8, or the raw form of bytes that do not decode: TextValue.h). Every conversion by
// character set goes through here, for the values read and the parameters bound alike.
class CharacterSet final : public TextCharSet {
public:
    CharacterSet(QString name, int maxBytesPerCharacter,
                 std::shared_ptr<const TextConverter> converter, bool holdsBytes = false);
    ~CharacterSet() override;

    // A set called `name` whose bytes the system converts as `encoding` (iconv's name, "UTF-8"
    // for UTF-8 itself; empty for a set without a conversion, whose bytes show raw). A set of one
    // byte per character (oneByte) is converted through a table made once. Sets of one encoding
    // share their conversion; a set the system cannot convert keeps its bytes. A set that holds
    // bytes (holdsBytes) keeps every byte of a value as the database stores it.
    static std::shared_ptr<const CharacterSet> make(QString name, int maxBytesPerCharacter,
                                                    std::string_view encoding, bool oneByte,
                                                    bool holdsBytes = false);
    // Whether the system can convert texts of `encoding` (iconv's name) to UTF-8.
    static bool converts(std::string_view encoding);

    const QString& name() const override { return name_; }
    int maxBytesPerCharacter() const override { return maxBytesPerCharacter_; }
    std::optional<std::size_t> encodedLength(std::string_view utf8,
                                             char32_t& missing) const override;
    bool holdsBytes() const override { return holdsBytes_; }

    // Texts are UTF-8 already: a value passes unchanged unless it begins with the raw form's mark.
    bool isUtf8() const { return utf8_; }
    // Appends the dataset's value for bytes read from the database.
    void decode(std::string_view bytes, std::string& out) const;
    // Appends the database's bytes for a dataset value: a raw value's own bytes, a text encoded.
    // False when a character has no place in the set.
    bool encode(std::string_view value, std::string& out) const;

private:
    QString name_;
    int maxBytesPerCharacter_;
    std::shared_ptr<const TextConverter> converter_;
    bool utf8_;
    bool holdsBytes_;
};

// Letters and digits only, upper case: "iso-8859-1" and "ISO8859_1" meet.
std::string normalEncodingName(std::string_view name);

} // namespace lirko

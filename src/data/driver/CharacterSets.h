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

    // The set of a character set id as the database numbers them (the low byte of a text
    // column's sub-type). NONE here is read as UTF-8; a connection gives its own NONE.
    static std::shared_ptr<const CharacterSet> byId(int id);
    // NONE read and written in an encoding: a set's name ("WIN1252", "ISO8859_1", "UTF8", also
    // spelt "UTF-8", "ISO-8859-1", "CP1252") or any name the system's iconv knows ("latin1");
    // nullptr when there is no such encoding.
    static std::shared_ptr<const CharacterSet> none(std::string_view encoding);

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

} // namespace lirko

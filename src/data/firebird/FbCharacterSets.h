#pragma once

#include "data/driver/CharacterSets.h"

#include <memory>
#include <string_view>

namespace lirko::firebird {

// The set of a character set id as the database numbers them (the low byte of a text column's
// sub-type). NONE here is read as UTF-8; a connection gives its own NONE.
std::shared_ptr<const CharacterSet> characterSetById(int id);
// NONE read and written in an encoding: a set's name ("WIN1252", "ISO8859_1", "UTF8", also spelt
// "UTF-8", "ISO-8859-1", "CP1252") or any name the system's iconv knows ("latin1"); nullptr when
// there is no such encoding.
std::shared_ptr<const CharacterSet> noneCharacterSet(std::string_view encoding);

} // namespace lirko::firebird

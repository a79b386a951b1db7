#pragma once

#include "data/driver/CharacterSets.h"
#include "data/driver/DriverStatus.h"
#include "data/driver/DriverTypes.h"

#include <functional>
#include <ibase.h>
#include <string>

namespace lirko::firebird {

// Statement parameters in the form the client reads them at the execute. Nothing here calls the
// client library: a text BLOB's bytes go to the BlobWriter the caller gives.

// One parameter's bytes and null indicator; the parameter's descriptor points at both until the
// execute, so a slot stays in its place meanwhile.
struct ParameterSlot {
    std::string data;
    std::string text; // a text converted to its column's set
    short null = 0;
};

// Makes a BLOB of these bytes and gives its id.
using BlobWriter = std::function<DbxStatus(const std::string& bytes, ISC_QUAD& id)>;

// The bytes a text parameter goes as: the value itself, or its conversion (in `scratch`) into
// `set`, the character set of the column it is compared with or stored in, as the statement's
// description names it; null for a parameter that is not text. False when a character of the
// text has no place in the set.
bool encodeText(const CharacterSet* set, const std::string& value, std::string& scratch,
                const std::string*& bytes);

// Describes the parameter's value in its descriptor, which prepare filled in with the column's
// type: the value goes in a type of its own (the client converts it to the column's) with its
// bytes in the slot. Fails, with the text in `message`, for a text the set cannot hold or a
// string too long; a failure of writeBlob is answered as it is, with `message` left empty.
DbxStatus bindParameter(XSQLVAR& var, const SqlParam& param, const CharacterSet* set,
                        ParameterSlot& slot, const BlobWriter& writeBlob, std::string& message);

} // namespace lirko::firebird

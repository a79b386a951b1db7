#pragma once

#include "data/driver/DriverLibraries.h"

namespace lirko::firebird {

// The driver's entry function: loads the client library named by vendorLib ("gds32.dll" is the
// system's Firebird client) and creates the driver on it.
DbxStatus getSQLDriverINTERBASE(const std::string& vendorLib, const std::string& errorResourceFile,
                                std::unique_ptr<Driver>& driver);

// The built-in driver under the library and entry names connections have always used:
// "dbexpint.dll" with "getSQLDriverINTERBASE".
void addFirebirdDriver(DriverLibraries& libraries);

} // namespace lirko::firebird

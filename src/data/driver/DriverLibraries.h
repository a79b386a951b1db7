#pragma once

#include "data/driver/Driver.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lirko {

// A driver library's entry function: given the client library and the error resource file it
// creates the driver, or answers a non-zero status when the client library cannot be loaded.
using DriverEntry =
    std::function<DbxStatus(const std::string& vendorLib, const std::string& errorResourceFile,
                            std::unique_ptr<Driver>& driver)>;

// The driver libraries this build knows, by library name and entry name. On this platform the
// drivers are built in, so "loading" a library means finding it here.
class DriverLibraries {
public:
    void add(const QString& libraryName, const QString& entryName, DriverEntry entry);

    bool hasLibrary(const QString& libraryName) const;
    // Null when the library does not export the entry.
    const DriverEntry* entry(const QString& libraryName, const QString& entryName) const;

private:
    std::map<QString, std::map<QString, DriverEntry>> libraries_;
};

} // namespace lirko

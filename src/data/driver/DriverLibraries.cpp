#include "data/driver/DriverLibraries.h"

namespace lirko {

// Library and entry names compare as the file system and the linker would: exactly.
void DriverLibraries::add(const QString& libraryName, const QString& entryName, DriverEntry entry) {
    libraries_[libraryName][entryName] = std::move(entry);
}

bool DriverLibraries::hasLibrary(const QString& libraryName) const {
    return libraries_.contains(libraryName);
}

const DriverEntry* DriverLibraries::entry(const QString& libraryName,
                                          const QString& entryName) const {
    const auto library = libraries_.find(libraryName);
    if (library == libraries_.end())
        return nullptr;
    const auto found = library->second.find(entryName);
    return found == library->second.end() ? nullptr : &found->second;
}

} // namespace lirko

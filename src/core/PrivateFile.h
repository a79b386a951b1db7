#pragma once

#include <QString>

class QFileDevice;

namespace lirko {

// Files that hold rows of the database or a password are readable by their user only.

// Creates an empty file readable and writable by the user only (0600), unless a file of that name
// exists already, which is left as it is. False when the file could not be made.
bool createPrivateFile(const QString& path);

// Narrows an open file that is being written in place of `path` (a QSaveFile's temporary file)
// to 0600 when `path` does not exist yet; an existing file's mode is kept by the save itself.
// Call before anything is written.
void keepPrivateWhenNew(QFileDevice& file, const QString& path);

} // namespace lirko

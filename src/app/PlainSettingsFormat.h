#pragma once

#include <QSettings>

namespace lirko {

// A settings file of "key=value" lines whose values are taken exactly as written: the value is
// everything after the first "=" of its line, with no trimming, unquoting, escapes, lists or
// comments. The key is the text before that "=", without surrounding blanks. A "[General]"
// line and blank lines are accepted, and every other line is ignored. Files are UTF-8; a line
// may end in CR LF.
QSettings::Format plainSettingsFormat();

} // namespace lirko

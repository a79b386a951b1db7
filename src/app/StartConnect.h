#pragma once

#include "app/InstallationSettings.h"
#include "app/StartTable.h"

#include <functional>
#include <memory>

namespace lirko {

class TFormLirko;
namespace snapshot {
class PacketPreload;
}
struct ConnectValues;

// The values the connect dialog shows for these settings, and the settings it gives back.
ConnectValues connectValuesOf(const InstallationSettings& settings);
InstallationSettings withConnectValues(InstallationSettings settings, const ConnectValues& values);

// Whether the database refused the user name or the password (the dialog then starts in the
// password field).
bool isLoginRefused(const QString& message);

// Builds the window for a start that named a database. While its connect fails, the connect
// dialog shows the database's message and lets the user correct the values; each answer is
// tried in turn. Cancel ends the start with EAbort (no box). A failure after the connect, and
// every failure of a start that named no database, goes on as it came.
std::unique_ptr<TFormLirko>
buildWindowAsking(InstallationSettings settings, const StartRequest& start,
                  const std::function<std::unique_ptr<snapshot::PacketPreload>()>& preload);

} // namespace lirko

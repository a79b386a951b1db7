#pragma once

namespace lirko::snapshot {

// Raised by a read that was told to stop before it ended; it carries no message, as nobody is
// waiting for the packet any more.
struct PacketReadStopped {};

} // namespace lirko::snapshot

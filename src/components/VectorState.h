#pragma once

namespace lirko {

// Qt's solid fills (backing store, QImage::fill, fillRect) run 256-bit AVX code that returns
// without clearing the upper halves of the vector registers. Until they are cleared, every
// legacy SSE instruction of the thread pays for the mixed state: the client library, the
// engine and our own row decoding (doubles) all slow down by some ten percent. Clears them;
// does nothing where the processor has no AVX.
void clearUpperVectorState();

// True when the upper halves are known to be in use (x86 with XGETBV state query only).
bool upperVectorStateInUse();

} // namespace lirko

#pragma once

namespace lirko {

// Some of Qt's AVX2 code returns without clearing the upper halves of the vector registers:
// the solid fills of painting (backing store, QImage::fill, fillRect) and the string hashing
// of QHash. Until they are cleared, every legacy SSE instruction of the thread pays for the
// mixed state: the client library, the engine and our own row decoding slow down by some ten
// percent. Clears them; does nothing where the processor has no AVX.
void clearUpperVectorState();

// True when the upper halves are known to be in use (x86 with XGETBV state query only).
bool upperVectorStateInUse();

} // namespace lirko

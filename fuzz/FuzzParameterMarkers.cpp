// The parameter-marker scanner on any statement text.
#include "FuzzCheck.h"
#include "data/sql/ParameterMarkers.h"

#include <cstddef>
#include <cstdint>

using namespace lirko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParameterMarkers markers = scanParameterMarkers(text);
    // Every marker found stands as one "?" in the driver's text.
    LIRKO_FUZZ_CHECK(markers.driverText.count(QLatin1Char('?')) >= markers.names.size());
    for (const QString& name : markers.names)
        LIRKO_FUZZ_CHECK(!name.isEmpty());
    return 0;
}

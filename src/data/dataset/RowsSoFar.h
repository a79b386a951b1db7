#pragma once

#include "data/dataset/DataPacket.h"

#include <vector>

namespace lirko {

// Who is told the rows an open has read so far, while the read goes on and before the dataset
// holds them: a view can show the first rows of a long result at once. Every call comes from
// the thread that opens, between two batches of rows. The dataset itself is not open yet, so
// nothing of its state, events or change log is touched.
class RowsSoFar {
public:
    virtual ~RowsSoFar() = default;
    // The rows read so far, in the order read, under the result's fields. Both hold until the
    // next call or readEnded(), whichever comes first; the rows only ever grow.
    virtual void rowsSoFar(const std::vector<FieldDef>& fields, const std::vector<Row>& rows) = 0;
    // The read has ended: its rows are going into the dataset, or it failed or was cancelled.
    // Nothing told before holds any more.
    virtual void readEnded() = 0;
};

} // namespace lirko

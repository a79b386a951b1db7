// Changes kept from an earlier run made pending again on the rows read now.
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSetImpl.h"

#include <QByteArray>
#include <QHash>

namespace lirko {
namespace {

// The values of the chosen columns as bytes that are equal exactly when the values are.
QByteArray keyOf(const Record& record, const std::vector<int>& columns,
                 const std::vector<FieldDef>& defs) {
    QByteArray key;
    for (const int column : columns) {
        const Value value =
            record.value(column, slotKind(defs[static_cast<std::size_t>(column)].type));
        // The alternative's index goes in first, so a null, which adds no bytes of its own, still
        // differs from a zero or an empty string.
        key.append(static_cast<char>(value.index()));
        std::visit(
            [&key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    // The length goes before the text to keep neighbouring columns apart: without
                    // it "ab","c" and "a","bc" would give the same bytes.
                    const auto size = static_cast<quint32>(v.size());
                    key.append(reinterpret_cast<const char*>(&size), sizeof size);
                    key.append(v.data(), static_cast<qsizetype>(v.size()));
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    key.append(reinterpret_cast<const char*>(&v), sizeof v);
                }
            },
            value);
    }
    return key;
}

} // namespace

// Matches each kept modification or deletion to a row by the key of its original values, and
// appends kept insertions at the end. Changes whose row is gone are handed back in notResumed as
// the caller's own pointers, so those rows must outlive the outcome.
ClientDataSet::ResumeOutcome ClientDataSet::resumeChanges(const std::vector<FieldDef>& fields,
                                                          const std::vector<const Row*>& changes,
                                                          const std::vector<bool>& keyColumns) {
    d_->checkActive();
    d_->checkCanModify();
    checkBrowseMode();
    const std::vector<FieldDef>& defs = d_->defs;
    // The source column of each of the dataset's fields.
    std::vector<int> from(defs.size(), -1);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        for (std::size_t j = 0; j < fields.size(); ++j) {
            if (fields[j].name.compare(defs[i].name, Qt::CaseInsensitive) == 0 &&
                slotKind(fields[j].type) == slotKind(defs[i].type) &&
                fields[j].type == defs[i].type)
                from[i] = static_cast<int>(j);
        }
    }
    // Fails before any row is touched. Order may differ: fields (B, A) for a dataset of (A, B)
    // give from = {1, 0}.
    if (fields.size() != defs.size() || std::find(from.begin(), from.end(), -1) != from.end())
        d_->fail("The kept changes are of other fields than the rows of the current query");
    // Builds in the dataset's one shared writer, so a record has to be finished before the next is
    // begun.
    const auto mapped = [&](const Record& record) {
        for (std::size_t i = 0; i < defs.size(); ++i)
            d_->writer->setValue(
                static_cast<int>(i),
                record.value(from[i], slotKind(fields[static_cast<std::size_t>(from[i])].type)));
        return d_->writer->finish();
    };
    const auto mappedMarks = [&](const std::vector<bool>& marks) {
        std::vector<bool> out(defs.size(), false);
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const auto at = static_cast<std::size_t>(from[i]);
            // A mark list shorter than the fields counts as unassigned for the rest.
            out[i] = at < marks.size() && marks[at];
        }
        return out;
    };
    std::vector<int> keys;
    for (std::size_t i = 0; i < defs.size() && i < keyColumns.size(); ++i) {
        if (keyColumns[i])
            keys.push_back(static_cast<int>(i));
    }
    // With no key column the whole original row is the key, so a row that now differs in any
    // column is not found.
    if (keys.empty()) {
        for (std::size_t i = 0; i < defs.size(); ++i)
            keys.push_back(static_cast<int>(i));
    }
    // The rows without a change of their own, by their key and their place before the resume.
    QHash<QByteArray, int> byKey;
    // Rows with a pending change stay out, so a kept change never lands on top of one. Of several
    // rows with equal keys, the last is the one found.
    d_->rows.forEach([&](const Row& row, int index) {
        if (!row.change)
            byKey.insert(keyOf(row.current, keys, defs), index);
    });
    // Places of rows a resumed deletion took away, in order: the rows after them move up.
    std::vector<int> removed;
    // With removed = {2, 5}, the row once at 7 is now at 5 and the one at 3 is at 2. Insertions
    // need no correction, as they go to the end.
    const auto placeNow = [&removed](int before) {
        return before - static_cast<int>(std::lower_bound(removed.begin(), removed.end(), before) -
                                         removed.begin());
    };

    ResumeOutcome outcome;
    const ChangeBatch batch(*this);
    for (const Row* change : changes) {
        if (!change || !change->change)
            continue;
        const RowChange& entry = *change->change;
        if (entry.status == RowStatus::Inserted) {
            const int index = d_->rows.size();
            d_->rows.insert(index, Row{mapped(change->current), nullptr});
            d_->view->rowInserted(index, -1);
            d_->history.insert(d_->undoTarget(), index, mappedMarks(entry.assigned));
            d_->journalRow(0, &d_->rows.at(index));
            ++outcome.resumed;
            continue;
        }
        if (entry.status != RowStatus::Modified && entry.status != RowStatus::Deleted)
            continue;
        // Looked up by the original values, since the change may have edited the key itself: a row
        // changed from key 1 to 2 is still stored under 1.
        Record original = mapped(entry.original);
        const auto it = byKey.constFind(keyOf(original, keys, defs));
        if (it == byKey.constEnd()) {
            ++outcome.notFound;
            outcome.notResumed.push_back(change);
            continue;
        }
        const int before = *it;
        const int index = placeNow(before);
        // Each row takes one change at most; the place was copied out first because erasing ends
        // the iterator.
        byKey.erase(it);
        const std::vector<bool> marks = mappedMarks(entry.assigned);
        Record current;
        // If the kept change set only the second field to "y" and the row now reads (1, "x", 7),
        // the result is (1, "y", 7). For a deletion, current stays empty.
        if (entry.status == RowStatus::Modified) {
            // The row as read now, with the change's values where it set them.
            const Row& row = d_->rows.at(index);
            // Must be complete before the loop below starts filling the same writer.
            const Record values = mapped(change->current);
            for (std::size_t i = 0; i < defs.size(); ++i) {
                const int c = static_cast<int>(i);
                const SlotKind kind = slotKind(defs[i].type);
                d_->writer->setValue(c,
                                     marks[i] ? values.value(c, kind) : row.current.value(c, kind));
            }
            current = d_->writer->finish();
        }
        const bool deletion = entry.status == RowStatus::Deleted;
        d_->history.resume(d_->undoTarget(), index, entry.status, std::move(current),
                           std::move(original), marks);
        if (deletion) {
            d_->view->rowRemoved(index);
            // The view takes the row's present index, but this list takes its place before the
            // resume, kept sorted for the binary search in placeNow.
            removed.insert(std::lower_bound(removed.begin(), removed.end(), before), before);
        }
        // After a deletion, index already belongs to the following row or to none, so the entry is
        // read from the deleted rows.
        d_->journalRow(0, deletion ? &d_->deleted.back() : &d_->rows.at(index));
        ++outcome.resumed;
    }
    if (outcome.resumed > 0) {
        d_->dataChanged = true;
        // An empty store is handled apart because std::clamp needs an upper bound not below the
        // lower one, and size - 1 would be -1.
        if (d_->rows.empty())
            d_->current = -1;
        else
            d_->current = std::clamp(d_->current, 0, d_->rows.size() - 1);
        d_->bof = d_->eof = d_->rows.empty();
        d_->viewRowsChanged();
        d_->notify([](DataLink& link) { link.dataSetChanged(); });
    }
    return outcome;
}

} // namespace lirko

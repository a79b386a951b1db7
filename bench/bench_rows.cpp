// Work on the cached rows without the database: a search that finds nothing, a sort by a text
// column and the CSV text, each beside the bare loop over the same display texts or keys.
#include "BenchSupport.h"
#include "data/dataset/DataSetView.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/RowSearch.h"
#include "export/text/CsvText.h"

#include <QCollator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <stdexcept>

namespace lirko::bench {
namespace {

// Zero-based index into fieldDefs(), shared by both sort cases so that they order the same column.
// BM_bare_sort reads it as SlotKind::Bytes, so it has to stay on a text field.
constexpr int kTextColumn = 1; // NIMI, varchar(40)

// One open dataset per size, kept for the run.
const ClientDataSet& openDemoRows(int rows) {
    static std::map<int, std::unique_ptr<ClientDataSet>> open;
    auto& set = open[rows];
    if (!set) {
        set = std::make_unique<ClientDataSet>(QStringLiteral("ClientDataSetLir"));
        set->openPacket(demoPacket(rows));
    }
    return *set;
}

// Has to be missing from every display text: a hit would end bareFind early and make BM_view_find
// throw.
const QString kAbsent = QStringLiteral("qqq");

// --- find: a text no row holds, so every display text is looked at

bool bareFind(const ClientDataSet& set) {
    const std::vector<FieldDef>& fields = set.fieldDefs();
    for (int row = 0; row < set.storedCount(); ++row) {
        const Record& record = set.storedRow(row).current;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            // The text is made anew for each cell on every pass, so formatting is part of the
            // baseline's cost as well as the comparison.
            const QString shown = fieldDisplayText(
                fields[c], record.value(static_cast<int>(c), slotKind(fields[c].type)));
            if (shown.contains(kAbsent, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

void BM_bare_find(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareFind(set));
}

void BM_view_find(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    const DataSetView view(set);
    for (auto _ : state) {
        const SearchMatch match = findRow(set, view, 0, SearchDirection::Forward, kAbsent);
        if (match.position >= 0)
            throw std::logic_error("found a text no row holds");
        benchmark::DoNotOptimize(match);
    }
}

// --- filter: the rows whose display text holds a text some rows hold, every other row looked at
// in every column

const QString kSome = QStringLiteral("numero 7");

void BM_bare_filter(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    const std::vector<FieldDef>& fields = set.fieldDefs();
    for (auto _ : state) {
        std::vector<int> shown;
        for (int row = 0; row < set.storedCount(); ++row) {
            const Record& record = set.storedRow(row).current;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                if (fieldDisplayText(fields[c],
                                     record.value(static_cast<int>(c), slotKind(fields[c].type)))
                        .contains(kSome, Qt::CaseInsensitive)) {
                    shown.push_back(row);
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(shown.size());
    }
}

void BM_view_filter(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    for (auto _ : state) {
        DataSetView view(set);
        view.setFilter(kSome);
        if (view.count() == 0 || view.count() == set.storedCount())
            throw std::logic_error("the filter should keep some rows");
        benchmark::DoNotOptimize(view.count());
    }
}

// --- sort by the text column: the same collation keys, one stable sort

void BM_bare_sort(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    const FieldDef& field = set.fieldDefs()[kTextColumn];
    const QCollator collator;
    for (auto _ : state) {
        std::vector<std::pair<QCollatorSortKey, int>> keyed;
        keyed.reserve(static_cast<std::size_t>(set.storedCount()));
        for (int row = 0; row < set.storedCount(); ++row) {
            keyed.emplace_back(
                collator.sortKey(fieldDisplayText(
                    field, set.storedRow(row).current.value(kTextColumn, SlotKind::Bytes))),
                row);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        benchmark::DoNotOptimize(keyed.front().second);
    }
}

void BM_view_sort(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    for (auto _ : state) {
        DataSetView view(set);
        view.setSort(kTextColumn, SortDirection::Ascending);
        benchmark::DoNotOptimize(view.sourceRow(0));
    }
}

// --- CSV text: the same display texts as UTF-8, joined without quoting

void BM_bare_csv(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    const std::vector<FieldDef>& fields = set.fieldDefs();
    for (auto _ : state) {
        std::string out;
        for (int row = 0; row < set.storedCount(); ++row) {
            const Record& record = set.storedRow(row).current;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                if (c > 0)
                    out += ',';
                const QByteArray utf8 =
                    fieldEditText(fields[c],
                                  record.value(static_cast<int>(c), slotKind(fields[c].type)))
                        .toUtf8();
                out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            }
            out += "\r\n";
        }
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_csv_export(benchmark::State& state) {
    const ClientDataSet& set = openDemoRows(rowsOf(state));
    for (auto _ : state) {
        const std::string out = snapshot::csvText(set);
        benchmark::DoNotOptimize(out.size());
    }
}

LIRKO_GROWING_BENCHMARK(BM_bare_find);
LIRKO_GROWING_BENCHMARK(BM_view_find);
LIRKO_GROWING_BENCHMARK(BM_bare_filter);
LIRKO_GROWING_BENCHMARK(BM_view_filter);
LIRKO_GROWING_BENCHMARK(BM_bare_sort);
LIRKO_GROWING_BENCHMARK(BM_view_sort);
LIRKO_GROWING_BENCHMARK(BM_bare_csv);
LIRKO_GROWING_BENCHMARK(BM_csv_export);

const bool rowsRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    // Texts and integers are looked at in their stored bytes; the baselines build every display
    // string, as the search and the CSV text once did.
    addRatio("find_1m", "BM_view_find" + large, "BM_bare_find" + large, 0.5);
    addRatio("filter_1m", "BM_view_filter" + large, "BM_bare_filter" + large, 0.5);
    addRatio("sort_1m", "BM_view_sort" + large, "BM_bare_sort" + large, 1.5);
    addRatio("csv_export_1m", "BM_csv_export" + large, "BM_bare_csv" + large, 0.6);
    return true;
}();

} // namespace
} // namespace lirko::bench

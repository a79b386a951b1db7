// The first rows of a long result on screen: how soon a shown grid paints its first screenful
// while the rest is read, against the whole open, as the window wires it (the open's progress
// window, the rows so far told to the grid's model).
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "components/controls/DBGrid.h"
#include "components/controls/DataSetModel.h"
#include "components/progress/OpenProgress.h"
#include "data/dataset/DataSource.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lirko::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when the grid first paints a whole screenful of the rows read so far.
class FirstScreen : public QObject {
public:
    FirstScreen(DBGrid& grid, int screenRows) : grid_(grid), screenRows_(screenRows) {
        grid.viewport()->installEventFilter(this);
    }
    std::optional<Clock::time_point> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const DataSetModel& model = *grid_.dataModel();
        if (event->type() == QEvent::Paint && !painted && model.showsRowsSoFar() &&
            model.rowCount() >= screenRows_)
            painted = Clock::now();
        return QObject::eventFilter(watched, event);
    }

private:
    DBGrid& grid_;
    int screenRows_;
};

// The dataset's open with a shown grid on its data source and the window's progress; with
// `rowsSoFar` the grid shows the rows as they come, as in the window.
void openWithGrid(benchmark::State& state, bool rowsSoFar) {
    DataComponents data(lirDatabase(rowsOf(state)));
    DataSource source(QStringLiteral("DataSourceLir"));
    source.setDataSet(&data.dataSet);
    DBGrid grid(QStringLiteral("DBGrid1"));
    grid.setDataSource(&source);
    grid.resize(800, 400);
    grid.show();
    QApplication::processEvents();
    OpenProgress progress(&grid);
    data.query.setProgress(&progress);
    if (rowsSoFar) {
        data.provider.setRowsSoFar(grid.dataModel());
        progress.setScrollable(&grid);
    }
    const int screenRows = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    double open = 0;
    double firstScreen = 0;
    for (auto _ : state) {
        FirstScreen first(grid, screenRows);
        const auto begin = Clock::now();
        data.dataSet.open();
        grid.viewport()->repaint();
        const auto end = Clock::now();
        state.PauseTiming();
        open += std::chrono::duration<double>(end - begin).count();
        if (rowsSoFar && !first.painted)
            throw std::runtime_error("first rows: the grid painted no rows during the read");
        firstScreen += std::chrono::duration<double>(first.painted.value_or(end) - begin).count();
        if (grid.dataModel()->rowCount() != rowsOf(state))
            throw std::runtime_error("first rows: the grid does not show every row");
        data.dataSet.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["open_s"] = open / iterations;
    state.counters["first_screen_s"] = firstScreen / iterations;
}

void BM_first_rows(benchmark::State& state) {
    openWithGrid(state, true);
}

void BM_first_rows_none(benchmark::State& state) {
    openWithGrid(state, false);
}

#define FIRST_ROWS(bm)                                                                             \
    BENCHMARK(bm)                                                                                  \
        ->Arg(kMedium)                                                                             \
        ->Arg(kLarge)                                                                              \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(1)                                                                            \
        ->Repetitions(3)                                                                           \
        ->DisplayAggregatesOnly(true)                                                              \
        ->UseRealTime()                                                                            \
        ->MeasureProcessCPUTime()

FIRST_ROWS(BM_first_rows);
FIRST_ROWS(BM_first_rows_none);

const bool firstRowsRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    // Both figures by wall clock, from the same opens.
    addRatio("first_rows_1m", "BM_first_rows" + large, "BM_first_rows" + large, 0.05,
             "first_screen_s", "open_s");
    // What showing the rows as they come costs the whole open.
    addRatio("first_rows_open_1m", "BM_first_rows" + large, "BM_first_rows_none" + large, 1.1,
             "open_s");
    // The same by the CPU time of the whole process, both threads of the open.
    addRatio("first_rows_open_1m_cpu", "BM_first_rows" + large, "BM_first_rows_none" + large, 0);
    return true;
}();

} // namespace
} // namespace lirko::bench

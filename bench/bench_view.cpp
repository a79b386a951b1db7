// What the window adds: the HTML table of the first rows, the grid over a large result and
// the start-up to a shown window.
#include "BareXml.h"
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "PeakHeap.h"
#include "RawClient.h"
#include "app/LirkoForm.h"
#include "components/application/Application.h"
#include "components/controls/DBGrid.h"
#include "data/dataset/DataSource.h"
#include "export/html/DataSetTableCursor.h"
#include "export/html/DataSetTableProducer.h"
#include "snapshot/PacketFile.h"
#include "snapshot/PacketPreload.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace lirko::bench {
namespace {

// --- HTML table of the first 20 rows

// One open dataset per size, kept for the whole run.
ClientDataSet& openLirTable(int rows) {
    static std::map<int, std::unique_ptr<DataComponents>> open;
    auto& data = open[rows];
    if (!data) {
        data = std::make_unique<DataComponents>(lirDatabase(rows));
        data->dataSet.open();
    }
    return data->dataSet;
}

// The text the window's producer makes, appended piece by piece from the same display texts.
QString bareTable(ClientDataSet& dataSet, int maxRows) {
    QString text = QStringLiteral("<Table Width=\"100%\" Align=\"left\">\r\n<TR Align=\"left\">");
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        text += QLatin1String("<TH>");
        text += dataSet.field(i).fieldName();
        text += QLatin1String("</TH>");
    }
    text += QLatin1String("</TR>\r\n");
    for (int row = 0; row < maxRows && !dataSet.eof(); ++row) {
        text += QLatin1String("<TR Align=\"left\">");
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            text += QLatin1String("<TD>");
            text += dataSet.field(i).displayText();
            text += QLatin1String("</TD>");
        }
        text += QLatin1String("</TR>\r\n");
        dataSet.next();
    }
    text += QLatin1String("</Table>");
    return text;
}

void BM_html_bare(benchmark::State& state) {
    ClientDataSet& dataSet = openLirTable(rowsOf(state));
    for (auto _ : state) {
        dataSet.first();
        benchmark::DoNotOptimize(bareTable(dataSet, 20));
    }
}

void BM_html_producer(benchmark::State& state) {
    ClientDataSet& dataSet = openLirTable(rowsOf(state));
    snapshot::DataSetTableCursor cursor(dataSet);
    snapshot::DataSetTableProducer producer;
    producer.setDataSet(&cursor);
    producer.tableAttributes.align = snapshot::HtmlAlign::haLeft;
    producer.rowAttributes.align = snapshot::HtmlAlign::haLeft;
    dataSet.first();
    const QString made = producer.content();
    dataSet.first();
    if (made != bareTable(dataSet, 20))
        throw std::runtime_error("the bare table differs from the producer's");
    for (auto _ : state) {
        dataSet.first();
        benchmark::DoNotOptimize(producer.content());
    }
}

// --- grid over a large result

// Opens the dataset and goes to its last row, with or without a shown grid on its data source.
void openAndJump(benchmark::State& state, bool withGrid) {
    DataComponents data(lirDatabase(rowsOf(state)));
    DataSource source(QStringLiteral("DataSourceLir"));
    source.setDataSet(&data.dataSet);
    std::unique_ptr<DBGrid> grid;
    if (withGrid) {
        grid = std::make_unique<DBGrid>(QStringLiteral("DBGrid1"));
        grid->setDataSource(&source);
        grid->resize(800, 400);
        grid->show();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        data.dataSet.open();
        data.dataSet.last();
        if (grid)
            grid->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        if (data.dataSet.recNo() != rowsOf(state))
            throw std::runtime_error("grid: not on the last row");
        if (grid && grid->currentIndex().row() != rowsOf(state) - 1)
            throw std::runtime_error("grid: the view did not follow to the last row");
        data.dataSet.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_grid_bare(benchmark::State& state) {
    openAndJump(state, false);
}

void BM_grid_view(benchmark::State& state) {
    openAndJump(state, true);
}

// --- start-up on the demo database

InstallationSettings demoSettings() {
    InstallationSettings settings;
    settings.database = QString::fromStdString(demoDatabase());
    settings.userName = QStringLiteral("sysdba");
    settings.password = QStringLiteral("masterkey");
    return settings;
}

void startWindow(const InstallationSettings& settings) {
    TFormLirko form(settings);
    form.FormCreate();
    form.show();
    QApplication::processEvents();
}

void BM_startup_bare(benchmark::State& state) {
    const std::string database = demoDatabase();
    for (auto _ : state) {
        DataComponents data(database);
        data.dataSet.open();
        benchmark::DoNotOptimize(data.dataSet.recordCount());
    }
}

void BM_startup_window(benchmark::State& state) {
    const InstallationSettings settings = demoSettings();
    startWindow(settings); // leaves the snapshot file the next start loads
    for (auto _ : state) {
        auto form = std::make_unique<TFormLirko>(settings);
        form->FormCreate();
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// --- start-up with a million rows behind the default query and in the snapshot file

// A folder of its own, apart from the other start-up case's snapshot and from other runs' working
// folders, with "lir.xml" and the bare loop's file, both of the same million rows, written once
// per run and removed at exit.
const QDir& millionFolder() {
    static QTemporaryDir made(QDir::temp().filePath(QStringLiteral("lirko-startup-1m-XXXXXX")));
    static const QDir folder = [] {
        if (!made.isValid())
            throw std::runtime_error("startup_1m: no temporary folder");
        const QDir dir(made.path());
        const DataPacket packet = demoPacket(kLarge);
        snapshot::writePacketFile(snapshot::DataPacketSource(packet),
                                  dir.filePath(QStringLiteral("lir.xml")), DataPacketFormat::Xml);
        bareXmlWrite(packet, dir.filePath(QStringLiteral("bare.xml")));
        return dir;
    }();
    return folder;
}

double secondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// As the program starts: the snapshot read ahead from the start, the window built, its create
// sequence run (the default query over a million rows twice, once as the window is built and
// once by RunQuery, then the snapshot's load taking the preloaded packet, and its HTML table)
// and shown.
void BM_startup_1m(benchmark::State& state) {
    InstallationSettings settings;
    settings.database = QString::fromStdString(lirDatabase(kLarge));
    settings.userName = QStringLiteral("sysdba");
    settings.password = QStringLiteral("masterkey");
    const QString home = QDir::currentPath();
    QDir::setCurrent(millionFolder().path());
    double wall = 0;
    for (auto _ : state) {
        // The previous window's exit left the application terminating: errors would not show.
        Application::instance()->setTerminating(false);
        startHeapCount();
        const auto begin = std::chrono::steady_clock::now();
        auto form = std::make_unique<TFormLirko>(
            settings, std::make_unique<snapshot::PacketPreload>(QStringLiteral("lir.xml")));
        form->FormCreate();
        form->show();
        QApplication::processEvents();
        wall += secondsSince(begin);
        state.PauseTiming();
        // The most heap the start held, and what the window holds with both datasets open.
        stopHeapCount();
        state.counters["heap_peak"] = static_cast<double>(heapPeak());
        state.counters["heap_held"] = static_cast<double>(heapHeld());
        if (form->ClientDataSetLir->recordCount() != kLarge ||
            form->ClientDataSetXML->recordCount() != kLarge)
            throw std::runtime_error(
                "startup_1m: the window shows " +
                std::to_string(form->ClientDataSetLir->recordCount()) + " rows and " +
                std::to_string(form->ClientDataSetXML->recordCount()) + " snapshot rows");
        // Closed, the cache writes no snapshot at exit: the file stays the one measured.
        form->ClientDataSetLir->close();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    QDir::setCurrent(home);
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
}

// The raw fetch loop over the same table, then the bare XML load loop over the same rows.
void BM_startup_1m_bare(benchmark::State& state) {
    const std::string& database = lirDatabase(kLarge);
    const QString bare = millionFolder().filePath(QStringLiteral("bare.xml"));
    double wall = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        {
            RawAttachment attachment(database);
            benchmark::DoNotOptimize(rawFetchAll(attachment).size());
        }
        benchmark::DoNotOptimize(bareXmlRead(bare));
        wall += secondsSince(begin);
    }
    state.counters["wall_s"] = wall / static_cast<double>(state.iterations());
}

BENCHMARK(BM_html_bare)
    ->Arg(kSmall)
    ->Arg(kMedium)
    ->Arg(kLarge)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_html_producer)
    ->Arg(kSmall)
    ->Arg(kMedium)
    ->Arg(kLarge)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

LIRKO_GROWING_BENCHMARK(BM_grid_bare);
LIRKO_GROWING_BENCHMARK(BM_grid_view);

BENCHMARK(BM_startup_bare)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_startup_window)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime();

// Process CPU time: the read ahead runs on a thread of its own.
BENCHMARK(BM_startup_1m)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_startup_1m_bare)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

const bool viewRatios = [] {
    const std::string large = "/" + std::to_string(kLarge);
    addRatio("html_first_20_rows", "BM_html_producer" + large, "BM_html_bare" + large, 2.0);
    addRatio("grid_open_last_1m", "BM_grid_view" + large, "BM_grid_bare" + large, 1.1);
    addRatio("startup_window", "BM_startup_window", "BM_startup_bare", 0);
    // Compared by wall clock: what the read ahead gains is time, not work.
    addRatio("startup_1m", "BM_startup_1m", "BM_startup_1m_bare", 0.7, "wall_s");
    addRatio("startup_1m_cpu", "BM_startup_1m", "BM_startup_1m_bare", 0);
    addRatio("startup_1m_memory", "BM_startup_1m", "BM_startup_1m", 1.3, "heap_peak", "heap_held");
    return true;
}();

} // namespace
} // namespace lirko::bench

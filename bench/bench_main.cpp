// The benchmark program: Google Benchmark's table, the cost per row of each growing case, then
// one ratio line per case against its baseline measured in the same run.
#include "BenchSupport.h"
#include "components/application/Application.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace lirko::bench {
namespace {

std::vector<RatioLine>& ratioLines() {
    static std::vector<RatioLine> lines;
    return lines;
}

struct Measured {
    double seconds = 0;     // process CPU per iteration
    double realSeconds = 0; // wall clock per iteration
    std::map<std::string, double> counters;
};

// Keeps the median of every repeated benchmark (the single run when not repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && medians_.count(key))
                continue;
            Measured m;
            m.seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            m.realSeconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters)
                m.counters[name] = counter.value;
            results[key] = m;
            if (median)
                medians_[key] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Measured> results;

private:
    std::map<std::string, bool> medians_;
};

double value(const RatioReporter& reporter, const std::string& key, const std::string& counter,
             bool wallClock = false) {
    const auto it = reporter.results.find(key);
    if (it == reporter.results.end())
        return 0;
    if (counter.empty())
        return wallClock ? it->second.realSeconds : it->second.seconds;
    const auto c = it->second.counters.find(counter);
    return c == it->second.counters.end() ? 0 : c->second;
}

// Time per row of each case measured at several sizes: flat figures mean linear growth.
void printGrowth(const RatioReporter& reporter) {
    std::map<std::string, std::map<int, double>> perRow;
    for (const auto& [key, measured] : reporter.results) {
        const auto slash = key.find('/');
        if (slash == std::string::npos)
            continue;
        const int rows = std::atoi(key.c_str() + slash + 1);
        if (rows > 0)
            perRow[key.substr(0, slash)][rows] = measured.seconds / rows;
    }
    std::printf("\nProcess CPU per row (microseconds) by row count:\n");
    for (const auto& [name, sizes] : perRow) {
        std::printf("  %-30s", name.c_str());
        for (const auto& [rows, seconds] : sizes)
            std::printf("  %8d: %8.3f", rows, seconds * 1e6);
        std::printf("\n");
    }
    std::printf("\n");
    // The heap each case holds per row at each size, where it counts it.
    std::map<std::string, std::map<int, double>> heapPerRow;
    for (const auto& [key, measured] : reporter.results) {
        const auto slash = key.find('/');
        const auto heap = measured.counters.find("heap_bytes");
        if (slash == std::string::npos || heap == measured.counters.end())
            continue;
        const int rows = std::atoi(key.c_str() + slash + 1);
        if (rows > 0)
            heapPerRow[key.substr(0, slash)][rows] = heap->second / rows;
    }
    if (heapPerRow.empty())
        return;
    std::printf("Heap bytes per row by row count:\n");
    for (const auto& [name, sizes] : heapPerRow) {
        std::printf("  %-30s", name.c_str());
        for (const auto& [rows, bytes] : sizes)
            std::printf("  %8d: %8.1f", rows, bytes);
        std::printf("\n");
    }
    std::printf("\n");
}

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform warns on every shown window that it keeps no size hints; nothing else
// is dropped.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints")))
        defaultHandler(type, context, text);
}

} // namespace

void addRatio(RatioLine line) {
    ratioLines().push_back(std::move(line));
}

} // namespace lirko::bench

int main(int argc, char** argv) {
    using namespace lirko::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietHandler);
    benchmark::Initialize(&argc, argv);
    lirko::Application application(argc, argv);
    // An error box would wait for a click: errors go to the terminal instead.
    application.setErrorBoxHook(
        [](const QString& text) { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); });
    // The window writes its snapshot file into the working directory: a folder of this run's
    // own, so that two runs at once (worktrees on one machine) cannot remove each other's files.
    const QString home = QDir::currentPath();
    const QTemporaryDir work(QDir::temp().filePath(QStringLiteral("lirko-bench-work-XXXXXX")));
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot make a working folder in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printGrowth(reporter);
    // The machine is shared: the ratios compared with the targets use the process's CPU time,
    // except where a line says it compares wall-clock time (work overlapped on two threads shows
    // only there). A line compared by CPU time shows its wall-clock ratio beside it, for reading.
    std::printf("\n");
    std::set<std::string> printed;
    for (const RatioLine& line : ratioLines()) {
        if (!printed.insert(line.name).second)
            continue; // one line per name, however often it was registered
        const double ours = value(reporter, line.ours, line.counter, line.wallClock);
        const double base = value(
            reporter, line.baseline,
            line.baselineCounter.empty() ? line.counter : line.baselineCounter, line.wallClock);
        if (ours == 0 || base == 0)
            continue; // filtered out of this run
        std::printf("%s ratio=%.2f", line.name.c_str(), ours / base);
        if (line.target > 0)
            std::printf(" target=%g", line.target);
        else
            std::printf(" target=report-only");
        const double oursWall = value(reporter, line.ours, line.counter, true);
        const double baseWall = value(reporter, line.baseline, line.counter, true);
        if (line.counter.empty() && !line.wallClock && oursWall > 0 && baseWall > 0)
            std::printf(" wall=%.2f", oursWall / baseWall);
        std::printf("\n");
    }
    std::fflush(stdout);
    QDir::setCurrent(home);
    benchmark::Shutdown();
    return 0;
}

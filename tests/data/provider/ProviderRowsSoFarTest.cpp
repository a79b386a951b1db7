// The rows so far of an open, as its listener hears them while the rows are read from a real
// database: the first rows in order, before the dataset holds any, and always an end.
#include "ProviderWiring.h"
#include "RecordingSink.h"
#include "core/Exceptions.h"
#include "data/dataset/RowsSoFar.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace lirko {
namespace {

constexpr int kRows = 3000;

const std::vector<std::string> kManyRows = {
    "create table LIR (ID integer not null primary key, NIMI varchar(40))",
    "execute block as declare i integer = 0; begin "
    "  while (i < 3000) do begin i = i + 1; insert into LIR values (:i, 'rivi ' || :i); end "
    "end",
};

// What the listener heard, checked as it hears it.
class Listener : public RowsSoFar {
public:
    explicit Listener(const ClientDataSet& dataSet) : dataSet_(dataSet) {}

    std::vector<std::size_t> counts; // rows at each call
    int ends = 0;
    bool inOrder = true;      // every row told is the row of its place in the result
    bool datasetOpen = false; // the dataset was open at a call
    QString firstField;

    void rowsSoFar(const std::vector<FieldDef>& fields, const std::vector<Row>& rows) override {
        EXPECT_EQ(ends, 0) << "rows told after the end";
        counts.push_back(rows.size());
        firstField = fields.empty() ? QString() : fields.front().name;
        datasetOpen = datasetOpen || dataSet_.active();
        for (std::size_t i = 0; i < rows.size(); ++i)
            inOrder = inOrder && rows[i].current.value(0, SlotKind::Int) ==
                                     Value(static_cast<std::int64_t>(i + 1));
    }
    void readEnded() override { ++ends; }

private:
    const ClientDataSet& dataSet_;
};

TEST(ProviderRowsSoFar, TheDatasetsOpenTellsItsRowsAsTheyComeAndItsEnd) {
    using Steps = std::function<void(test::ProviderWiring&)>;
    const Steps build = [](test::ProviderWiring& w) { w.build(); };
    const Steps runQuery = [](test::ProviderWiring& w) {
        w.runQuery(QStringLiteral("select * from lir"));
    };
    const Steps refresh = [](test::ProviderWiring& w) { w.dataSet.refresh(); };
    const Steps close = [](test::ProviderWiring& w) { w.dataSet.close(); };
    const struct {
        const char* name;
        std::vector<Steps> before; // not listened to
        Steps step;
        bool withSink;    // the window's progress sink on the query
        int cancelAt;     // the sink's user cancels at this step (0: never)
        bool told;        // rows were told, and so an end
        bool datasetOpen; // after the step
    } cases[] = {
        {"start, no progress sink", {}, build, false, 0, true, true},
        {"start, the window's sink", {}, build, true, 0, true, true},
        {"RunQuery", {build}, runQuery, true, 0, true, true},
        {"cancelled during the read", {build}, runQuery, true, 3, true, false},
        {"refresh", {build, runQuery}, refresh, true, 0, false, true},
        {"close", {build}, close, true, 0, false, false},
    };
    test::TestDatabase database(kManyRows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProviderWiring w(database.path());
        for (const Steps& step : c.before)
            step(w);
        Listener listener(w.dataSet);
        test::RecordingSink sink;
        if (c.cancelAt > 0)
            sink.user = [&c](int step) { return step < c.cancelAt; };
        if (c.withSink)
            w.query.setProgress(&sink);
        w.provider.setRowsSoFar(&listener);
        try {
            c.step(w);
            EXPECT_EQ(c.cancelAt, 0) << "not cancelled";
        } catch (const EAbort&) {
            EXPECT_GT(c.cancelAt, 0) << "cancelled unasked";
        }
        EXPECT_EQ(!listener.counts.empty(), c.told);
        EXPECT_EQ(listener.ends, c.told ? 1 : 0);
        EXPECT_EQ(w.dataSet.active(), c.datasetOpen);
        // The query steps its own sink again once the rows are read.
        EXPECT_EQ(w.query.progress(), c.withSink ? &sink : nullptr);
        EXPECT_EQ(sink.depth, 0);
        if (!c.told)
            continue;
        EXPECT_FALSE(listener.datasetOpen) << "the dataset opened before the rows were read";
        EXPECT_TRUE(listener.inOrder);
        EXPECT_EQ(listener.firstField, QStringLiteral("ID"));
        EXPECT_TRUE(std::is_sorted(listener.counts.begin(), listener.counts.end()));
        // The first rows come long before the last: a screenful in the first call.
        EXPECT_LT(listener.counts.front(), static_cast<std::size_t>(kRows / 4));
        EXPECT_LE(listener.counts.back(), static_cast<std::size_t>(kRows));
        if (c.withSink) {
            EXPECT_FALSE(sink.steps.empty()) << "the window's sink heard no step";
        }
        if (c.datasetOpen) {
            EXPECT_EQ(w.dataSet.recordCount(), kRows);
        }
    }
}

} // namespace
} // namespace lirko

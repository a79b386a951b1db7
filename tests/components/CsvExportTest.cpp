// Writing the CSV file: whole or not at all, in pieces that let a progress window cancel.
#include "components/transfer/CsvExport.h"

#include "components/progress/ProgressWindow.h"
#include "core/Exceptions.h"
#include "data/dataset/ClientDataSet.h"
#include "data/dataset/DataSetView.h"
#include "export/text/CsvText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lirko {
namespace {

// More rows than one piece holds, so that the file is written in several.
constexpr int kRows = 45'001;

// Numbers the rows from 0 and cycles through three kinds of name: row 0 is null, row 1 is a,"b"
// with a comma and quotes, row 2 is ca, and row 3 is null again. One record writer serves all
// rows, with finish() closing each.
void openRows(ClientDataSet& set) {
    DataPacket packet;
    packet.fields = {
        FieldDef{QStringLiteral("ID"), FieldType::ftInteger, 0, 0, 0, false, false},
        FieldDef{QStringLiteral("NIMI"), FieldType::ftString, 20, 0, 0, false, false},
    };
    RecordWriter writer(2);
    for (int i = 0; i < kRows; ++i) {
        writer.setValue(0, std::int64_t{i});
        writer.setValue(1, i % 3 == 0 ? Value{} : Value{std::string(i % 2 ? "a,\"b\"" : "ca")});
        packet.rows.push_back(Row{writer.finish(), nullptr});
    }
    set.openPacket(std::move(packet));
}

// The marker text keeps a file that can't be opened distinct from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(CsvExportFile, WrittenWholeOrNotAtAll) {
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    openRows(set);
    // The filter and the descending sort make the view differ from the stored rows in both content
    // and order, so mixing up the two exports would show.
    set.setFilter(QStringLiteral("a"));
    set.setSort(0, SortDirection::Descending);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    const QByteArray earlier = "an earlier file\r\n";
    struct Case {
        const char* name;
        bool shownOnly;
        bool cancel;
        bool written;
        QByteArray text;
    };
    // The expected bytes come from the same in-memory CSV text, so this test checks how the file
    // is written, not the CSV format.
    const auto text = [&set](const DataSetView* view) {
        const std::string csv = snapshot::csvText(set, view);
        return QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
    };
    const Case cases[] = {
        {"all rows, in the order read", false, false, true, text(nullptr)},
        {"the rows shown, in the view's order", true, false, true, text(&set.view())},
        {"cancelled: the earlier file stays", false, true, false, earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case starts from the same earlier content. The inner scope closes the file, so
            // the bytes are on disk before the export runs.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        ProgressWindow progress(QStringLiteral("Exporting"), true);
        if (c.cancel)
            static_cast<QDialog&>(progress).reject(); // Cancel, before the first piece
        EXPECT_EQ(writeCsvFile(path, set, c.shownOnly ? &set.view() : nullptr, &progress),
                  c.written);
        EXPECT_EQ(contents(path), c.text);
    }
    // Guards the test data: 30,000 of the 45,001 rows have a name, so the filtered view must stay
    // large yet smaller than the whole set.
    EXPECT_GT(set.view().count(), 20'000);
    EXPECT_LT(set.view().count(), kRows);
}

TEST(CsvExportFile, AFileThatCannotBeWrittenRaisesAndLeavesNothing) {
    ClientDataSet set(QStringLiteral("ClientDataSetLir"));
    openRows(set);
    QTemporaryDir dir;
    // The folder named missing is never created, so the file can't be opened for writing.
    const QString path = dir.filePath(QStringLiteral("missing/rows.csv"));
    EXPECT_THROW(writeCsvFile(path, set, nullptr), EFCreateError);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace lirko

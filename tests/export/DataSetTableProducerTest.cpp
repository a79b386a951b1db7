/*
 * Renders HTML tables from a small in-memory cursor and compares the whole text. The producer gets
 * a pointer to the cursor, asks it for names and display texts, and moves it forward as it writes
 * rows, so the tests check both the returned text and where the cursor is left. The parameterised
 * cases cover row counts around the limit of twenty, and the single tests cover the attributes and
 * a cursor that starts closed. Since content() moves the cursor, each test builds its own.
 */
#include "export/html/DataSetTableProducer.h"

#include <gtest/gtest.h>
#include <vector>

namespace lirko::snapshot {
namespace {

// Rows of display texts with a forward cursor, moving as a client dataset's does: next on the
// last row stays there and reaches the end.
class RowsCursor final : public TableCursor {
public:
    // eof_ is set from the member rows_, as the parameter has already been moved from. Members are
    // initialised in the order they are declared, so rows_ has to stay declared before eof_.
    RowsCursor(std::vector<QString> names, std::vector<std::vector<QString>> rows)
        : names_(std::move(names)), rows_(std::move(rows)), eof_(rows_.empty()) {}

    bool active() const override { return active_; }
    void open() override { active_ = true; }
    void close() override { active_ = false; }
    int fieldCount() const override { return static_cast<int>(names_.size()); }
    QString fieldName(int field) const override { return names_[static_cast<std::size_t>(field)]; }
    QString displayLabel(int field) const override { return fieldName(field); }
    // Record numbers start at 1 and the vector at 0. There must be a row to read: with no rows
    // recNo_ is still 1 and the index would be out of range, so callers have to check eof() first.
    QString displayText(int field) const override {
        return rows_[static_cast<std::size_t>(recNo_ - 1)][static_cast<std::size_t>(field)];
    }
    bool browsing() const override { return true; }
    bool eof() const override { return eof_; }
    // With two rows the first call moves from row 1 to row 2, and the second leaves recNo_ at 2
    // and sets eof_. That is why the two-row cases expect record 2 together with the end.
    void next() override {
        if (recNo_ < static_cast<int>(rows_.size()))
            ++recNo_;
        else
            eof_ = true;
    }
    // An empty cursor reports 0 although recNo_ starts at 1, so the case without rows can be told
    // from standing on the first row.
    int recNo() const { return rows_.empty() ? 0 : recNo_; }

private:
    std::vector<QString> names_;
    std::vector<std::vector<QString>> rows_;
    bool active_ = true;
    int recNo_ = 1;
    bool eof_;
};

std::vector<std::vector<QString>> numberedRows(int count) {
    std::vector<std::vector<QString>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QString::number(i)});
    return rows;
}

// Builds the text expected for numberedRows, with the left alignment that the parameterised test
// sets. No line end follows the closing tag, as the producer adds none there.
QString numberedTable(int rows) {
    QString text = QStringLiteral("<Table Width=\"100%\" Align=\"left\">\r\n"
                                  "<TR Align=\"left\"><TH>N</TH></TR>\r\n");
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("<TR Align=\"left\"><TD>%1</TD></TR>\r\n").arg(i);
    return text + QStringLiteral("</Table>");
}

struct ProducerCase {
    const char* name;
    std::vector<QString> fields;
    std::vector<std::vector<QString>> rows;
    QString expected;
    int recNoAfter;
    bool eofAfter;

    // GoogleTest finds this function by argument lookup and prints the case name. Without it a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const ProducerCase& c, std::ostream* os) { *os << c.name; }
};

// Twenty and twenty-one rows give the same table but leave the cursor differently. After twenty
// steps a cursor of twenty rows is at its end on record 20, while one of twenty-one stands on
// record 21 with the end not reached.
std::vector<ProducerCase> producerCases() {
    return {
        {"WorkedExample",
         {"ID", "NIMI"},
         {{"1", "a<b"}, {"2", ""}},
         QStringLiteral("<Table Width=\"100%\" Align=\"left\">\r\n"
                        "<TR Align=\"left\"><TH>ID</TH><TH>NIMI</TH></TR>\r\n"
                        "<TR Align=\"left\"><TD>1</TD><TD>a<b</TD></TR>\r\n"
                        "<TR Align=\"left\"><TD>2</TD><TD></TD></TR>\r\n"
                        "</Table>"),
         2,
         true},
        {"NoRows",
         {"ID", "NIMI"},
         {},
         QStringLiteral("<Table Width=\"100%\" Align=\"left\">\r\n"
                        "<TR Align=\"left\"><TH>ID</TH><TH>NIMI</TH></TR>\r\n"
                        "</Table>"),
         0,
         true},
        {"ExactlyTwentyRows", {"N"}, numberedRows(20), numberedTable(20), 20, true},
        {"TwentyOneRows", {"N"}, numberedRows(21), numberedTable(20), 21, false},
        {"MemoAndMarkupTexts",
         {"A&B", "<M>", "K\"Q"},
         {{"(MEMO)", "x > y & z", "\"q\""}, {"(Memo)", "<b>", "&amp;"}},
         QStringLiteral(
             "<Table Width=\"100%\" Align=\"left\">\r\n"
             "<TR Align=\"left\"><TH>A&B</TH><TH><M></TH><TH>K\"Q</TH></TR>\r\n"
             "<TR Align=\"left\"><TD>(MEMO)</TD><TD>x > y & z</TD><TD>\"q\"</TD></TR>\r\n"
             "<TR Align=\"left\"><TD>(Memo)</TD><TD><b></TD><TD>&amp;</TD></TR>\r\n"
             "</Table>"),
         2,
         true},
    };
}

class ProducerContent : public ::testing::TestWithParam<ProducerCase> {};

TEST_P(ProducerContent, RendersTheFirstRowsAndLeavesTheCursorAfterThem) {
    const ProducerCase& c = GetParam();
    RowsCursor cursor(c.fields, c.rows);
    DataSetTableProducer producer;
    producer.setDataSet(&cursor);
    producer.tableAttributes.align = HtmlAlign::haLeft;
    producer.rowAttributes.align = HtmlAlign::haLeft;

    EXPECT_EQ(producer.content().toStdString(), c.expected.toStdString());
    // The position is read after content() has run, so these two checks would catch a producer
    // that stepped once too often or went back to the start.
    EXPECT_EQ(cursor.recNo(), c.recNoAfter);
    EXPECT_EQ(cursor.eof(), c.eofAfter);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Tables, ProducerContent, ::testing::ValuesIn(producerCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Every setting of the table, the rows and the columns, each piece in its fixed place.
TEST(ProducerAttributes, EveryPieceInItsPlace) {
    RowsCursor cursor({"ID", "NIMI"}, {{"1", "a"}});
    DataSetTableProducer producer;
    producer.setDataSet(&cursor);
    // The CellSpacing of 0 appears in the expected text, while the tables with default settings
    // have no such attribute. Zero is therefore a real setting and not the mark for "not set".
    producer.tableAttributes = {HtmlAlign::haCenter,   50, 0, 2, 1, QStringLiteral("#fff"),
                                QStringLiteral("id=t")};
    producer.rowAttributes = {HtmlAlign::haRight, HtmlVAlign::haBaseline, QStringLiteral("red"),
                              QStringLiteral("class=r")};
    producer.caption = QStringLiteral("Lir");
    // Each header and footer line is followed by a line end, but the closing table tag is not, so
    // the footer starts on the same line as that tag.
    producer.header = {QStringLiteral("<html>"), QStringLiteral("<body>")};
    producer.footer = {QStringLiteral("</body>")};
    // A column carries two sets of attributes: the first goes to its data cells, the second to its
    // heading. Here the cell gets Align "left" and the heading none, because its alignment is the
    // default. The caption "Tunnus" takes the place of the field name.
    producer.columns.push_back(
        {0,
         QStringLiteral("ID"),
         {HtmlAlign::haLeft, HtmlVAlign::haTop, {}, {}},
         QStringLiteral("Tunnus"),
         {HtmlAlign::haDefault, HtmlVAlign::haMiddle, QStringLiteral("blue"), {}}});
    // This column has no field behind it, with -1 as its index. The heading falls back to the name
    // GONE because the caption is empty, and its data cell is written empty, which keeps the row
    // as wide as the heading line.
    producer.columns.push_back(
        {-1,
         QStringLiteral("GONE"),
         {},
         {},
         {HtmlAlign::haDefault, HtmlVAlign::haBottom, {}, QStringLiteral("x=1")}});

    EXPECT_EQ(
        producer.content().toStdString(),
        "<html>\r\n<body>\r\n"
        "<Table Width=\"50%\" Align=\"center\" CellSpacing=0 CellPadding=2 Border=1 "
        "BgColor=\"#fff\" id=t><Caption>Lir</Caption>\r\n"
        "<TR Align=\"right\" VAlign=\"baseline\" BgColor=\"red\" class=r>"
        "<TH VAlign=\"middle\" BgColor=\"blue\">Tunnus</TH><TH VAlign=\"bottom\" x=1>GONE</TH>"
        "</TR>\r\n"
        "<TR Align=\"right\" VAlign=\"baseline\" BgColor=\"red\" class=r>"
        "<TD Align=\"left\" VAlign=\"top\">1</TD><TD></TD></TR>\r\n"
        "</Table></body>\r\n");
}

TEST(ProducerAttributes, ClosedDataSetIsOpenedForTheRenderingOnly) {
    RowsCursor cursor({"ID"}, {{"1"}});
    // The cursor starts out open, so it has to be closed here for the test to mean anything.
    cursor.close();
    DataSetTableProducer producer;
    producer.setDataSet(&cursor);
    // A limit of 0 means no data rows rather than no limit: the heading is written and the one row
    // is left out.
    producer.maxRows = 0;
    EXPECT_EQ(producer.content().toStdString(),
              "<Table Width=\"100%\">\r\n<TR><TH>ID</TH></TR>\r\n</Table>");
    EXPECT_FALSE(cursor.active());
}

} // namespace
} // namespace lirko::snapshot

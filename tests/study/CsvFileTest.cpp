/*
 * Checks how table rows become CSV text, first as strings in memory and then through a saved file.
 * The first test compares each row's bytes exactly, line ending included. The second lets the
 * table make its rows through a callback, saves it, splits the file back into lines and cells, and
 * compares the numbers bit for bit.
 */
#include "CsvFile.h"

#include "StudyTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

TEST(CsvFile, QuotesOnlyTheTextsThatNeedIt) {
    // 1e-4000L fits an 80-bit long double but lies below the range of double, so a conversion
    // through double would write 0 here.
    const struct {
        const char* Name;
        std::vector<TCsvCell> Cells;
        std::string Row;
    } cases[] = {
        {"plain texts", {std::string("series"), std::string("rule_ran")}, "series,rule_ran\r\n"},
        {"empty cells", {std::string(), std::string(), std::string()}, ",,\r\n"},
        {"a comma", {std::string("a,b"), std::string("c")}, "\"a,b\",c\r\n"},
        {"quotes doubled", {std::string("say \"hi\"")}, "\"say \"\"hi\"\"\"\r\n"},
        {"line breaks", {std::string("a\r\nb"), std::string("c\nd")}, "\"a\r\nb\",\"c\nd\"\r\n"},
        {"Cyrillic and a dash, unquoted", {std::string("Сипсона V − E")}, "Сипсона V − E\r\n"},
        {"counts in plain digits", {std::int64_t{100000}, std::int64_t{-7}}, "100000,-7\r\n"},
        {"numbers shortest",
         {0.1L, -2.5L, 1e-4000L, std::numeric_limits<long double>::infinity()},
         "0.1,-2.5,1e-4000,inf\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text;
        AppendCsvRow(text, c.Cells);
        EXPECT_EQ(text, c.Row);
    }
}

TEST(CsvFile, MixedRowsReadBackBitForBit) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TCsvTable table;
    table.Columns = {"series", "R", "value", "order"};
    table.Rows = 3;
    const long double third = 1.0L / 3;
    // The callback assigns by index, so it relies on the cells already being sized to the four
    // columns.
    table.Row = [third](std::size_t row, std::vector<TCsvCell>& cells) {
        cells[0] = std::string(row == 1 ? "legendre, P" : "sin");
        cells[1] = std::int64_t{32} << row;
        cells[2] = third * static_cast<long double>(row + 1);
        cells[3] = row == 0 ? TCsvCell(std::string()) : TCsvCell(std::sqrt(2.0L));
    };
    const QString path = folder.filePath("mixed.csv");
    SaveCsv(table, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<std::string> lines = Split(file.readAll().toStdString(), "\r\n");
    // The header and three rows each end in a line break, so splitting gives four lines and an
    // empty fifth piece.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "series,R,value,order");
    EXPECT_EQ(lines[1].substr(0, 7), "sin,32,");
    EXPECT_EQ(lines[2].substr(0, 17), "\"legendre, P\",64,");
    EXPECT_EQ(lines[4], "");
    // A plain split on commas works for this row because its first cell is "sin"; row 1 has a
    // comma inside quotes.
    const std::vector<std::string> cells = Split(lines[3], ",");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1], "128");
    EXPECT_TRUE(SameBits(ReadBack(cells[2]), third * 3));
    EXPECT_TRUE(SameBits(ReadBack(cells[3]), std::sqrt(2.0L)));
    EXPECT_EQ(Split(lines[1], ",")[3], "");
}

} // namespace

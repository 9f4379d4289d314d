// CSV files as RFC 4180 describes them: comma-separated cells, CR LF line ends, a header row of
// column names. A cell is a text, a count or an extended number; a number is written as the
// shortest text that reads back as the same 80-bit value, with a full stop as the decimal
// separator whatever the user's settings; a text with a comma, a quote or a line break goes in
// quotes, its quotes doubled.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// Called now and then with the rows written and the total; may throw EAbort to cancel the save,
// which then leaves no file behind.
using TSaveProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// A text, an extended number, or a count (written in plain decimal digits).
using TCsvCell = std::variant<std::string, long double, std::int64_t>;

// The header row's names, then Rows rows, each filled by Row(i, cells) with one cell per column
// (cells comes sized to the columns and keeps what the row before left in it).
struct TCsvTable {
    std::vector<std::string> Columns;
    std::size_t Rows = 0;
    std::function<void(std::size_t row, std::vector<TCsvCell>& cells)> Row;
};

// Appends one row, with its CR LF.
void AppendCsvRow(std::string& text, const std::vector<TCsvCell>& cells);

// Writes the table through TSaveFile: throws TSaveError, and what progress throws; either way an
// existing file stays as it was.
void SaveCsv(const TCsvTable& table, const QString& path, const TSaveProgress& progress = {});

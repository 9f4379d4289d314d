/*
 * Formats rows as CSV and saves whole tables through TSaveFile. SaveCsv gathers rows in one
 * string, writes it in batches and commits at the end, while AppendCsvRow also serves callers that
 * do their own writing.
 */
#include "CsvFile.h"

#include "NumberText.h"
#include "SaveFile.h"

namespace {

// Rows gathered before they are written, and between two calls of the progress.
constexpr std::size_t kRowsPerStep = 4096;

// Quotes a cell only when it needs it: a"b becomes "a""b", while an empty text adds nothing
// between its commas.
void AppendText(std::string& text, const std::string& cell) {
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        text += cell;
        return;
    }
    text += '"';
    for (const char c : cell) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    text += '"';
}

} // namespace

void AppendCsvRow(std::string& text, const std::vector<TCsvCell>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c != 0) {
            text += ',';
        }
        if (const long double* number = std::get_if<long double>(&cells[c])) {
            text += ShortestText(*number);
        } else if (const std::int64_t* count = std::get_if<std::int64_t>(&cells[c])) {
            text += std::to_string(*count);
        } else {
            AppendText(text, std::get<std::string>(cells[c]));
        }
    }
    text += "\r\n";
}

void SaveCsv(const TCsvTable& table, const QString& path, const TSaveProgress& progress) {
    TSaveFile file(path);
    // Starts as the header's texts, which also gives it one cell per column for Row to overwrite.
    std::vector<TCsvCell> cells(table.Columns.begin(), table.Columns.end());
    std::string text;
    AppendCsvRow(text, cells);
    for (std::size_t row = 0; row < table.Rows; ++row) {
        table.Row(row, cells);
        AppendCsvRow(text, cells);
        // 10000 rows report progress at 4096 and 8192; the last 1808 go out with the write after
        // the loop, without a call.
        if ((row + 1) % kRowsPerStep == 0) {
            file.Write(text);
            text.clear();
            if (progress) {
                progress(row + 1, table.Rows);
            }
        }
    }
    file.Write(text);
    // An exception from Row, progress or a write skips this, and the file is then not replaced.
    file.Commit();
}

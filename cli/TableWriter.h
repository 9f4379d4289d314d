// The command line's tables, a row at a time: CSV by the saved files' writer (RFC 4180, numbers
// as the shortest text that reads back as the same extended value), or JSON (an array of objects;
// no value, an infinity or a NaN as null).
#pragma once

#include "CsvFile.h"
#include "Terminal.h"

#include <cstddef>
#include <string>
#include <vector>

enum class TFormat { Text, Csv, Json };

// The saved files' cells: a text, an extended number or a count.
using TCell = TCsvCell;
using TRow = std::vector<TCell>;

// One cell as a JSON value.
std::string JsonCell(const TCell& cell);

// One row as a JSON object, a member a line.
std::string JsonObject(const std::vector<std::string>& columns, const TRow& row);

// Writes a table a row at a time, so that a table of millions of rows needs no more memory than
// its rows being made.
class TTableWriter {
  public:
    TTableWriter(TOutput& output, TFormat format, std::vector<std::string> columns);

    void Add(const TRow& row);
    void Finish();

  private:
    TOutput& m_output;
    TFormat m_format;
    std::vector<std::string> m_columns;
    std::string m_buffer;
    std::size_t m_rows = 0;
};

/*
 * Turns rows of cells into CSV or JSON text and hands it to a TOutput in batches. The constructor
 * buffers the CSV header or the opening bracket, Add appends rows, and Finish closes the array,
 * writes the rest and finishes the output. JSON member names are matched to cells by position, so
 * a row must not be longer than the column list.
 */
#include "TableWriter.h"

#include "NumberText.h"

#include <cstdio>
#include <utility>
#include <variant>

namespace {

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

} // namespace

std::string JsonCell(const TCell& cell) {
    if (const auto* number = std::get_if<long double>(&cell)) {
        // JSON has no infinities or NaNs.
        const std::string text = ShortestText(*number);
        // A finite number's text holds only digits, signs, a point and an e, so an i or an n marks
        // inf or nan.
        return text.find_first_of("in") == std::string::npos ? text : std::string("null");
    }
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        return std::to_string(*whole);
    }
    // An empty cell (no order across a hand-over) is no value.
    const std::string& text = std::get<std::string>(cell);
    return text.empty() ? std::string("null") : JsonString(text);
}

std::string JsonObject(const std::vector<std::string>& columns, const TRow& row) {
    std::string text = "{";
    for (std::size_t c = 0; c < row.size(); ++c) {
        text += (c == 0 ? "\n  " : ",\n  ") + JsonString(columns[c]) + ": " + JsonCell(row[c]);
    }
    return text + "\n}\n";
}

TTableWriter::TTableWriter(TOutput& output, TFormat format, std::vector<std::string> columns)
    : m_output(output), m_format(format), m_columns(std::move(columns)) {
    if (m_format == TFormat::Csv) {
        AppendCsvRow(m_buffer, std::vector<TCell>(m_columns.begin(), m_columns.end()));
    } else {
        m_buffer = "[";
    }
}

void TTableWriter::Add(const TRow& row) {
    if (m_format == TFormat::Csv) {
        AppendCsvRow(m_buffer, row);
    } else {
        m_buffer += m_rows == 0 ? "\n  {" : ",\n  {";
        for (std::size_t c = 0; c < row.size(); ++c) {
            m_buffer += (c == 0 ? "" : ", ") + JsonString(m_columns[c]) + ": " + JsonCell(row[c]);
        }
        m_buffer += "}";
    }
    ++m_rows;
    // Checked after a whole row, so the buffer passes 65536 bytes by at most that row.
    if (m_buffer.size() >= (std::size_t{1} << 16)) {
        m_output.Write(m_buffer);
        m_buffer.clear();
    }
}

void TTableWriter::Finish() {
    if (m_format == TFormat::Json) {
        // With no rows the result is [] on one line.
        m_buffer += m_rows == 0 ? "]\n" : "\n]\n";
    }
    m_output.Write(m_buffer);
    m_output.Finish();
}

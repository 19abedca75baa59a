// The table-file reader on any bytes, with the round-trip property: what was read, written and read again
// gives the same rows, and writing those again gives the same bytes.
#include "platform/TableFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const platform::CsvRows& first, const QByteArray& written)
{
    std::fprintf(stderr, "round trip broken: %s\nrows: %zu\nwritten: %s\n", what, first.size(),
                 written.toPercentEncoding(" ,;\"").constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first byte sometimes picks the fixed delimiter of the product log and image ID table.
    const std::optional<char> fixed = size > 0 && data[0] == 0x01 ? std::optional<char>(',') : std::nullopt;
    const platform::Result<platform::CsvLoad> first = platform::parseCsv(bytes, fixed);
    if (!first || first->emptyFile)
        return 0;
    if (first->columns > platform::MaxTableColumns)
        fail("a table wider than allowed was loaded", first->rows, {});
    const QByteArray written = platform::csvText(first->rows, first->columns);
    // Our own files are read with detection, whatever the first read used.
    const platform::Result<platform::CsvLoad> second = platform::parseCsv(written);
    if (!second)
        fail("our own file is refused", first->rows, written);
    if (second->rows.size() != first->rows.size())
        fail("row count", first->rows, written);
    if (second->columns != first->columns)
        fail("column count", first->rows, written);
    for (std::size_t r = 0; r < first->rows.size(); ++r)
        for (int c = 0; c < first->columns; ++c)
            if (first->rows[r].utf8(c) != second->rows[r].utf8(c))
                fail("cell", first->rows, written);
    if (platform::csvText(second->rows, second->columns) != written)
        fail("second write differs", first->rows, written);
    return 0;
}

// The Excel 97-2003 writer on any table: the rows of a table file (the input, read as one), written as a
// workbook and read back with the workbook reader, give the same cells. Only the reader's own rules differ:
// every line break reads as CR LF, and rows and columns after the last non-empty cell are not part of a sheet.
#include "platform/TableFile.h"
#include "platform/WorkbookReader.h"
#include "platform/XlsWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString workFile;

[[noreturn]] void fail(const char* what, int row, int column, const QString& written, const QString& read)
{
    std::fprintf(stderr, "xls round trip: %s at row %d, column %d\nwritten: %s\nread:    %s\n", what, row, column,
                 written.toUtf8().toPercentEncoding(" ").constData(), read.toUtf8().toPercentEncoding(" ").constData());
    std::abort();
}

QString asRead(QString text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\v"));
    return text.replace(lineBreak, QStringLiteral("\r\n"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    workFile = QDir::temp().filePath(QStringLiteral("fuzz-xls-%1.xls").arg(QCoreApplication::applicationPid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const platform::Result<platform::CsvLoad> table
        = platform::parseCsv(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!table || table->emptyFile || table->columns > 256)
        return 0;
    const platform::CsvRows& rows = table->rows;
    const int rowCount = int(rows.size());
    const int columnCount = table->columns;
    auto cell = [&](int column, int row) { return rows[std::size_t(row)].cell(column).left(32767); };
    if (!platform::writeXls(workFile, rowCount, columnCount, cell))
        return 0;
    const platform::Result<platform::CsvLoad> book = platform::readWorkbook(workFile);
    QFile::remove(workFile);

    // The sheet ends at its last non-empty cell.
    int lastRow = -1;
    int lastColumn = -1;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            if (!cell(c, r).isEmpty()) {
                lastRow = std::max(lastRow, r);
                lastColumn = std::max(lastColumn, c);
            }
    if (lastRow < 0) {
        if (book)
            fail("an empty table read as a sheet", 0, 0, {}, {});
        return 0;
    }
    if (!book)
        fail(qPrintable(book.message()), 0, 0, {}, {});
    if (int(book->rows.size()) != lastRow + 1 || book->columns != lastColumn + 1)
        fail("rows or columns", int(book->rows.size()), book->columns, {}, {});
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastColumn; ++c)
            if (book->rows[std::size_t(r)].cell(c) != asRead(cell(c, r)))
                fail("cell", r, c, cell(c, r), book->rows[std::size_t(r)].cell(c));
    return 0;
}

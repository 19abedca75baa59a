// An Office Open XML workbook on any bytes, as a dropped or imported file is read: the first sheet's rows,
// which must then go through the table file unchanged (the grid saves what a workbook gave it as a table file
// and reads that back at the next start).
#include "platform/TableFile.h"
#include "platform/WorkbookReader.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <zip.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "workbook rows do not survive the table file: %s\n", what);
    std::abort();
}

void checkTableFile(const platform::CsvLoad& sheet)
{
    if (sheet.columns > platform::MaxTableColumns)
        fail("a sheet wider than a table may be was read");
    const QByteArray written = platform::csvText(sheet.rows, sheet.columns);
    const platform::Result<platform::CsvLoad> again = platform::parseCsv(written);
    if (!again)
        fail(qPrintable(again.message()));
    if (again->rows.size() != sheet.rows.size() || again->columns != sheet.columns)
        fail("rows or columns");
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        for (int c = 0; c < sheet.columns; ++c)
            if (again->rows[r].utf8(c) != sheet.rows[r].utf8(c))
                fail(QByteArray("cell ")
                         .append(sheet.rows[r].utf8(c).toByteArray().toPercentEncoding())
                         .append(" read back as ")
                         .append(again->rows[r].utf8(c).toByteArray().toPercentEncoding())
                         .constData());
}

void readPackage(const QByteArray& bytes)
{
    const platform::Result<platform::CsvLoad> sheet = platform::readXlsxBytes(bytes, QStringLiteral("fuzz.xlsx"));
    if (sheet && !sheet->emptyFile)
        checkTableFile(*sheet);
}

// Mutated zip bytes rarely pass the package's checksums, so most inputs are the package's parts in
// order, separated by a byte 0x01, and are packed here, uncompressed; a missing part stays missing.
QByteArray packageOf(const QByteArray& input)
{
    static const char* const names[] = {"xl/workbook.xml",    "xl/worksheets/sheet1.xml",   "xl/sharedStrings.xml",
                                        "xl/styles.xml",      "xl/_rels/workbook.xml.rels", "_rels/.rels",
                                        "[Content_Types].xml"};
    const QList<QByteArray> parts = input.split('\x01');
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        return {};
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!zip) {
        zip_source_free(buffer);
        return {};
    }
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(names)); ++i) {
        zip_source_t* part = zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        const zip_int64_t index = part ? zip_file_add(zip, names[i], part, ZIP_FL_OVERWRITE) : -1;
        if (index < 0)
            zip_source_free(part);
        else
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QByteArray out;
    if (zip_close(zip) == 0 && zip_source_open(buffer) == 0) {
        char chunk[4096];
        for (zip_int64_t n; (n = zip_source_read(buffer, chunk, sizeof chunk)) > 0;)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    } else {
        zip_discard(zip);
    }
    zip_source_free(buffer);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Excel 97-2003 workbooks are read by libfreexl, which is not built for fuzzing here; see
    // fuzz/findings/README.md for what a short run of it found.
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return 0;
    readPackage(bytes.startsWith("PK") ? bytes : packageOf(bytes));
    return 0;
}

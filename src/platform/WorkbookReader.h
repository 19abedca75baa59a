#pragma once

#include "platform/Result.h"
#include "platform/TableFile.h"

#include <QByteArray>
#include <QString>

namespace platform {

// Reads the first sheet of an Excel workbook into rows of text, as a CSV file of the same sheet would
// load (see loadCsv): an Excel 97-2003 workbook (a compound document) or an Office Open XML workbook
// (a zip package), told apart by the file's first bytes, never by its name.
//
// What a cell becomes:
// - texts (shared, inline and formula results) as they stand, every line break as CR LF (the CSV
//   reader joins a quoted line break so);
// - numbers as the general format shows them in a wide column: at most 15 significant digits, no
//   trailing zeros, "." as decimal point, "1E+15" / "1E-05" outside 0.0001 .. 1E+15; whole numbers
//   of up to 15 digits in full, so an EAN or a numeric SKU keeps every digit;
// - dates and times "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "HH:MM:SS"; TRUE / FALSE; error values as
//   their text ("#N/A").
// Empty cells keep their place; rows and columns after the last non-empty cell are not part of the
// sheet. A file of 0 bytes is no error (emptyFile, the table keeps what it has).
//
// Errors: "Cannot open file "%s". %s"; "The file "%s" is no Excel workbook."; "Cannot read workbook
// "%s". <reason>" for a damaged, truncated or password-protected workbook; "The first sheet of
// workbook "%s" is empty."; a sheet wider than MaxTableColumns: ""%s" is <n> columns wide; ...".
Result<CsvLoad> readWorkbook(const QString& path);

// The Office Open XML part alone, from the package's bytes; name is only for the messages.
Result<CsvLoad> readXlsxBytes(const QByteArray& bytes, const QString& name);

// The general number format (exposed for its own tests).
QString generalNumberText(double value);

} // namespace platform

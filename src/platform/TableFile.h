#pragma once

// The two file formats every table and settings file uses: CSV tables and text-list files.
// (Implementation: TableFile.cpp, TextList.h/.cpp.)

#include "platform/CellRow.h"
#include "platform/Result.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

using CsvRows = std::vector<CellRow>;

// What a CSV load gives. A file of 0 bytes is no error: the table keeps what it has (emptyFile).
struct CsvLoad {
    bool emptyFile = false;
    CsvRows rows; // one per line after joining broken lines
    int columns = 0; // the widest row
    char delimiter = 0; // the delimiter used, 0 when no delimiter was found
};

// The most columns a table file may have. A wider file is refused: every row is written back padded to the
// widest, so one line of 10,000 commas over 10,000 short lines would make a 30 KB file 300 MB on save.
constexpr int MaxTableColumns = 2000;

// Decodes and splits a whole file's bytes. fixedDelimiter skips detection (the product log and the
// image ID table are read with ','). fileName names the file in the messages.
// Errors: "File is empty"; bytes that hold a NUL character (outside UTF-16) or a UTF-16 text that holds
// one: "<file> is not a text table file."; more than MaxTableColumns fields in a line: "<file> is <n>
// columns wide; ...".
Result<CsvLoad> parseCsv(const QByteArray& bytes, std::optional<char> fixedDelimiter = std::nullopt,
                         const QString& fileName = {});
// "<subject> is <columns> columns wide; a table file may have at most 2000 columns. It was not loaded."
Error tooWideError(const QString& subject, int columns);
// Reads a file and parses it. Errors: "Cannot open file "%s". %s" and those of parseCsv.
Result<CsvLoad> loadCsv(const QString& path, std::optional<char> fixedDelimiter = std::nullopt);
// Files larger than threshold are read in pieces of this size instead of whole, so that a large table's
// bytes and its rows are not held at once; the result is the same. (Tests make both small.)
struct CsvPieces {
    qsizetype threshold = 8 << 20;
    qsizetype piece = 4 << 20;
};
Result<CsvLoad> loadCsv(const QString& path, std::optional<char> fixedDelimiter, const CsvPieces& pieces);

// Writes rows 0..rowCount-1, columns 0..columnCount-1, UTF-8 with BOM, ',' and CR LF after every line.
// The old file stays whole unless the new one was written completely.
// Error: "Cannot create file "%s". %s".
using CsvRowSource = std::function<const CellRow&(int row)>;
Result<void> saveCsv(const QString& path, int rowCount, int columnCount, const CsvRowSource& row);
Result<void> saveCsv(const QString& path, const CsvRows& rows, int columnCount);
// The bytes saveCsv writes, in memory.
QByteArray csvText(const CsvRows& rows, int columnCount);

// The file text of one cell.
QByteArray csvField(QByteArrayView utf8, char delimiter = ',');

// A path as the system writes it (either separator) for this platform.
QString nativeFilePath(const QString& path);

// --- shared by the CSV reader and the text-list files ---

// How a file's bytes are encoded. EightBit is the code page of files without byte-order mark
// (Windows-1252); Utf8 is UTF-8 without mark.
enum class TextEncoding { EightBit, Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct SniffedEncoding {
    TextEncoding encoding = TextEncoding::EightBit;
    int markSize = 0; // bytes of the byte-order mark to skip
};
// A byte-order mark decides. Without one, bytes that are valid UTF-8 and hold at least one multi-byte
// sequence are UTF-8 (feeds made on Linux come so); anything else is the 8-bit code page.
SniffedEncoding sniffEncoding(QByteArrayView bytes);
bool isValidUtf8(QByteArrayView bytes, bool* hasMultiByte = nullptr);

// The text of a file's bytes, without byte-order mark.
QString decodeText(QByteArrayView bytes, SniffedEncoding encoding);

// The messages of failed file access, with the file's full name and the system's reason.
QString cannotOpenMessage(const QString& path, const QString& reason);
QString cannotCreateMessage(const QString& path, const QString& reason);
// ""<file>" is not a text table file.": a table or list file whose bytes hold a NUL character.
QString notTextMessage(const QString& path);

} // namespace platform

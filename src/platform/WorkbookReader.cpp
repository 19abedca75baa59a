/*
 * Turns the first sheet of an Excel workbook into the rows a CSV load gives. readWorkbook picks
 * the reader by the file's first bytes, not by its name: compound files go to readXls, zip files
 * through readXlsxBytes to XlsxReader. Both readers feed their cell texts to SheetRows, which
 * orders them, fills gaps and measures the width. XlsxReader has to load shared strings and styles
 * before the sheet, because cells refer to both by index. A failure at any cell gives up the whole
 * sheet, so no half-read table comes back.
 */
#include "platform/WorkbookReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <freexl.h>
#include <memory>
#include <pugixml.hpp>
#include <utility>
#include <vector>
#include <zip.h>

namespace platform {

namespace {

// Excel's own sheet limits; a cell reference beyond them comes from a damaged file.
constexpr int maxSheetRows = 1048576;
// This bounds what a cell reference may name (A to XFD). The width a table may have is the smaller
// MaxTableColumns, which SheetRows applies.
constexpr int maxSheetColumns = 16384;
// A part larger than this is not a product file but a zip bomb or a damaged size field.
constexpr zip_uint64_t maxPartSize = zip_uint64_t(1) << 30;

constexpr QByteArrayView compoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr QByteArrayView zipMagic("PK\x03\x04", 4);

QString fullName(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Error unreadable(const QString& name, const QString& reason)
{
    return Error{QStringLiteral("Cannot read workbook \"%1\". %2").arg(name, reason)};
}

QString damaged()
{
    return QStringLiteral("The file is damaged or incomplete.");
}

// --- sheet building -----------------------------------------------------------------------------

// Collects the cells of a sheet in any order of columns within a row and gives them as CSV rows.
class SheetRows {
public:
    // The row is 0-based. The pending cells belong to the previous m_row, so they must be flushed
    // before the number changes. A row that gets no cells adds nothing by itself.
    void startRow(int row)
    {
        flush();
        m_row = row;
    }
    // The column is 0-based: with a limit of 2000, column 1999 is kept, while a text in column
    // 2000 makes m_tooWide 2001.
    void setCell(int column, QByteArray utf8)
    {
        // Empty texts must not widen the table: rows and columns at the end of a sheet that hold
        // only formatting disappear, and a sheet without any text gives no rows, which both
        // readers report as an empty sheet.
        if (utf8.isEmpty())
            return;
        // A sheet wider than a table may be is refused (see finish); its far cells are not kept meanwhile.
        if (column >= MaxTableColumns)
            m_tooWide = std::max(m_tooWide, column + 1);
        else
            m_cells.emplace_back(column, std::move(utf8));
    }

    // The width of a sheet too wide for a table, 0 when it fits.
    int tooWide() const { return m_tooWide; }

    // Stores the last row, which no further startRow() would flush, and moves the rows out, so the
    // object is used up. Ask tooWide() before trusting the result, since cells beyond the limit
    // are missing from it without a sign.
    CsvLoad finish()
    {
        flush();
        CsvLoad load;
        load.rows = std::move(m_rows);
        load.columns = m_columns;
        load.delimiter = ',';
        return load;
    }

private:
    // Writes the pending cells into their row. Example: only row 0 is stored and row 3 has texts
    // in columns 2 and 0. m_rows grows to 4, rows 1 and 2 stay empty, row 3 becomes text, empty,
    // text, and m_columns is at least 3.
    void flush()
    {
        if (m_cells.empty())
            return;
        // The sort has to be stable: two cells of one column must keep the order they came in, or
        // the earlier text could win below.
        std::stable_sort(m_cells.begin(), m_cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Rows without cells in between stay in place as empty rows.
        if (static_cast<int>(m_rows.size()) <= m_row)
            m_rows.resize(static_cast<std::size_t>(m_row) + 1);
        // The row may already hold cells when a sheet names the same row number twice; the new
        // cells are then merged into it.
        CellRow& row = m_rows[static_cast<std::size_t>(m_row)];
        for (auto& [column, text] : m_cells) {
            // A cell given twice keeps the later text, as Excel would.
            if (row.size() > column)
                row.setCellUtf8(column, text);
            else {
                // Padding stops when the size equals the column, so the append lands exactly
                // there.
                while (row.size() < column)
                    row.append({});
                row.append(text);
            }
        }
        m_columns = std::max(m_columns, row.size());
        m_cells.clear();
    }

    // Indexed by 0-based sheet row. Rows keep their own length and may be shorter than m_columns.
    std::vector<CellRow> m_rows;
    // Column and text of the current row's cells, in the order they came; emptied by each flush.
    std::vector<std::pair<int, QByteArray>> m_cells;
    int m_row = 0;
    int m_columns = 0;
    int m_tooWide = 0;
};

// A cell's line breaks as the CSV reader leaves a quoted line break: CR LF. A vertical tab (Excel keeps
// one as "_x000B_") is a line break too, as in a table file, so the cell reads back the same after a save.
QByteArray withCrLf(QByteArray text)
{
    if (!text.contains('\n') && !text.contains('\r') && !text.contains('\x0b'))
        return text;
    QByteArray out;
    out.reserve(text.size() + 16);
    // Going byte by byte is fine for UTF-8, since the bytes of a multi-byte character never equal
    // CR, LF or a vertical tab.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR LF pair is one break: the LF is skipped here, or it would add a second CR LF on the
        // next turn.
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.append("\r\n");
        } else if (c == '\n' || c == '\x0b') {
            out.append("\r\n");
        } else {
            out.append(c);
        }
    }
    return out;
}

// --- number and date texts ----------------------------------------------------------------------

enum class CellFormat { General, Date, DateTime, Time };

// The callers pass seconds within one day: 45296 gives "12:34:56".
QByteArray timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// A date serial as the reader of Excel 97-2003 workbooks gives it, so both formats read alike.
QByteArray serialText(double serial, CellFormat format, bool date1904)
{
    // A serial the calendar has no day for stays a plain number. 2958465 is 31 December 9999, the
    // last day of the 1900 system. There 0.5 is a time without a day: as Time it gives "12:00:00",
    // with a date format "0.5".
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466
        || (format != CellFormat::Time && serial < (date1904 ? 0 : 1)))
        return generalNumberText(serial).toLatin1();
    double days = std::floor(serial);
    int seconds = static_cast<int>(std::lround((serial - days) * 86400.0));
    // Rounding can reach a full day: 1.999999 leaves 86399.91 seconds, rounded to 86400. That has
    // to become 00:00:00 of day 2, not 24:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    if (format == CellFormat::Time)
        return timeText(seconds);
    QByteArray date;
    const qint64 d = static_cast<qint64>(days);
    // The 1904 system starts at 0 for 1 January 1904 and has no invented leap day, so one base
    // date serves all its serials.
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(d).toString(Qt::ISODate).toLatin1();
    } else if (d == 60) {
        date = "1900-02-29"; // the day Excel counts in 1900, which was no leap year
    } else {
        // Serial 1 is 1900-01-01 and 59 is 1900-02-28, counted from 31 December 1899. The invented
        // 29 February takes number 60, so from 61 (1900-03-01) on the base lies one day earlier.
        date = (d < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(d).toString(Qt::ISODate).toLatin1();
    }
    if (format == CellFormat::DateTime)
        date += ' ' + timeText(seconds);
    return date;
}

// These formats are known by id alone and need no code in the styles part. The format argument is
// written only when the result is true; readStyles relies on that, as it presets General and
// ignores the result.
bool isBuiltInDate(int id, CellFormat& format)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58)) {
        format = CellFormat::Date;
        return true;
    }
    if (id == 22) {
        format = CellFormat::DateTime;
        return true;
    }
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47)) {
        format = CellFormat::Time;
        return true;
    }
    return false;
}

// Whether a number format code shows a date or a time: its first section, without quoted text,
// escaped characters and bracketed colours or conditions, names a date or time part.
CellFormat formatOfCode(const QString& code)
{
    // Two flags gather what the code names and together pick the result: "dd.mm.yyyy hh:mm" sets
    // both and gives DateTime, "[h]:mm" gives Time, and "[Red]0.00" sets neither and gives
    // General.
    bool date = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed swallows the rest of the code: i moves to the end and
            // the loop stops. An open bracket does the same below.
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // The character after a backslash is shown as it is, after an underscore it only lends
            // its width, and after an asterisk it is repeated as filler. In none of these cases is
            // it a date part.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; anything else is a colour, locale or condition.
            if (!inner.isEmpty() && std::all_of(inner.begin(), inner.end(), [](QChar x) {
                    return x == QLatin1Char('h') || x == QLatin1Char('m') || x == QLatin1Char('s');
                }))
                time = true;
            i = end < 0 ? code.size() : end;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            date = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        } else if (c == QLatin1Char('m')) {
            // Months or minutes; alone (as in "mmm yy" without y it is rare) count it as a date part.
            if (!time)
                date = true;
        } else if (c == QLatin1Char('e')
                   && code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
        }
    }
    if (date && time)
        return CellFormat::DateTime;
    if (date)
        return CellFormat::Date;
    if (time)
        return CellFormat::Time;
    return CellFormat::General;
}

// --- Office Open XML ------------------------------------------------------------------------------

// A name without its namespace prefix ("x:row" from some writers is "row").
const char* localName(const pugi::xml_node& node)
{
    // The returned pointer leads into the document's own text, so it is good only as long as the
    // document lives.
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool named(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(localName(node), name) == 0;
}

// Gives the first child element of that local name, or a null node. pugixml answers calls on a
// null node with empty results, so lookups can be nested and only the last one tested.
pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && named(c, name))
            return c;
    }
    return {};
}

// An attribute by its name without prefix ("r:id" is "id"); prefer an unprefixed one.
pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name)
{
    // The whole name is compared, so asking for "id" does not find "sheetId".
    if (pugi::xml_attribute a = node.attribute(name))
        return a;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* colon = std::strchr(a.name(), ':');
        if (colon && std::strcmp(colon + 1, name) == 0)
            return a;
    }
    return {};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters XML cannot hold are written as _xHHHH_ (an underscore itself as _x005F_).
QByteArray unescapeOoxml(const char* text)
{
    QByteArray utf8(text);
    if (!utf8.contains("_x"))
        return utf8;
    QString s = QString::fromUtf8(utf8);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is seven characters long, so i + 6 must still be inside the text. "A_x000B_B"
        // becomes A, character 11, B, while "_xZZ00_" is copied as it stands.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x')
            && s[i + 6] == QLatin1Char('_')) {
            int value = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                // Without the test against 128, a wide character cut to a char could pass as a
                // digit: U+0130 would turn into "0".
                const int h = s[i + k].unicode() < 128 ? hexValue(char(s[i + k].unicode())) : -1;
                hex = h >= 0;
                value = value * 16 + h;
            }
            if (hex) {
                // Each escape gives one UTF-16 unit, so a character written as two escaped
                // surrogates is whole again when the string goes back to UTF-8.
                out.append(QChar(char16_t(value)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out.toUtf8();
}

// The text of a shared or inline string: its own <t>, or the <t> of each run; phonetic hints are no text.
QByteArray stringItemText(const pugi::xml_node& item)
{
    // Runs holding "Ab" and "c" give "Abc". A null node, as from an inline cell without its text
    // element, gives an empty text.
    QByteArray text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (named(c, "t")) {
            text += unescapeOoxml(c.child_value());
        } else if (named(c, "r")) {
            if (pugi::xml_node t = child(c, "t"))
                text += unescapeOoxml(t.child_value());
        }
    }
    // Line breaks are unified only after joining, so a CR at the end of one run and an LF at the
    // start of the next count as one break.
    return withCrLf(std::move(text));
}

// "BC12" -> column 54 (0-based), row 11 (0-based). False for anything else.
bool parseReference(const char* ref, int& column, int& row)
{
    int c = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        // The letters are digits from 1 to 26 without a zero: B gives 2, then C gives 2 * 26 + 3 =
        // 55, stored as 54. Testing the limit at every letter keeps c from overflowing on a long
        // run; the row digits below are held in the same way.
        c = c * 26 + (*p - 'A' + 1);
        if (c > maxSheetColumns)
            return false;
        ++p;
    }
    if (p == ref)
        return false;
    long r = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > maxSheetRows)
            return false;
        ++p;
    }
    // "B", "B0" and "B2:C3" all fail here. The results are written only after this test, so a
    // refused reference leaves both arguments as they were.
    if (*p != '\0' || p == digits || r == 0)
        return false;
    column = c - 1;
    row = static_cast<int>(r - 1);
    return true;
}

// Joins a relationship's target to the folder of the part that names it.
QString resolvePart(const QString& sourcePart, const QString& target)
{
    // Part names in the zip have no leading slash: "/xl/styles.xml" is looked up as
    // "xl/styles.xml". A relative "worksheets/sheet1.xml" named by "xl/workbook.xml" becomes
    // "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    QString path = QDir::cleanPath(folder + target);
    // A target that climbs above the root keeps "../" in front after cleaning. No part is found
    // under such a name, so the climb ends at the root: "../../a.xml" from "xl/workbook.xml" is
    // "a.xml".
    while (path.startsWith(QLatin1String("../")))
        path = path.mid(3);
    return path;
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels". Without a slash,
// left(0) is empty and the result starts with "_rels/".
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A zip archive opened for reading from memory. The constructor reports failure only through
// isOpen(), which has to be asked before has() or read(). Copying is off because the destructor
// closes the one handle.
class Package {
public:
    explicit Package(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the buffer in our ownership: libzip reads from m_bytes and does not free
        // it.
        zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (source) {
            // ZIP_CHECKCONS compares the archive's directory with the entries' own headers, so an
            // inconsistent file fails here already. On success the archive owns the source; only
            // after a failure is it ours to free.
            m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Package()
    {
        // Closes without writing anything back and releases the source with the archive.
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    bool has(const QString& part) const { return locate(part) >= 0; }

    // The part's bytes; the reason in `problem` when it is missing or damaged.
    bool read(const QString& part, QByteArray& out, QString& problem) const
    {
        const zip_int64_t index = locate(part);
        if (index < 0) {
            problem = QStringLiteral("The part \"%1\" is missing.").arg(part);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            problem = damaged();
            return false;
        }
        // This must come before out is resized, or a size field in the file could demand any
        // amount of memory.
        if (st.size > maxPartSize) {
            problem = QStringLiteral("The part \"%1\" is too large.").arg(part);
            return false;
        }
        zip_file_t* file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            problem = QStringLiteral("The part \"%1\" is damaged.").arg(part);
            return false;
        }
        out.resize(qsizetype(st.size));
        zip_int64_t total = 0;
        bool good = true;
        // zip_fread may give fewer bytes than asked for, so reading goes on until the stated size
        // is reached. A result of 0 before that means the entry is shorter than it claims.
        while (good && total < zip_int64_t(st.size)) {
            const zip_int64_t n = zip_fread(file, out.data() + total, st.size - zip_uint64_t(total));
            if (n <= 0)
                good = false;
            else
                total += n;
        }
        // One more read reaches the end of the entry, where the checksum is tested.
        char extra = 0;
        // Only 0 is good: 1 means the entry is longer than its stated size, and a negative result
        // means that reading or the checksum failed.
        if (good && zip_fread(file, &extra, 1) != 0)
            good = false;
        zip_fclose(file);
        if (!good) {
            problem = QStringLiteral("The part \"%1\" is damaged.").arg(part);
            return false;
        }
        return true;
    }

private:
    zip_int64_t locate(const QString& part) const
    {
        // Part names of a package are not case-sensitive.
        return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    }

    QByteArray m_bytes; // the source reads from it until the package is closed
    zip_t* m_zip = nullptr;
};

// Reads one workbook per object. read() first fills m_date1904, m_strings and m_formats, and
// cellText then looks cells up in them. A private step that returns false has left its reason in
// m_problem, which failure() joins with the workbook's name.
class XlsxReader {
public:
    XlsxReader(const QByteArray& bytes, const QString& name)
        : m_package(bytes)
        , m_name(name)
    {
    }

    Result<CsvLoad> read()
    {
        if (!m_package.isOpen())
            return unreadable(m_name, damaged());

        // The usual place, which holds when the package has no root relationships or none that
        // points to the main document.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        pugi::xml_document rels;
        QByteArray relsBytes;
        if (m_package.has(QStringLiteral("_rels/.rels"))) {
            if (!load(QStringLiteral("_rels/.rels"), rels, relsBytes))
                return failure();
            for (pugi::xml_node r : child(rels, "Relationships").children()) {
                // Only the end of the type is compared, because the strict and the transitional
                // form of the format use different prefixes for it.
                if (named(r, "Relationship") && QByteArray(attribute(r, "Type").value()).endsWith("/officeDocument")) {
                    workbookPart = resolvePart(QString(), QString::fromUtf8(attribute(r, "Target").value()));
                    break;
                }
            }
        }
        pugi::xml_document workbook;
        QByteArray workbookBytes;
        if (!load(workbookPart, workbook, workbookBytes))
            return failure();
        const pugi::xml_node book = child(workbook, "workbook");
        const pugi::xml_attribute mode = attribute(child(book, "workbookPr"), "date1904");
        // Without the attribute the 1900 system holds. Both ways XML writes a true value count.
        m_date1904 = mode && (std::strcmp(mode.value(), "1") == 0 || std::strcmp(mode.value(), "true") == 0);
        // The first sheet is the first in the workbook's list; the number in a part's file name
        // says nothing about it.
        const pugi::xml_node firstSheet = child(child(book, "sheets"), "sheet");
        if (!firstSheet)
            return Error{emptyMessage()};
        // This is the relationship id (usually "r:id"), which leads to the sheet's part through
        // the workbook's relationships below.
        const QByteArray sheetId = attribute(firstSheet, "id").value();

        QString sheetPart;
        QString stringsPart;
        QString stylesPart;
        pugi::xml_document bookRels;
        QByteArray bookRelsBytes;
        if (!load(relationshipsOf(workbookPart), bookRels, bookRelsBytes))
            return failure();
        for (pugi::xml_node r : child(bookRels, "Relationships").children()) {
            if (!named(r, "Relationship"))
                continue;
            const QByteArray type = attribute(r, "Type").value();
            const QString target = resolvePart(workbookPart, QString::fromUtf8(attribute(r, "Target").value()));
            if (sheetId == attribute(r, "Id").value())
                sheetPart = target;
            else if (type.endsWith("/sharedStrings"))
                stringsPart = target;
            else if (type.endsWith("/styles"))
                stylesPart = target;
        }
        if (sheetPart.isEmpty())
            return unreadable(m_name, QStringLiteral("The first sheet is missing."));
        // Both parts may be absent: texts can stand inline, and without styles numbers take the
        // General form. A part that is named but cannot be read is an error, since its cells would
        // come out wrong.
        if (!stringsPart.isEmpty() && !readSharedStrings(stringsPart))
            return failure();
        if (!stylesPart.isEmpty() && !readStyles(stylesPart))
            return failure();
        return readSheet(sheetPart);
    }

private:
    Error failure() const { return unreadable(m_name, m_problem); }
    QString emptyMessage() const { return QStringLiteral("The first sheet of workbook \"%1\" is empty.").arg(m_name); }

    // The document points into storage, which must outlive it: a sheet of 100,000 rows is parsed in
    // place rather than copied once more.
    bool load(const QString& part, pugi::xml_document& doc, QByteArray& storage)
    {
        if (!m_package.read(part, storage, m_problem))
            return false;
        // parse_ws_pcdata_single keeps a text made only of blanks when it is all an element holds,
        // such as a shared string of one space. Blanks and line breaks between elements are still
        // dropped.
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
            storage.data(), std::size_t(storage.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!parsed) {
            m_problem = QStringLiteral("The part \"%1\" is damaged (%2 at byte %3).")
                            .arg(part, QString::fromUtf8(parsed.description()))
                            .arg(parsed.offset);
            return false;
        }
        return true;
    }

    bool readSharedStrings(const QString& part)
    {
        pugi::xml_document doc;
        QByteArray bytes;
        if (!load(part, doc, bytes))
            return false;
        // A cell names its text by position, so an item without text is stored too; leaving it out
        // would shift all later ones.
        for (pugi::xml_node si : child(doc, "sst").children()) {
            if (si.type() == pugi::node_element && named(si, "si"))
                m_strings.push_back(stringItemText(si));
        }
        return true;
    }

    bool readStyles(const QString& part)
    {
        pugi::xml_document doc;
        QByteArray bytes;
        if (!load(part, doc, bytes))
            return false;
        const pugi::xml_node sheet = child(doc, "styleSheet");
        QHash<int, CellFormat> custom;
        // The custom codes have to be known before the cell formats below, which refer to them by
        // id.
        for (pugi::xml_node f : child(sheet, "numFmts").children()) {
            if (named(f, "numFmt"))
                custom.insert(attribute(f, "numFmtId").as_int(-1),
                              formatOfCode(QString::fromUtf8(attribute(f, "formatCode").value())));
        }
        // A cell's "s" attribute counts the entries of this list, so each one adds exactly one
        // format, General included.
        for (pugi::xml_node xf : child(sheet, "cellXfs").children()) {
            if (!named(xf, "xf"))
                continue;
            const int id = attribute(xf, "numFmtId").as_int(0);
            CellFormat format = CellFormat::General;
            // A workbook may redefine a built-in number; its own code then holds.
            if (custom.contains(id))
                format = custom.value(id);
            else
                isBuiltInDate(id, format);
            m_formats.push_back(format);
        }
        return true;
    }

    Result<CsvLoad> readSheet(const QString& part)
    {
        pugi::xml_document doc;
        QByteArray bytes;
        if (!load(part, doc, bytes))
            return failure();
        SheetRows rows;
        // Rows and cells may leave out their "r" attribute and then follow the one before: after
        // row 5 comes row 6, after cell C5 comes D5.
        int nextRow = 0;
        for (pugi::xml_node row : child(child(doc, "worksheet"), "sheetData").children()) {
            if (row.type() != pugi::node_element || !named(row, "row"))
                continue;
            int rowIndex = nextRow;
            if (pugi::xml_attribute r = attribute(row, "r")) {
                const long long n = r.as_llong(0);
                if (n < 1 || n > maxSheetRows)
                    return unreadable(m_name, QStringLiteral("A row number of the first sheet is damaged."));
                rowIndex = static_cast<int>(n - 1);
            }
            // Catches a row without a number after the very last one, where nextRow has counted on
            // to 1048576.
            if (rowIndex >= maxSheetRows)
                return unreadable(m_name, QStringLiteral("A row number of the first sheet is damaged."));
            nextRow = rowIndex + 1;
            rows.startRow(rowIndex);
            int nextColumn = 0;
            for (pugi::xml_node c : row.children()) {
                if (c.type() != pugi::node_element || !named(c, "c"))
                    continue;
                int column = nextColumn;
                if (pugi::xml_attribute ref = attribute(c, "r")) {
                    int refRow = 0;
                    // A cell must name the row it stands in; otherwise its text would land in a
                    // row other than the one it claims.
                    if (!parseReference(ref.value(), column, refRow) || refRow != rowIndex)
                        return unreadable(m_name,
                                          QStringLiteral("The cell reference \"%1\" is damaged.").arg(ref.value()));
                }
                // parseReference already refuses columns that are too high; this stops a cell
                // without reference that follows the last column.
                if (column >= maxSheetColumns)
                    return unreadable(m_name, QStringLiteral("A cell of the first sheet lies beyond its last column."));
                nextColumn = column + 1;
                QByteArray text;
                if (!cellText(c, text))
                    return failure();
                rows.setCell(column, std::move(text));
            }
        }
        // Asked after all cells were seen, so the message gives the sheet's full width and not
        // just the first column too many.
        if (rows.tooWide())
            return tooWideError(QStringLiteral("\"%1\"").arg(m_name), rows.tooWide());
        CsvLoad load = rows.finish();
        if (load.rows.empty())
            return Error{emptyMessage()};
        return load;
    }

    // A cell without a value, such as one that carries only a format, leaves the text empty and
    // still returns true; setCell() then drops it. The result is false only for a shared text
    // index that is no number or out of range.
    bool cellText(const pugi::xml_node& c, QByteArray& text)
    {
        const char* type = attribute(c, "t").value();
        const pugi::xml_node v = child(c, "v");
        // Comes before the test for "v", because an inline text stands in "is" and such a cell has
        // no "v".
        if (std::strcmp(type, "inlineStr") == 0) {
            text = stringItemText(child(c, "is"));
            return true;
        }
        if (!v)
            return true;
        const char* value = v.child_value();
        if (std::strcmp(type, "s") == 0) {
            char* end = nullptr;
            const long index = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || index < 0 || std::size_t(index) >= m_strings.size()) {
                m_problem = QStringLiteral("A cell refers to a text the workbook does not hold.");
                return false;
            }
            text = m_strings[std::size_t(index)];
        } else if (std::strcmp(type, "b") == 0) {
            text = std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0 ? "FALSE" : "TRUE";
        } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0 || std::strcmp(type, "d") == 0) {
            // Formula texts, error codes such as #N/A and ISO dates are already text, so only
            // escapes and line breaks are changed.
            text = withCrLf(unescapeOoxml(value));
        } else {
            // A number, formatted by its cell's style.
            char* end = nullptr;
            const double number = std::strtod(value, &end);
            if (end == value || *end != '\0') {
                text = withCrLf(value); // not a number after all: keep what the file says
                return true;
            }
            // A missing style means entry 0, and one outside the list falls back to General. With
            // a DateTime style, 45292.5 gives "2024-01-01 12:00:00".
            const int style = attribute(c, "s").as_int(0);
            const CellFormat format = style >= 0 && std::size_t(style) < m_formats.size()
                ? m_formats[std::size_t(style)]
                : CellFormat::General;
            text = format == CellFormat::General ? generalNumberText(number).toLatin1()
                                                 : serialText(number, format, m_date1904);
        }
        return true;
    }

    Package m_package;
    QString m_name;
    QString m_problem;
    bool m_date1904 = false;
    std::vector<QByteArray> m_strings;
    std::vector<CellFormat> m_formats;
};

// --- Excel 97-2003 --------------------------------------------------------------------------------

Result<CsvLoad> readXls(const QString& path, const QString& name)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Closes the workbook on every return below. It refers to the handle variable itself, and a
    // handle left null is not closed.
    struct Closer {
        const void*& h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK)
        return unreadable(name,
                          opened == FREEXL_INSUFFICIENT_MEMORY ? QStringLiteral("Not enough memory.") : damaged());
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return unreadable(name, QStringLiteral("The workbook is protected by a password."));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return unreadable(name, damaged());
    const QString empty = QStringLiteral("The first sheet of workbook \"%1\" is empty.").arg(name);
    if (sheets == 0)
        return Error{empty};
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // The sheet has to be selected first: the dimensions and the cell values below are those of
    // FreeXL's active worksheet.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        return unreadable(name, damaged());

    SheetRows rows;
    for (unsigned int r = 0; r < rowCount; ++r) {
        rows.startRow(static_cast<int>(r));
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                return unreadable(name, damaged());
            switch (value.type) {
            case FREEXL_CELL_INT:
                rows.setCell(c, QByteArray::number(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                rows.setCell(c, generalNumberText(value.value.double_value).toLatin1());
                break;
            // FreeXL hands dates and times over as finished text, so they share the path of the
            // texts and need no serialText.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (value.value.text_value)
                    rows.setCell(c, withCrLf(QByteArray(value.value.text_value)));
                break;
            default:
                break;
            }
        }
    }
    if (rows.tooWide())
        return tooWideError(QStringLiteral("\"%1\"").arg(name), rows.tooWide());
    CsvLoad load = rows.finish();
    if (load.rows.empty())
        return Error{empty};
    return load;
}

} // namespace

// Examples: 0.1 + 0.2 gives "0.3", 0.00001 gives "1E-05", and 1000000000000000 gives "1E+15".
QString generalNumberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // 15 significant digits are all Excel keeps; 'g' drops trailing zeros and turns to the exponent
    // form below 0.0001 and from 1E+15 on.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    return text;
}

Result<CsvLoad> readXlsxBytes(const QByteArray& bytes, const QString& name)
{
    return XlsxReader(bytes, name).read();
}

Result<CsvLoad> readWorkbook(const QString& path)
{
    const QString name = fullName(path);
    QFile file(nativeFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return Error{cannotOpenMessage(path, file.errorString())};
    // Eight bytes cover the longer signature. peek() does not move the read position, so readAll()
    // below still gets the file from its start.
    const QByteArray head = file.peek(8);
    // Has to come before the signature tests: an empty file matches neither and would be refused
    // as no workbook.
    if (file.size() == 0) {
        CsvLoad load;
        load.emptyFile = true;
        return load;
    }
    if (head.startsWith(compoundMagic)) {
        // FreeXL opens the file itself by its path, so this handle is given up first.
        file.close();
        return readXls(nativeFilePath(path), name);
    }
    if (head.startsWith(zipMagic)) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return Error{cannotOpenMessage(path, file.errorString())};
        return readXlsxBytes(bytes, name);
    }
    return Error{QStringLiteral("The file \"%1\" is no Excel workbook.").arg(name)};
}

} // namespace platform

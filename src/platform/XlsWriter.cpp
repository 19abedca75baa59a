#include "platform/XlsWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <vector>

// An Excel 97-2003 workbook is a BIFF8 record stream named "Workbook" inside a compound file. The stream
// goes straight to the file after the compound file header, so a large table never sits in memory twice;
// the few values known only at the end (the sheet's offset, the header) are written back by seeking.
namespace platform {

namespace {

constexpr int maxRows = 65536;
constexpr int maxColumns = 256;
constexpr qsizetype maxCellChars = 32767;
constexpr qsizetype maxRecordData = 8224;
constexpr quint32 noIndex = 0xFFFFFFFF;

constexpr qint64 sectorSize = 512;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr qint64 miniStreamCutoff = 4096;
constexpr int difatInHeader = 109;
constexpr int idsPerSector = int(sectorSize / 4);

// Cell formats: 15 style formats and the default cell format as every workbook has them, then ours.
constexpr quint16 styleXfCount = 15;
constexpr quint16 textCellXf = 16; // built-in number format 49, "@": the cell stays text when edited

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Continue = 0x003C,
    CodePage = 0x0042,
    Window1 = 0x003D,
    Backup = 0x0040,
    HideObj = 0x008D,
    DateMode = 0x0022,
    Precision = 0x000E,
    BookBool = 0x00DA,
    Font = 0x0031,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    ExtSst = 0x00FF,
    Dimensions = 0x0200,
    Row = 0x0208,
    LabelSst = 0x00FD,
    Window2 = 0x023E,
};

void put8(QByteArray& b, quint8 v)
{
    b.append(char(v));
}
void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

void putChars(QByteArray& b, QStringView chars, bool twoBytes)
{
    if (!twoBytes) {
        b.append(chars.toLatin1()); // vectorised
        return;
    }
    const qsizetype at = b.size();
    b.resize(at + chars.size() * 2);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(b.data() + at, chars.utf16(), size_t(chars.size()) * 2);
    } else {
        char* out = b.data() + at;
        for (QChar c : chars) {
            *out++ = char(c.unicode() & 0xFF);
            *out++ = char(c.unicode() >> 8);
        }
    }
}

// A short text of a record (font and sheet names): 8-bit length, option byte, characters.
void putShortText(QByteArray& b, const QString& text)
{
    const bool twoBytes = !QtPrivate::isLatin1(text);
    put8(b, quint8(text.size()));
    put8(b, twoBytes ? 1 : 0);
    putChars(b, text, twoBytes);
}

// A cell text as the workbook can hold it: line breaks as Excel writes them (LF), cut to the cell limit
// without splitting a character, and no lone surrogate (which no reader could decode); twoBytes tells
// whether the text needs two bytes a character.
QString cellText(QString text, bool& twoBytes)
{
    twoBytes = !QtPrivate::isLatin1(text); // vectorised: most product text is Latin-1
    if (text.contains(u'\r'))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.size() > maxCellChars)
        text.truncate(text[maxCellChars - 1].isHighSurrogate() ? maxCellChars - 1 : maxCellChars);
    if (twoBytes) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isSurrogate())
                continue;
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else
                text[i] = QChar::ReplacementCharacter;
        }
    }
    return text;
}

// The cells of the sheet as indices into the shared string table.
struct Cells {
    std::vector<QString> texts; // the non-empty cells' texts, row by row
    std::vector<quint32> unique; // for each shared string, its first cell in texts
    std::vector<bool> twoBytes; // for each shared string: written with two bytes a character
    std::vector<quint32> index; // row by row, every cell: its shared string, or noIndex when empty
    quint32 total = 0; // non-empty cells

    const QString& string(size_t i) const { return texts[unique[i]]; }
};

// Shared strings in order of first use. Equal texts are found by sorting the cells by a hash of their
// text, which for large tables is several times faster than a hash table (no cache miss per cell).
Cells collectCells(int rowCount, int columnCount, const XlsCellSource& cell)
{
    Cells cells;
    cells.index.assign(size_t(rowCount) * size_t(columnCount), noIndex);
    std::vector<bool> wide;
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            bool twoBytes = false;
            QString text = cellText(cell(column, row), twoBytes);
            if (text.isEmpty())
                continue;
            cells.index[size_t(row) * size_t(columnCount) + size_t(column)] = quint32(cells.texts.size());
            cells.texts.push_back(std::move(text));
            wide.push_back(twoBytes);
        }
    }
    const size_t count = cells.texts.size();
    cells.total = quint32(count);

    std::vector<std::pair<size_t, quint32>> keys(count); // hash, text
    for (size_t i = 0; i < count; ++i)
        keys[i] = {qHash(cells.texts[i]), quint32(i)};
    std::sort(keys.begin(), keys.end());
    std::vector<quint32> first(count); // each text's first equal text
    std::vector<quint32> distinct;
    for (size_t run = 0; run < count;) {
        size_t end = run;
        while (end < count && keys[end].first == keys[run].first)
            ++end;
        distinct.clear();
        for (size_t k = run; k < end; ++k) {
            const quint32 text = keys[k].second;
            auto same = std::find_if(distinct.begin(), distinct.end(),
                                     [&](quint32 other) { return cells.texts[other] == cells.texts[text]; });
            if (same == distinct.end()) {
                distinct.push_back(text);
                first[text] = text;
            } else {
                first[text] = *same;
            }
        }
        run = end;
    }
    keys = {};

    // Number the strings in order of first use; first[] becomes each text's string number.
    for (size_t i = 0; i < count; ++i) {
        if (first[i] == i) {
            first[i] = quint32(cells.unique.size());
            cells.unique.push_back(quint32(i));
            cells.twoBytes.push_back(wide[i]);
        } else {
            first[i] = first[first[i]];
        }
    }
    for (quint32& index : cells.index) {
        if (index != noIndex)
            index = first[index];
    }
    return cells;
}

// The Workbook stream, written into the file after the 512-byte compound file header through a buffer.
class StreamOut {
public:
    explicit StreamOut(QSaveFile& file)
        : m_file(file)
    {
        m_buffer.reserve(bufferSize + maxRecordData + 4);
    }

    qint64 pos() const { return m_pos; }
    bool ok() const { return m_ok; }

    void record(quint16 type, const QByteArray& data) { record(type, data.constData(), data.size()); }
    void record(quint16 type, const char* data, qsizetype size)
    {
        Q_ASSERT(size <= maxRecordData);
        put16(m_buffer, type);
        put16(m_buffer, quint16(size));
        m_buffer.append(data, size);
        m_pos += 4 + size;
        if (m_buffer.size() >= bufferSize)
            flush();
    }
    void flush()
    {
        m_ok = m_ok && m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
    }
    // Writes value over the four bytes at the stream offset, then goes on at the end.
    void patch32(qint64 offset, quint32 value)
    {
        flush();
        QByteArray bytes;
        put32(bytes, value);
        const qint64 end = m_file.pos();
        m_ok = m_ok && m_file.seek(sectorSize + offset) && m_file.write(bytes) == 4 && m_file.seek(end);
    }

private:
    static constexpr qsizetype bufferSize = 1 << 20;
    QSaveFile& m_file;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    bool m_ok = true;
};

// The shared string table: one SST record continued by CONTINUE records, each of at most 8224 bytes. A
// text's length and option byte stay in one record; when its characters go on in the next record, that
// record starts with the option byte again, and a surrogate pair is never split. The EXTSST record
// points at the first text of each bucket.
class SstOut {
public:
    SstOut(StreamOut& out, const Cells& cells)
        : m_out(out)
        , m_bucketSize(std::max<size_t>(8, (cells.unique.size() + 127) / 128))
    {
        m_start = out.pos();
        put32(m_data, cells.total);
        put32(m_data, quint32(cells.unique.size()));
        for (size_t i = 0; i < cells.unique.size(); ++i)
            add(cells.string(i), cells.twoBytes[i], i % m_bucketSize == 0);
        flush();

        QByteArray ext;
        put16(ext, quint16(m_bucketSize));
        for (const Bucket& bucket : m_buckets) {
            put32(ext, quint32(bucket.offset));
            put16(ext, bucket.inRecord);
            put16(ext, 0);
        }
        out.record(ExtSst, ext);
    }

private:
    struct Bucket {
        qint64 offset; // of the text in the stream
        quint16 inRecord; // of the text from its record's start
    };

    // The records a text of the given bytes spans when it starts with room left in the current record.
    // Some readers (libfreexl) follow a text into one CONTINUE record only, so a long text that would
    // span three records from here but two from a fresh record starts a fresh one.
    static qsizetype records(qsizetype room, qsizetype bytes)
    {
        const qsizetype first = room - 3;
        return bytes <= first ? 1 : 1 + (bytes - first + maxRecordData - 2) / (maxRecordData - 1);
    }

    void flush()
    {
        m_out.record(m_type, m_data);
        m_data.clear();
        m_type = Continue;
        m_start = m_out.pos();
    }

    void add(const QString& text, bool twoBytes, bool startsBucket)
    {
        const qsizetype charSize = twoBytes ? 2 : 1;
        const qsizetype bytes = text.size() * charSize;
        if (maxRecordData - m_data.size() < 3 + charSize
            || (records(maxRecordData - m_data.size(), bytes) > 2 && records(maxRecordData, bytes) == 2)) {
            flush();
        }
        if (startsBucket)
            m_buckets.push_back({m_start + 4 + m_data.size(), quint16(4 + m_data.size())});
        put16(m_data, quint16(text.size()));
        put8(m_data, twoBytes ? 1 : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype room = (maxRecordData - m_data.size()) / charSize;
            qsizetype count = std::min(room, text.size() - done);
            if (count < text.size() - done && count > 0 && text[done + count - 1].isHighSurrogate())
                --count;
            if (count == 0) {
                flush();
                put8(m_data, twoBytes ? 1 : 0);
                continue;
            }
            putChars(m_data, QStringView(text).mid(done, count), twoBytes);
            done += count;
        }
    }

    StreamOut& m_out;
    size_t m_bucketSize;
    QByteArray m_data;
    quint16 m_type = Sst;
    qint64 m_start = 0;
    std::vector<Bucket> m_buckets;
};

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, kind);
    put16(b, 0x0DBB); // build
    put16(b, 0x07CC); // year
    put32(b, 0);
    put32(b, 0x00000006); // lowest version that reads it: BIFF8
    return b;
}

QByteArray value16(quint16 v)
{
    QByteArray b;
    put16(b, v);
    return b;
}

QByteArray xf(quint16 format, bool style, quint8 used)
{
    QByteArray b;
    put16(b, 0); // font
    put16(b, format);
    put16(b, style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell has the Normal style
    put8(b, 0x20); // bottom aligned
    put8(b, 0);
    put8(b, 0);
    put8(b, used);
    put16(b, 0); // no borders
    put16(b, 0);
    put32(b, 0); // no pattern
    put16(b, 0x20C0); // automatic pattern colours
    return b;
}

QString sheetNameFor(const QString& name)
{
    QString clean = name;
    for (QChar& c : clean) {
        if (QStringLiteral(":\\/?*[]").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    clean = clean.left(31);
    if (!clean.isEmpty() && clean.back().isHighSurrogate())
        clean.chop(1);
    if (clean.isEmpty() || clean.startsWith(u'\'') || clean.endsWith(u'\''))
        clean = QStringLiteral("Sheet1");
    return clean;
}

// Writes the workbook globals; answers the stream offset of the sheet offset in BOUNDSHEET.
qint64 writeGlobals(StreamOut& out, const Cells& cells, const QString& sheetName)
{
    out.record(Bof, bof(0x0005));
    out.record(CodePage, value16(0x04B0)); // UTF-16
    QByteArray window;
    put16(window, 0); // position and size in twips
    put16(window, 0);
    put16(window, 0x4000);
    put16(window, 0x2000);
    put16(window, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    put16(window, 0); // active sheet
    put16(window, 0); // first tab shown
    put16(window, 1); // tabs selected
    put16(window, 600); // tab bar width ratio (per mille)
    out.record(Window1, window);
    out.record(Backup, value16(0));
    out.record(HideObj, value16(0));
    out.record(DateMode, value16(0));
    out.record(Precision, value16(1));
    out.record(BookBool, value16(0));
    QByteArray font;
    put16(font, 200); // 10 pt
    put16(font, 0);
    put16(font, 0x7FFF); // automatic colour
    put16(font, 400); // normal weight
    put16(font, 0);
    put8(font, 0);
    put8(font, 0);
    put8(font, 0);
    put8(font, 0);
    putShortText(font, QStringLiteral("Arial"));
    for (int i = 0; i < 4; ++i) // index 4 does not exist in a workbook, so four fonts fill 0 to 3
        out.record(Font, font);
    out.record(Xf, xf(0, true, 0x00));
    for (int i = 1; i < styleXfCount; ++i)
        out.record(Xf, xf(0, true, 0xF4));
    out.record(Xf, xf(0, false, 0x00));
    out.record(Xf, xf(49, false, 0x04));
    QByteArray normal;
    put16(normal, 0x8000); // built-in style of format 0
    put8(normal, 0); // Normal
    put8(normal, 0xFF);
    out.record(Style, normal);

    QByteArray sheet;
    put32(sheet, 0); // the sheet's offset, written back once known
    put8(sheet, 0); // visible
    put8(sheet, 0); // worksheet
    putShortText(sheet, sheetName);
    const qint64 sheetOffsetAt = out.pos() + 4;
    out.record(BoundSheet, sheet);

    SstOut sst(out, cells);
    out.record(Eof, {});
    return sheetOffsetAt;
}

void writeSheet(StreamOut& out, const Cells& cells, int rowCount, int columnCount)
{
    out.record(Bof, bof(0x0010));
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, quint32(rowCount));
    put16(dimensions, 0);
    put16(dimensions, quint16(columnCount));
    put16(dimensions, 0);
    out.record(Dimensions, dimensions);

    auto at = [&](int row, int column) { return cells.index[size_t(row) * size_t(columnCount) + size_t(column)]; };
    // Rows go in blocks of 32: the ROW records of the block, then its cells, as Excel lays them out.
    for (int first = 0; first < rowCount; first += 32) {
        const int last = std::min(rowCount, first + 32);
        for (int row = first; row < last; ++row) {
            int low = -1, high = -1;
            for (int column = 0; column < columnCount; ++column) {
                if (at(row, column) != noIndex) {
                    if (low < 0)
                        low = column;
                    high = column;
                }
            }
            if (low < 0)
                continue;
            QByteArray record;
            put16(record, quint16(row));
            put16(record, quint16(low));
            put16(record, quint16(high + 1));
            put16(record, 0x00FF); // default height
            put16(record, 0);
            put16(record, 0);
            put16(record, 0x0100);
            put16(record, 0x000F);
            out.record(Row, record);
        }
        for (int row = first; row < last; ++row) {
            for (int column = 0; column < columnCount; ++column) {
                const quint32 index = at(row, column);
                if (index == noIndex)
                    continue;
                const char record[10] = {char(row & 0xFF),
                                         char(row >> 8),
                                         char(column),
                                         0,
                                         char(textCellXf),
                                         0,
                                         char(index & 0xFF),
                                         char((index >> 8) & 0xFF),
                                         char((index >> 16) & 0xFF),
                                         char(index >> 24)};
                out.record(LabelSst, record, sizeof record);
            }
        }
    }

    QByteArray window;
    put16(window, 0x06B6); // grid lines, headers, zeros, default colours, outline symbols, selected, paged
    put16(window, 0); // top row
    put16(window, 0); // left column
    put32(window, 64); // automatic grid colour
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    out.record(Window2, window);
    out.record(Eof, {});
}

// The compound file around a stream of streamSize bytes in sectors 0 onwards: the directory, the FAT
// and, beyond 109 FAT sectors (about 7 MB), DIFAT sectors after the stream; then the header.
bool writeContainer(QSaveFile& file, qint64 streamSize)
{
    const qint64 declaredSize = std::max(streamSize, miniStreamCutoff); // never a mini stream
    const qint64 streamSectors = (declaredSize + sectorSize - 1) / sectorSize;
    QByteArray padding(int(streamSectors * sectorSize - streamSize), '\0');
    bool ok = file.write(padding) == padding.size();

    qint64 fatCount = 1, difatCount = 0;
    for (;;) {
        const qint64 total = streamSectors + 1 + fatCount + difatCount;
        const qint64 needFat = (total + idsPerSector - 1) / idsPerSector;
        const qint64 needDifat
            = needFat > difatInHeader ? (needFat - difatInHeader + idsPerSector - 2) / (idsPerSector - 1) : 0;
        if (needFat == fatCount && needDifat == difatCount)
            break;
        fatCount = std::max(fatCount, needFat);
        difatCount = std::max(difatCount, needDifat);
    }
    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + quint32(fatCount);

    QByteArray directory;
    auto entry = [&directory](const QString& name, quint8 type, quint32 child, quint32 start, qint64 size) {
        QByteArray e;
        for (QChar c : name)
            put16(e, c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        put8(e, type);
        put8(e, 1); // black
        put32(e, noStream); // left sibling
        put32(e, noStream); // right sibling
        put32(e, child);
        e.append(QByteArray(16 + 4 + 8 + 8, '\0')); // class, state, times
        put32(e, start);
        put32(e, quint32(size));
        put32(e, 0);
        directory.append(e);
    };
    entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, noStream, 0, declaredSize);
    entry(QString(), 0, noStream, 0, 0);
    entry(QString(), 0, noStream, 0, 0);
    ok = ok && file.write(directory) == directory.size();

    QByteArray fat;
    fat.reserve(int(fatCount * sectorSize));
    for (qint64 s = 0; s < streamSectors; ++s)
        put32(fat, s + 1 < streamSectors ? quint32(s + 1) : endOfChain);
    put32(fat, endOfChain); // the directory
    for (qint64 i = 0; i < fatCount; ++i)
        put32(fat, fatSector);
    for (qint64 i = 0; i < difatCount; ++i)
        put32(fat, difatSector);
    while (fat.size() < fatCount * sectorSize)
        put32(fat, freeSector);
    ok = ok && file.write(fat) == fat.size();

    QByteArray difat;
    for (qint64 d = 0; d < difatCount; ++d) {
        for (int i = 0; i < idsPerSector - 1; ++i) {
            const qint64 fatIndex = difatInHeader + d * (idsPerSector - 1) + i;
            put32(difat, fatIndex < fatCount ? quint32(firstFat + fatIndex) : freeSector);
        }
        put32(difat, d + 1 < difatCount ? quint32(firstDifat + d + 1) : endOfChain);
    }
    ok = ok && file.write(difat) == difat.size();

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0')); // class
    put16(header, 0x003E); // minor version
    put16(header, 0x0003); // major version: 512-byte sectors
    put16(header, 0xFFFE); // little-endian
    put16(header, 9); // sector size 2^9
    put16(header, 6); // mini sector size 2^6
    header.append(QByteArray(6, '\0'));
    put32(header, 0); // directory sectors (always 0 in version 3)
    put32(header, quint32(fatCount));
    put32(header, directorySector);
    put32(header, 0); // transactions
    put32(header, quint32(miniStreamCutoff));
    put32(header, endOfChain); // no mini FAT
    put32(header, 0);
    put32(header, difatCount ? firstDifat : endOfChain);
    put32(header, quint32(difatCount));
    for (int i = 0; i < difatInHeader; ++i)
        put32(header, i < fatCount ? firstFat + quint32(i) : freeSector);
    return ok && file.seek(0) && file.write(header) == header.size();
}

Error cannotCreate(const QString& path, const QString& reason)
{
    return Error{QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason),
                 Error::Kind::File};
}

} // namespace

Result<void> writeXls(const QString& path, int rowCount, int columnCount, const XlsCellSource& cell,
                      const QString& sheetName)
{
    rowCount = std::max(rowCount, 0);
    columnCount = std::max(columnCount, 0);
    if (rowCount > maxRows)
        return Error{QStringLiteral("Too many rows for an Excel 97-2003 workbook")};
    if (columnCount > maxColumns)
        return Error{QStringLiteral("Too many columns for an Excel 97-2003 workbook")};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotCreate(path, file.errorString());
    const Cells cells = collectCells(rowCount, columnCount, cell);

    const bool placed = file.write(QByteArray(int(sectorSize), '\0')) == sectorSize; // the header, written last
    StreamOut out(file);
    const qint64 sheetOffsetAt = writeGlobals(out, cells, sheetNameFor(sheetName));
    const qint64 sheetOffset = out.pos();
    writeSheet(out, cells, rowCount, columnCount);
    out.patch32(sheetOffsetAt, quint32(sheetOffset));
    out.flush();
    if (!placed || !out.ok() || !writeContainer(file, out.pos()) || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return cannotCreate(path, reason);
    }
    return success();
}

} // namespace platform

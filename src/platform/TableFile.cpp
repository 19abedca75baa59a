#include "platform/TableFile.h"

#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The reader and the writer work on UTF-8 bytes: the delimiters and the quote are ASCII, so splitting
// bytes is the same as splitting characters, and a large table never becomes one QString per cell.

namespace platform {

namespace {

constexpr char Quote = '"';
constexpr char VerticalTab = '\x0b';
constexpr char Blank = ' ';
constexpr QByteArrayView CrLf("\r\n", 2);
constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF", 3);

// Output is handed to the file in pieces of this size, so a 100 MB table needs no 100 MB buffer.
constexpr qsizetype WriteChunk = 4 << 20;

// ---------------------------------------------------------------------------------------------------
// Byte scanning

// The first byte in [p, end) equal to a or b, or end.
const char* findEither(const char* p, const char* end, char a, char b)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)));
        if (mask)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != a && *p != b)
        ++p;
    return p;
}

const char* find(const char* p, const char* end, char c)
{
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return hit ? static_cast<const char*>(hit) : end;
}

// The end of the physical line that starts at p (the first CR or LF, or end); adds the quote
// characters met on the way to quotes.
const char* lineEnd(const char* p, const char* end, qsizetype& quotes)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i qu = _mm_set1_epi8(Quote);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        unsigned q = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, qu)));
        if (breaks) {
            const int at = __builtin_ctz(breaks);
            q &= (1u << at) - 1;
            quotes += __builtin_popcount(q);
            return p + at;
        }
        quotes += __builtin_popcount(q);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n')
            return p;
        if (*p == Quote)
            ++quotes;
    }
    return p;
}

// ---------------------------------------------------------------------------------------------------
// Lines

// Hands out the lines of a text one by one, lines broken inside quoted fields already joined with
// CR LF. CR LF, a lone LF and a lone CR each end a line; a final line break starts no further line.
// A text that is only a piece of the file (final false) hands out no line that might go on past its
// end: next() then answers false with position() at that line's start, and the reader is reset with
// the rest of the file from there.
class LineReader {
public:
    explicit LineReader(QByteArrayView text, bool final = true) { reset(text, final); }

    void reset(QByteArrayView text, bool final)
    {
        m_p = text.data();
        m_end = text.data() + text.size();
        m_final = final;
    }
    const char* position() const { return m_p; }

    // The view stays valid until the next call.
    bool next(QByteArrayView& line)
    {
        if (m_p == m_end)
            return false;
        qsizetype quotes = 0;
        const char* start = m_p;
        const char* e = lineEnd(start, m_end, quotes);
        if (!m_final && mayGoOn(e))
            return false;
        bool crlf = false;
        m_p = skipBreak(e, crlf);
        if ((quotes & 1) == 0 || (m_p == m_end && m_final)) {
            line = QByteArrayView(start, e - start);
            return true;
        }
        // An odd number of quote characters: the line goes on in the next one. As long as every break
        // joined is a CR LF the joined text is the file's own bytes; otherwise it is copied.
        bool copied = false;
        const char* joinedEnd = e;
        while (quotes & 1) {
            if (m_p == m_end) {
                if (m_final)
                    break;
                m_p = start;
                return false;
            }
            const char* s = m_p;
            const char* e2 = lineEnd(s, m_end, quotes);
            if (!m_final && mayGoOn(e2)) {
                m_p = start;
                return false;
            }
            if (!copied && crlf) {
                joinedEnd = e2;
            } else {
                if (!copied) {
                    m_joined.resize(0);
                    m_joined.append(start, joinedEnd - start);
                    copied = true;
                }
                m_joined.append(CrLf);
                m_joined.append(s, e2 - s);
            }
            m_p = skipBreak(e2, crlf);
        }
        line = copied ? QByteArrayView(m_joined) : QByteArrayView(start, joinedEnd - start);
        return true;
    }

private:
    // Whether the piece ends before the line ending at e is known to end: no break yet, or a CR that
    // may be the first half of a CR LF.
    bool mayGoOn(const char* e) const { return e == m_end || (*e == '\r' && e + 1 == m_end); }

    const char* skipBreak(const char* e, bool& crlf) const
    {
        crlf = false;
        if (e == m_end)
            return e;
        if (*e == '\r' && e + 1 < m_end && e[1] == '\n') {
            crlf = true;
            return e + 2;
        }
        return e + 1;
    }

    const char* m_p = nullptr;
    const char* m_end = nullptr;
    bool m_final = true;
    QByteArray m_joined;
};

// The lines of a file read piece by piece: only the piece being split is in memory, never the whole
// file beside the rows made of it.
class PieceLineReader {
public:
    PieceLineReader(QIODevice& file, qsizetype piece)
        : m_file(file)
        , m_piece(std::max<qsizetype>(piece, 1))
        , m_lines({}, false)
    {
    }

    bool next(QByteArrayView& line)
    {
        while (true) {
            if (m_lines.next(line))
                return true;
            if (m_final)
                return false;
            // Keep the unread rest and read the next piece behind it. A rest as large as a piece is one
            // long line: the read grows with it, so the line is not scanned again for every piece.
            const qsizetype rest
                = m_buffer.isEmpty() ? 0 : m_buffer.size() - (m_lines.position() - m_buffer.constData());
            if (rest > 0)
                std::memmove(m_buffer.data(), m_lines.position(), static_cast<std::size_t>(rest));
            const qsizetype want = std::max(m_piece, rest);
            m_buffer.resize(rest + want);
            qint64 got = m_file.read(m_buffer.data() + rest, want);
            if (got < 0) {
                m_failed = true;
                got = 0;
            }
            m_buffer.resize(rest + got);
            m_final = got < want;
            m_lines.reset(m_buffer, m_final);
        }
    }

    bool failed() const { return m_failed; }

private:
    QIODevice& m_file;
    qsizetype m_piece;
    QByteArray m_buffer;
    LineReader m_lines;
    bool m_final = false;
    bool m_failed = false;
};

// ---------------------------------------------------------------------------------------------------
// Delimiter detection

constexpr std::array<char, 10> Candidates = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};

struct LineCounts {
    std::array<qsizetype, Candidates.size()> outside{}; // outside quoted stretches
    std::array<qsizetype, Candidates.size()> plain{};
    std::array<qsizetype, Candidates.size()> outsideQuotes{}; // outside quoted fields (quote characters only)
};

LineCounts countCandidates(QByteArrayView line)
{
    std::array<signed char, 256> index;
    index.fill(-1);
    for (std::size_t i = 0; i < Candidates.size(); ++i)
        index[static_cast<unsigned char>(Candidates[i])] = static_cast<signed char>(i);

    LineCounts counts;
    char stretch = 0; // the quote character or apostrophe that opened the stretch we are in
    bool inQuotes = false;
    for (char ch : line) {
        if (stretch) {
            if (ch == stretch)
                stretch = 0;
        } else if (ch == Quote || ch == '\'') {
            stretch = ch;
        }
        if (ch == Quote)
            inQuotes = !inQuotes;
        const int i = index[static_cast<unsigned char>(ch)];
        if (i >= 0) {
            ++counts.plain[i];
            if (!stretch)
                ++counts.outside[i];
            if (!inQuotes)
                ++counts.outsideQuotes[i];
        }
    }
    // A line that ends inside an open stretch counts every occurrence.
    if (stretch)
        counts.outside = counts.plain;
    if (inQuotes)
        counts.outsideQuotes = counts.plain;
    return counts;
}

// oneLine: the text has no second line (line2 is then empty).
char detectDelimiter(QByteArrayView line1, QByteArrayView line2, bool oneLine)
{
    const LineCounts a = countCandidates(line1);
    const LineCounts b = countCandidates(line2);
    qsizetype best = 0;
    char chosen = 0;
    // Only a strictly greater count replaces the choice, so on a tie the earlier candidate stays.
    auto equalPass = [&](const auto& first, const auto& second) {
        for (std::size_t i = 0; i < Candidates.size(); ++i)
            if (first[i] == second[i] && first[i] > best) {
                best = first[i];
                chosen = Candidates[i];
            }
    };
    equalPass(a.outside, b.outside);
    if (best == 0)
        equalPass(a.plain, b.plain);
    // A single line has only this last pass. It must not count what stands inside quoted fields: a
    // one-row table we wrote ("|||",x) would otherwise be split at the "|" of its first cell. With two or
    // more lines the first passes have seen the quotes already, and the plain counts stay.
    const auto& first = oneLine ? a.outsideQuotes : a.plain;
    const auto& second = oneLine ? b.outsideQuotes : b.plain;
    if (best == 0)
        for (std::size_t i = 0; i < Candidates.size(); ++i)
            if (first[i] > best || second[i] > best) {
                best = std::max(first[i], second[i]);
                chosen = Candidates[i];
            }
    return chosen;
}

// ---------------------------------------------------------------------------------------------------
// Fields

// Counts the fields of a line without keeping them: what a line too wide to load is measured with.
struct FieldCounter {
    void appendPiece(QByteArrayView) { }
    void endCell() { ++cells; }
    int size() const { return cells; }
    int cells = 0;
};

// Appends [p, end) to the open cell with every character 11 turned into CR LF.
template <typename Row> void appendWithLineBreaks(Row& row, const char* p, const char* end)
{
    while (true) {
        const char* vt = find(p, end, VerticalTab);
        row.appendPiece(QByteArrayView(p, vt - p));
        if (vt == end)
            return;
        row.appendPiece(CrLf);
        p = vt + 1;
    }
}

// The same for text taken from quotes: every pair of quote characters also becomes one.
template <typename Row> void appendUnquoted(Row& row, const char* p, const char* end)
{
    while (true) {
        const char* hit = findEither(p, end, Quote, VerticalTab);
        row.appendPiece(QByteArrayView(p, hit - p));
        if (hit == end)
            return;
        if (*hit == VerticalTab) {
            row.appendPiece(CrLf);
            p = hit + 1;
        } else {
            row.appendPiece(QByteArrayView(hit, 1));
            p = hit + 1 < end && hit[1] == Quote ? hit + 2 : hit + 1;
        }
    }
}

// The closing quote of a field whose opening quote ends just before p, or nullptr. A quote character
// that is the last character closes; otherwise the first run of odd length that is followed by
// another character closes at its last quote (runs of even length are doubled quotes of the text).
const char* closingQuote(const char* p, const char* end)
{
    while (true) {
        const char* q = find(p, end, Quote);
        if (q == end)
            return nullptr;
        const char* run = q;
        while (run < end && *run == Quote)
            ++run;
        if (run == end)
            return end - 1;
        if ((run - q) & 1)
            return run - 1;
        p = run;
    }
}

// Leading blanks go, but at least one character stays.
const char* skipBlanks(const char* p, const char* end)
{
    while (end - p > 1 && *p == Blank)
        ++p;
    return p;
}

template <typename Row> void splitLine(QByteArrayView line, char delimiter, Row& row)
{
    const char* rest = line.data();
    const char* end = rest + line.size();
    while (true) {
        const char* found = delimiter ? find(rest, end, delimiter) : end;
        if (found == end) {
            // The last field.
            if (rest == end)
                return;
            rest = skipBlanks(rest, end);
            if (*rest == Quote) {
                ++rest;
                const char* last = end > rest && end[-1] == Quote ? end - 1 : end;
                appendUnquoted(row, rest, last);
            } else {
                appendWithLineBreaks(row, rest, end);
            }
            row.endCell();
            return;
        }
        rest = skipBlanks(rest, end);
        if (*rest != Quote) {
            appendWithLineBreaks(row, rest, found);
            row.endCell();
            rest = found + 1;
            continue;
        }
        const char* close = closingQuote(rest + 1, end);
        if (!close) {
            // No closing quote: the field is empty and the line ends here.
            row.endCell();
            return;
        }
        appendUnquoted(row, rest + 1, close);
        row.endCell();
        found = find(close + 1, end, delimiter);
        if (found == end)
            return;
        rest = found + 1;
    }
}

struct Parsed {
    CsvLoad load;
    bool tooWide = false; // a line has more than MaxTableColumns fields; load.columns is the widest
};

// A line with fewer delimiters than this cannot have more fields than a table may have columns.
qsizetype plainCount(QByteArrayView line, char delimiter)
{
    qsizetype n = 0;
    for (const char *p = line.data(), *end = p + line.size(); (p = find(p, end, delimiter)) != end; ++p)
        ++n;
    return n;
}

template <typename Lines> Parsed parseLines(Lines& lines, std::optional<char> fixedDelimiter)
{
    Parsed parsed;
    CsvLoad& load = parsed.load;
    QByteArrayView line;
    // Detection needs the first two lines before the first is split; the reader's view of a joined
    // line does not outlive the next call, so these two are kept as copies.
    QByteArray first;
    QByteArray second;
    int held = 0;
    if (lines.next(line)) {
        first = line.toByteArray();
        ++held;
        if (lines.next(line)) {
            second = line.toByteArray();
            ++held;
        }
    }
    if (held == 0)
        return parsed;
    load.delimiter = fixedDelimiter ? *fixedDelimiter : detectDelimiter(first, second, held == 1);

    int columnsHint = 0;
    auto addRow = [&](QByteArrayView text) {
        // A file wider than a table may be is refused; its lines are only counted from then on, so that a
        // line of millions of delimiters costs no memory, and the message can say how wide the file is.
        if (parsed.tooWide || (load.delimiter && plainCount(text, load.delimiter) >= MaxTableColumns)) {
            FieldCounter counter;
            splitLine(text, load.delimiter, counter);
            columnsHint = std::max(columnsHint, counter.size());
            if (counter.size() > MaxTableColumns && !parsed.tooWide) {
                parsed.tooWide = true;
                load.rows.clear();
                load.rows.shrink_to_fit();
            }
            if (parsed.tooWide)
                return;
        }
        CellRow& row = load.rows.emplace_back();
        row.reserve(text.size(), columnsHint);
        splitLine(text, load.delimiter, row);
        columnsHint = std::max(columnsHint, row.size());
    };
    addRow(first);
    if (held == 2) {
        addRow(second);
        while (lines.next(line))
            addRow(line);
    }
    load.columns = columnsHint;
    return parsed;
}

Parsed parseUtf8(QByteArrayView text, std::optional<char> fixedDelimiter)
{
    LineReader lines(text);
    return parseLines(lines, fixedDelimiter);
}

// ---------------------------------------------------------------------------------------------------
// Writer

// What the writer needs to know of a field's characters, one bit each.
enum : unsigned char {
    HasQuote = 1,
    HasBreak = 2, // CR or LF
    HasDetectable = 4, // an apostrophe or another character the reader might take as delimiter
    HasDelimiter = 8,
};

struct FieldKinds {
    explicit FieldKinds(char delimiter)
        : delimiter(delimiter)
    {
        kinds[static_cast<unsigned char>(Quote)] = HasQuote;
        kinds['\r'] = kinds['\n'] = HasBreak;
        kinds['\''] = HasDetectable;
        for (char c : Candidates)
            kinds[static_cast<unsigned char>(c)] = HasDetectable;
        kinds[static_cast<unsigned char>(delimiter)] = HasDelimiter;
    }

    unsigned scan(QByteArrayView text) const
    {
        unsigned found = 0;
        for (char ch : text)
            found |= kinds[static_cast<unsigned char>(ch)];
        return found;
    }

    std::array<unsigned char, 256> kinds{};
    char delimiter;
};

// The first quote, CR or LF in [p, end), or end.
const char* findQuoteOrBreak(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i qu = _mm_set1_epi8(Quote);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(chunk, qu), _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        if (mask)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != Quote && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// The most bytes writeField can make of a text of this size.
constexpr qsizetype fieldRoom(qsizetype size)
{
    return 2 * size + 2;
}

// Writes the file text of one field at dst, which has fieldRoom(text.size()) bytes; returns the end.
char* writeField(char* dst, QByteArrayView text, const FieldKinds& kinds)
{
    if (text.isEmpty()) {
        *dst++ = Quote;
        *dst++ = Quote;
        return dst;
    }
    const unsigned found = kinds.scan(text);
    // A leading blank would be dropped by the reader; enclosed it survives. Apostrophes and the other
    // delimiter candidates are enclosed too: the reader detects the delimiter by counting outside
    // quotes, so unquoted hyphens or apostrophes in the first two lines could make it split our own
    // file at the wrong character.
    if (found == 0 && text.front() != Blank) {
        std::memcpy(dst, text.data(), static_cast<std::size_t>(text.size()));
        return dst + text.size();
    }
    // Quote characters are doubled and, without a delimiter, the text is enclosed: it is then
    // "already enclosed", and a line break in it is written as a bare LF that the reader's line
    // joining turns back into CR LF. Otherwise every line break becomes character 11 and the text is
    // enclosed. The flag is decided here, once: a text that itself begins and ends with a quote is not
    // therefore enclosed. Every line break counts, a lone LF or CR as much as CR LF, so that no break
    // ends the file line outside quotes.
    const bool enclosed = (found & HasQuote) && !(found & HasDelimiter);
    const char lineBreak = enclosed ? '\n' : VerticalTab;
    *dst++ = Quote;
    const char* p = text.data();
    const char* end = p + text.size();
    if (!(found & (HasQuote | HasBreak))) {
        std::memcpy(dst, p, static_cast<std::size_t>(end - p));
        dst += end - p;
        p = end;
    }
    while (p < end) {
        const char* hit = findQuoteOrBreak(p, end);
        std::memcpy(dst, p, static_cast<std::size_t>(hit - p));
        dst += hit - p;
        if (hit == end)
            break;
        if (*hit == Quote) {
            *dst++ = Quote;
            *dst++ = Quote;
        } else {
            if (*hit == '\r' && hit + 1 < end && hit[1] == '\n')
                ++hit;
            *dst++ = lineBreak;
        }
        p = hit + 1;
    }
    *dst++ = Quote;
    return dst;
}

// Collects the file's bytes and hands them to the file in large pieces.
class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& file)
        : m_file(file)
        , m_buffer(WriteChunk, Qt::Uninitialized)
    {
    }

    // Room for at least n more bytes; false when handing the last piece to the file failed.
    bool reserve(qsizetype n)
    {
        if (m_buffer.size() - m_used >= n)
            return true;
        if (!flush())
            return false;
        if (m_buffer.size() < n)
            m_buffer.resize(n);
        return true;
    }
    char* at() { return m_buffer.data() + m_used; }
    void advance(char* to) { m_used = to - m_buffer.constData(); }
    void append(QByteArrayView bytes)
    {
        std::memcpy(at(), bytes.data(), static_cast<std::size_t>(bytes.size()));
        m_used += bytes.size();
    }

    bool flush()
    {
        const bool ok = m_file.write(m_buffer.constData(), m_used) == m_used;
        m_used = 0;
        return ok;
    }

private:
    QIODevice& m_file;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// ---------------------------------------------------------------------------------------------------
// Decoding

QString utf16Text(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* dst = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i, src += 2)
        dst[i] = bigEndian ? char16_t(src[0] << 8 | src[1]) : char16_t(src[1] << 8 | src[0]);
    return text;
}

bool isAscii(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

Error openError(const QString& path, const QString& reason)
{
    return Error{cannotOpenMessage(path, reason), Error::Kind::File};
}

Error createError(const QString& path, const QString& reason)
{
    return Error{cannotCreateMessage(path, reason), Error::Kind::File};
}

QString fullName(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Error notTextError(const QString& subject)
{
    return Error{QStringLiteral("%1 is not a text table file.").arg(subject), ErrorKind::File};
}

} // namespace

// ---------------------------------------------------------------------------------------------------

bool isValidUtf8(QByteArrayView bytes, bool* hasMultiByte)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    bool multi = false;
    while (p < end) {
        if (*p < 0x80) {
            // Runs of ASCII eight bytes at a time.
            std::uint64_t word;
            while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
                p += 8;
            while (p < end && *p < 0x80)
                ++p;
            continue;
        }
        int length;
        unsigned min;
        unsigned cp;
        if ((*p & 0xE0) == 0xC0) {
            length = 2, min = 0x80, cp = *p & 0x1F;
        } else if ((*p & 0xF0) == 0xE0) {
            length = 3, min = 0x800, cp = *p & 0x0F;
        } else if ((*p & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, cp = *p & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        multi = true;
        p += length;
    }
    if (hasMultiByte)
        *hasMultiByte = multi;
    return true;
}

SniffedEncoding sniffEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return {TextEncoding::Utf8Bom, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {TextEncoding::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {TextEncoding::Utf16BE, 2};
    bool multi = false;
    if (isValidUtf8(bytes, &multi) && multi)
        return {TextEncoding::Utf8, 0};
    return {TextEncoding::EightBit, 0};
}

QString decodeText(QByteArrayView bytes, SniffedEncoding encoding)
{
    const QByteArrayView body = bytes.sliced(encoding.markSize);
    switch (encoding.encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return textFromUtf8(body);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return utf16Text(body, encoding.encoding == TextEncoding::Utf16BE);
    case TextEncoding::EightBit:
        break;
    }
    return cp1252::toString(body);
}

QString cannotOpenMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fullName(path), reason);
}

QString notTextMessage(const QString& path)
{
    return notTextError(QStringLiteral("\"%1\"").arg(fullName(path))).message;
}

QString cannotCreateMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fullName(path), reason);
}

QString nativeFilePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

namespace {

QString subjectOf(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("The file") : QStringLiteral("\"%1\"").arg(fullName(fileName));
}

Result<CsvLoad> finishParse(Parsed&& parsed, const QString& subject)
{
    if (parsed.tooWide)
        return tooWideError(subject, parsed.load.columns);
    if (parsed.load.rows.empty())
        return Error{QStringLiteral("File is empty"), Error::Kind::File};
    return std::move(parsed.load);
}

// What a first pass over a file in pieces learns of its bytes: what sniffEncoding would say of the
// whole, and whether a NUL byte is among them. Stops early once the file is known to need decoding
// as a whole (UTF-16, or 8-bit text that is not ASCII).
struct PieceScan {
    SniffedEncoding encoding;
    bool hasNul = false;
    bool asWhole = false;
    bool failed = false;
};

PieceScan scanInPieces(QIODevice& file, qsizetype piece)
{
    PieceScan scan;
    QByteArray buffer;
    qsizetype carry = 0; // bytes of a multi-byte sequence cut by the end of the last piece
    bool first = true;
    bool valid = true;
    bool multi = false;
    while (true) {
        buffer.resize(carry + piece);
        const qint64 got = file.read(buffer.data() + carry, piece);
        if (got < 0) {
            scan.failed = true;
            return scan;
        }
        buffer.resize(carry + got);
        const bool last = got < piece;
        QByteArrayView bytes(buffer);
        if (first) {
            first = false;
            if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
                scan.asWhole = true;
                return scan;
            }
            if (bytes.startsWith(Utf8Mark))
                scan.encoding = {TextEncoding::Utf8Bom, 3};
        }
        if (std::memchr(bytes.data() + carry, 0, static_cast<std::size_t>(got))) {
            scan.hasNul = true;
            return scan;
        }
        if (scan.encoding.encoding != TextEncoding::Utf8Bom && valid) {
            qsizetype cut = bytes.size();
            if (!last) {
                // Leave a sequence that the next piece completes for the next round.
                for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 4; --i) {
                    const auto b = static_cast<unsigned char>(bytes[i]);
                    if ((b & 0xC0) == 0x80)
                        continue;
                    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                    if (i + length > bytes.size())
                        cut = i;
                    break;
                }
            }
            bool hasMulti = false;
            valid = isValidUtf8(bytes.first(cut), &hasMulti);
            multi = multi || hasMulti;
            carry = bytes.size() - cut;
            if (carry > 0)
                std::memmove(buffer.data(), buffer.constData() + cut, static_cast<std::size_t>(carry));
            if (!valid) {
                // 8-bit text with letters beyond ASCII: it is converted as a whole.
                scan.asWhole = true;
                return scan;
            }
        } else {
            carry = 0;
        }
        if (last)
            break;
    }
    if (scan.encoding.encoding != TextEncoding::Utf8Bom)
        scan.encoding = {valid && multi ? TextEncoding::Utf8 : TextEncoding::EightBit, 0};
    return scan;
}

} // namespace

Result<CsvLoad> parseCsv(const QByteArray& bytes, std::optional<char> fixedDelimiter, const QString& fileName)
{
    if (bytes.isEmpty()) {
        CsvLoad load;
        load.emptyFile = true;
        return load;
    }
    const QString subject = subjectOf(fileName);
    const SniffedEncoding enc = sniffEncoding(bytes);
    Parsed parsed;
    switch (enc.encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
    case TextEncoding::EightBit:
        // A NUL byte is never part of text in these encodings: the file is an image, an archive or a
        // disk's junk, and loading it would let the next save replace it with that junk as a table.
        if (bytes.contains('\0'))
            return notTextError(subject);
        if (enc.encoding == TextEncoding::EightBit && !isAscii(bytes)) {
            parsed = parseUtf8(cp1252::toUtf8(bytes), fixedDelimiter);
            break;
        }
        // Plain ASCII is its own UTF-8.
        parsed = parseUtf8(QByteArrayView(bytes).sliced(enc.markSize), fixedDelimiter);
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const QString text = utf16Text(QByteArrayView(bytes).sliced(2), enc.encoding == TextEncoding::Utf16BE);
        if (text.contains(QChar(0)))
            return notTextError(subject);
        parsed = parseUtf8(text.toUtf8(), fixedDelimiter);
        break;
    }
    }
    return finishParse(std::move(parsed), subject);
}

Result<CsvLoad> loadCsv(const QString& path, std::optional<char> fixedDelimiter)
{
    return loadCsv(path, fixedDelimiter, CsvPieces{});
}

Result<CsvLoad> loadCsv(const QString& path, std::optional<char> fixedDelimiter, const CsvPieces& pieces)
{
    const QString name = nativeFilePath(path);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return openError(name, file.errorString());
    const qint64 size = file.size();
    auto readWhole = [&]() -> Result<CsvLoad> {
        if (!file.seek(0))
            return openError(name, file.errorString());
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return openError(name, file.errorString());
        file.close();
        return parseCsv(bytes, fixedDelimiter, name);
    };
    // Small files and what is no plain file (a size the system does not know) are read whole.
    if (size <= pieces.threshold || file.isSequential())
        return readWhole();

    // A large file is read twice in pieces: once to learn its encoding, once to split it, so that its
    // bytes and the rows made of them are never in memory together.
    const qsizetype piece = std::max<qsizetype>(pieces.piece, 4);
    const PieceScan scan = scanInPieces(file, piece);
    if (scan.failed)
        return openError(name, file.errorString());
    if (scan.hasNul)
        return notTextError(subjectOf(name));
    if (scan.asWhole)
        return readWhole();
    if (!file.seek(scan.encoding.markSize))
        return openError(name, file.errorString());
    PieceLineReader lines(file, piece);
    Parsed parsed = parseLines(lines, fixedDelimiter);
    if (lines.failed())
        return openError(name, file.errorString());
    return finishParse(std::move(parsed), subjectOf(name));
}

Error tooWideError(const QString& subject, int columns)
{
    return Error{QStringLiteral("%1 is %2 columns wide; a table file may have at most %3 columns. It was not loaded.")
                     .arg(subject)
                     .arg(columns)
                     .arg(MaxTableColumns),
                 ErrorKind::File};
}

QByteArray csvField(QByteArrayView utf8, char delimiter)
{
    QByteArray out(fieldRoom(utf8.size()), Qt::Uninitialized);
    out.truncate(writeField(out.data(), utf8, FieldKinds(delimiter)) - out.constData());
    return out;
}

// The file text of the whole table into device; false when the device took less than it was given.
bool writeCsv(QIODevice& device, int rowCount, int columnCount, const CsvRowSource& row)
{
    const FieldKinds kinds(',');
    ChunkWriter out(device);
    out.append(Utf8Mark);
    for (int r = 0; r < rowCount; ++r) {
        const CellRow& cells = row(r);
        for (int c = 0; c < columnCount; ++c) {
            const QByteArrayView text = cells.utf8(c);
            if (!out.reserve(fieldRoom(text.size()) + 3))
                return false;
            char* dst = out.at();
            if (c > 0)
                *dst++ = ',';
            out.advance(writeField(dst, text, kinds));
        }
        if (!out.reserve(CrLf.size()))
            return false;
        out.append(CrLf);
    }
    return out.flush();
}

Result<void> saveCsv(const QString& path, int rowCount, int columnCount, const CsvRowSource& row)
{
    const QString name = nativeFilePath(path);
    SaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return createError(name, file.errorString());
    // On any failure the partial file is dropped and the old file stays as it was.
    if (!writeCsv(file, rowCount, columnCount, row) || !file.commit())
        return createError(name, file.errorString());
    return success();
}

QByteArray csvText(const CsvRows& rows, int columnCount)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeCsv(buffer, static_cast<int>(rows.size()), columnCount,
             [&rows](int r) -> const CellRow& { return rows[static_cast<std::size_t>(r)]; });
    return bytes;
}

Result<void> saveCsv(const QString& path, const CsvRows& rows, int columnCount)
{
    return saveCsv(path, static_cast<int>(rows.size()), columnCount,
                   [&rows](int r) -> const CellRow& { return rows[static_cast<std::size_t>(r)]; });
}

} // namespace platform

// The grid's sort order and sorting.
#include "platform/StringGrid.h"
#include "platform/StringGridImpl.h"

#include <QChar>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace platform {

using namespace grid;

namespace {

// --- the sort order -------------------------------------------------------------------------------

// Everything a comparison needs, in one contiguous array: most comparisons of a sort end on the rank,
// the number or the folded prefix and never touch the rows' text, which lies all over the heap.
constexpr int PrefixBytes = 64;
constexpr int PrefixWords = PrefixBytes / 8;

struct SortKey {
    int rank = 0; // 0 empty, 1 number, 2 text
    int index = 0;
    double number = 0;
    // The text's first code points, case folded and encoded as UTF-8 again, packed big-endian into words
    // (the first byte highest) with zeros past the end. UTF-8 keeps code point order byte by byte, so
    // comparing these words walks exactly what compareIgnoringCase walks first. prefixLength says how many
    // bytes are known: PrefixBytes when the whole text is in the prefix (then the zeros mark its end).
    std::uint64_t prefix[PrefixWords] = {};
    int prefixLength = 0;
    bool asciiWhole = false; // the whole text is ASCII and in the prefix
    std::uint64_t upperMask = 0; // for asciiWhole: which bytes are capitals, the first byte in the highest bit
    QByteArrayView text;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool parseNumber(QByteArrayView text, double& out)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e || e - b > 64)
        return false;
    char buf[72];
    int n = 0;
    qsizetype i = b;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-')
            buf[n++] = '-';
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            buf[n++] = c;
            ++digits;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            buf[n++] = '.';
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const auto [end, ec] = std::from_chars(buf, buf + n, out);
    return ec == std::errc() && end == buf + n;
}

char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The next code point of valid UTF-8 (our cells come from QString); a stray byte reads as itself.
char32_t nextCodePoint(const char*& p, const char* end)
{
    const auto b0 = static_cast<unsigned char>(*p++);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        return b0;
    }
    for (int i = 0; i < extra && p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80; ++i)
        c = (c << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return c;
}

// UTF-8 of one code point (up to 0x1FFFFF, which is more than a stray sequence can decode to).
int encodeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

char32_t foldedCodePoint(char32_t c)
{
    return c < 0x80 ? static_cast<char32_t>(foldAscii(static_cast<char>(c))) : QChar::toCaseFolded(c);
}

SortKey sortKey(QByteArrayView utf8)
{
    SortKey k;
    k.text = utf8;
    if (utf8.isEmpty()) {
        k.rank = 0;
        return k;
    }
    if (parseNumber(utf8, k.number)) {
        k.rank = 1;
        return k;
    }
    k.rank = 2;
    unsigned char bytes[PrefixBytes] = {};
    int written = 0;
    bool ascii = true;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    while (p < end) {
        if (!(static_cast<unsigned char>(*p) & 0x80)) {
            if (written == PrefixBytes)
                break;
            const char folded = foldAscii(*p);
            if (folded != *p)
                k.upperMask |= 0x8000000000000000ull >> written;
            bytes[written++] = static_cast<unsigned char>(folded);
            ++p;
            continue;
        }
        ascii = false;
        const char* next = p;
        unsigned char code[4];
        const int n = encodeUtf8(foldedCodePoint(nextCodePoint(next, end)), code);
        if (written + n > PrefixBytes)
            break;
        std::memcpy(bytes + written, code, static_cast<std::size_t>(n));
        written += n;
        p = next;
    }
    const bool whole = p == end;
    k.asciiWhole = whole && ascii;
    k.prefixLength = whole ? PrefixBytes : written;
    for (int w = 0; w < PrefixWords; ++w) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word = (word << 8) | bytes[8 * w + i];
        k.prefix[w] = word;
    }
    return k;
}

// Case-insensitive comparison of two UTF-8 texts, code point by code point after Unicode case folding,
// without decoding them into strings. ASCII letters take a short way with the same result.
int compareIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    const char* pa = a.data();
    const char* pb = b.data();
    const char* ea = pa + a.size();
    const char* eb = pb + b.size();
    while (pa < ea && pb < eb) {
        char32_t ca;
        char32_t cb;
        if (!((static_cast<unsigned char>(*pa) | static_cast<unsigned char>(*pb)) & 0x80)) {
            ca = static_cast<unsigned char>(foldAscii(*pa++));
            cb = static_cast<unsigned char>(foldAscii(*pb++));
        } else {
            ca = QChar::toCaseFolded(nextCodePoint(pa, ea));
            cb = QChar::toCaseFolded(nextCodePoint(pb, eb));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return (pa == ea && pb == eb) ? 0 : (pa == ea ? -1 : 1);
}

bool keyLess(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.rank == 1)
        return a.number < b.number;
    if (a.rank == 0)
        return false;
    // The bytes both prefixes know are what compareIgnoringCase would walk first; when they differ there,
    // they decide.
    const int known = std::min(a.prefixLength, b.prefixLength);
    for (int w = 0; w < PrefixWords; ++w) {
        const int bytes = known - 8 * w;
        if (bytes <= 0)
            break;
        const std::uint64_t mask = bytes >= 8 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) >> (8 * bytes));
        const std::uint64_t pa = a.prefix[w] & mask;
        const std::uint64_t pb = b.prefix[w] & mask;
        if (pa != pb)
            return pa < pb;
    }
    if (a.asciiWhole && b.asciiWhole) {
        // Equal but for case (or for trailing NULs): the exact order, without reading the text. At the
        // first byte that differs one has a capital, which comes first in code point order.
        if (a.text.size() != b.text.size())
            return a.text.size() < b.text.size();
        return a.upperMask > b.upperMask;
    }
    const int c = compareIgnoringCase(a.text, b.text);
    if (c != 0)
        return c < 0;
    return sv(a.text) < sv(b.text); // UTF-8 bytes compare in code point order
}

} // namespace

// --- sorting ------------------------------------------------------------------------------------

bool StringGrid::lessThan(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return keyLess(sortKey(ua), sortKey(ub));
}

void StringGrid::sortByColumn(int column, Qt::SortOrder order)
{
    assertUiThread(this);
    if (column < 0 || column >= d->cols)
        return;
    const int f = std::min<int>(d->fixed, static_cast<int>(d->rows.size()));
    const int n = static_cast<int>(d->rows.size()) - f;
    if (n < 2)
        return;

    std::vector<SortKey> keys(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = sortKey(d->rows[f + i].cells.utf8(column));
        keys[i].index = i;
    }
    if (order == Qt::AscendingOrder)
        std::stable_sort(keys.begin(), keys.end(), keyLess);
    else
        std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) { return keyLess(b, a); });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The view's current cell and selection follow their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<RowId> ids;
    ids.reserve(before.size());
    for (const QModelIndex& i : before)
        ids.push_back(idOf(gridRow(i)));

    std::vector<Row> sorted;
    sorted.reserve(d->rows.size());
    for (int i = 0; i < f; ++i)
        sorted.push_back(std::move(d->rows[i]));
    for (const SortKey& k : keys)
        sorted.push_back(std::move(d->rows[f + k.index]));
    d->rows.swap(sorted);
    d->idsDirty = true;
    d->rebuildShown();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rowOf(ids[k]);
        after.append(row >= d->fixed ? index(row - d->fixed, before[k].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace platform

#include "platform/ui/CellText.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

constexpr char16_t Ellipsis = 0x2026;

struct TextKey {
    QString text;
    QFont font;
    QSize size;
    int alignment;
    int mode;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.alignment, key.mode);
}

QTextOption lineOption(Qt::Alignment alignment)
{
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, alignment));
    return option;
}

QTextLine layOutLine(QTextLayout& layout, qreal width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// Where a line of this height starts in the text rectangle, as the item-view drawing places it.
qreal lineTop(qreal height, const QSize& size, Qt::Alignment alignment)
{
    const QSize bounds = QSizeF(size.width(), height).toSize();
    return QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, bounds, QRect(QPoint(0, 0), size)).top();
}

CellText::Laid fromLayout(const QTextLayout& layout, qreal top)
{
    CellText::Laid laid;
    laid.runs = layout.glyphRuns();
    for (QGlyphRun& run : laid.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() += top;
        run.setPositions(positions);
        laid.glyphs += int(positions.size());
    }
    return laid;
}

// Letters of these scripts (with a font of their own, in a line of another height, they are left to
// the layout), digits and the common signs between them take one glyph each, whose
// advance depends on the next character only.
bool pairable(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad)
        return false;
    const bool block = u < 0x0500 || (u >= 0x1e00 && u < 0x1f00) || (u >= 0x2010 && u < 0x2028)
        || (u >= 0x2030 && u < 0x205f) || (u >= 0x20a0 && u < 0x20c0) || (u >= 0x2190 && u < 0x2200)
        || (u >= 0x3001 && u < 0x3040) || (u >= 0x3040 && u < 0x3100) || (u >= 0x3400 && u < 0x4dc0)
        || (u >= 0x4e00 && u < 0xa000) || (u >= 0xff01 && u < 0xff5f);
    if (!block || c.isMark() || c.category() == QChar::Other_Format)
        return false;
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

// A letter of the script, so that a pair shaped after it is shaped as in a text of that script.
QString scriptLead(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Latin:
        return QStringLiteral("n");
    case QChar::Script_Greek:
        return QString(QChar(0x03BD));
    case QChar::Script_Cyrillic:
        return QString(QChar(0x043D));
    case QChar::Script_Han:
        return QString(QChar(0x4E00));
    case QChar::Script_Hiragana:
        return QString(QChar(0x3042));
    case QChar::Script_Katakana:
        return QString(QChar(0x30A2));
    default:
        return {};
    }
}

} // namespace

struct CellText::Impl {
    // One character as shaped before a given next character (or at the end of the text).
    struct Glyph {
        quint32 index = 0;
        float advance = 0;
        qint8 font = -1; // into FontData::raws; -1: the pair cannot be put together
    };

    struct FontData {
        QFont font;
        std::vector<QRawFont> raws;
        qreal lineHeight = 0;
        qreal ascent = -1;
        qreal ellipsisAdvance = -1; // -1: the font has no ellipsis of its own
        std::unordered_map<quint64, Glyph> pairs;
    };

    std::vector<std::unique_ptr<FontData>> fonts;
    FontData* lastFont = nullptr;
    QCache<TextKey, Laid> laidByQt{200000}; // counted in glyphs: a few MB at most
    Laid fast;

    FontData& dataFor(const QFont& font)
    {
        if (lastFont && lastFont->font == font)
            return *lastFont;
        for (auto& f : fonts)
            if (f->font == font)
                return *(lastFont = f.get());
        auto f = std::make_unique<FontData>();
        f->font = font;
        QTextLayout probe(QStringLiteral("n"), font);
        probe.setTextOption(lineOption(Qt::AlignLeft));
        f->lineHeight = layOutLine(probe, 1000).height();
        // The cut measures its ellipsis in the font itself, never in a fallback.
        const QRawFont raw = QRawFont::fromFont(font);
        const QList<quint32> glyph = raw.glyphIndexesForString(QString(QChar(Ellipsis)));
        if (glyph.size() == 1 && glyph[0] != 0) {
            const QList<QPointF> advance = raw.advancesForGlyphIndexes(glyph);
            if (advance.size() == 1)
                f->ellipsisAdvance = advance[0].x();
        }
        fonts.push_back(std::move(f));
        return *(lastFont = fonts.back().get());
    }

    qint8 fontIndex(FontData& f, const QRawFont& raw)
    {
        for (size_t i = 0; i < f.raws.size(); ++i)
            if (f.raws[i] == raw)
                return qint8(i);
        if (f.raws.size() >= 100)
            return -1;
        f.raws.push_back(raw);
        return qint8(f.raws.size() - 1);
    }

    // c1 as Qt shapes it in a text of the script, followed by c2 (0: at the end of the text).
    Glyph pair(FontData& f, QChar::Script script, char16_t c1, char16_t c2)
    {
        const quint64 key = (quint64(script) << 32) | (quint64(c1) << 16) | c2;
        auto it = f.pairs.find(key);
        if (it != f.pairs.end())
            return it->second;
        const QString lead = scriptLead(script);
        QString s = lead + QChar(c1);
        if (c2)
            s += QChar(c2);
        QTextLayout layout(s, f.font);
        layout.setTextOption(lineOption(Qt::AlignLeft));
        const QTextLine line = layOutLine(layout, 100000);
        struct Placed {
            qreal x;
            quint32 index;
            qint8 font;
        };
        std::vector<Placed> placed;
        Glyph g;
        bool ok = line.height() == f.lineHeight;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const qint8 font = fontIndex(f, run.rawFont());
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            ok = ok && font >= 0 && indexes.size() == positions.size();
            for (qsizetype i = 0; ok && i < indexes.size(); ++i)
                placed.push_back({positions[i].x(), indexes[i], font});
        }
        ok = ok && placed.size() == size_t(s.size());
        if (ok) {
            std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
            const size_t at = lead.size();
            for (size_t i = 1; i < placed.size(); ++i)
                ok = ok && placed[i].x > placed[i - 1].x; // one glyph per character, each with a width
            // At the end of a text, the advance only: the line's natural width also counts the ink of a
            // last glyph that reaches beyond its advance, but the cut measures advances.
            const qreal end = c2 ? placed[at + 1].x : line.cursorToX(int(s.size()));
            if (ok && end > placed[at].x) {
                g.index = placed[at].index;
                g.advance = float(end - placed[at].x);
                g.font = placed[at].font;
                // Kept as a float, the advance must still be the same number of 64ths of a pixel.
                if (qreal(g.advance) != end - placed[at].x)
                    g.font = -1;
            }
        }
        return f.pairs.emplace(key, g).first->second;
    }

    // The text put together from its pairs; false when one of them cannot be.
    bool layOutFromPairs(const QString& text, const QFont& font, const QSize& size, Qt::TextElideMode mode)
    {
        const qsizetype n = text.size();
        if (mode != Qt::ElideRight || n < 1)
            return false;
        FontData& f = dataFor(font);
        if (f.ellipsisAdvance < 0)
            return false;
        // The characters before the first letter are shaped with the script of that letter.
        QChar::Script script = QChar::Script_Common;
        for (const QChar c : text) {
            const QChar::Script s = c.script();
            if (s > QChar::Script_Common) {
                script = s;
                break;
            }
        }
        const qreal width = size.width();
        struct Placed {
            Glyph glyph;
            qreal x;
            QChar::Script script;
        };
        static thread_local std::vector<Placed> placed;
        placed.clear();
        qreal x = 0;
        qsizetype lastInk = -1; // the last character that is not a space
        bool overflows = false;
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (!pairable(c))
                return false;
            if (c.script() > QChar::Script_Common)
                script = c.script();
            const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
            if (next && !pairable(QChar(next)))
                return false;
            const Glyph g = pair(f, script, c.unicode(), next);
            if (g.font < 0)
                return false;
            placed.push_back({g, x, script});
            x += g.advance;
            if (!c.isSpace()) {
                lastInk = i;
                // The line's width runs to the end of its last character that is not a space.
                if (x > width) {
                    overflows = true;
                    break;
                }
            }
        }
        if (!overflows && lastInk < n - 1)
            return false; // spaces at the end: measured as the layout does only by the layout
        if (overflows && n == 1)
            return false; // a single character is never cut
        qsizetype shown = qsizetype(placed.size());
        bool ellipsis = false;
        if (overflows) {
            // As Qt cuts: the characters before the first one that reaches the width left for the ellipsis.
            const qreal available = width - f.ellipsisAdvance;
            if (available < 0) {
                fast = Laid();
                return true;
            }
            shown = 0;
            while (shown < qsizetype(placed.size()) - 1 && placed[shown].x + placed[shown].glyph.advance < available)
                ++shown;
            ellipsis = true;
        }
        // The glyphs, split into runs by font; the last kept character is now followed by the ellipsis.
        const qreal top = lineTop(f.lineHeight, size, Qt::AlignLeft | Qt::AlignVCenter);
        const qreal baseline = top + layoutAscent(f);
        fast = Laid();
        // Room for every glyph still to come, so that a run is not reallocated glyph by glyph.
        const qsizetype glyphs = shown + (ellipsis ? 1 : 0);
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(glyphs);
        positions.reserve(glyphs);
        qint8 runFont = -1;
        auto flush = [&] {
            if (indexes.isEmpty())
                return;
            QGlyphRun run;
            run.setRawFont(f.raws[size_t(runFont)]);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            fast.glyphs += int(indexes.size());
            fast.runs.push_back(run);
            indexes = QList<quint32>();
            positions = QList<QPointF>();
            indexes.reserve(glyphs - fast.glyphs);
            positions.reserve(glyphs - fast.glyphs);
        };
        auto add = [&](const Glyph& g, qreal at) {
            if (g.font != runFont)
                flush();
            runFont = g.font;
            indexes.push_back(g.index);
            positions.push_back(QPointF(at, baseline));
        };
        qreal end = 0;
        for (qsizetype i = 0; i < shown; ++i) {
            Glyph g = placed[i].glyph;
            if (ellipsis && i == shown - 1) {
                g = pair(f, placed[i].script, text[i].unicode(), Ellipsis);
                if (g.font < 0)
                    return false;
            }
            add(g, placed[i].x);
            end = placed[i].x + g.advance;
        }
        if (ellipsis) {
            const QChar::Script s = shown > 0 ? placed[shown - 1].script : placed[0].script;
            const Glyph g = pair(f, s, Ellipsis, 0);
            if (g.font < 0)
                return false;
            add(g, end);
        }
        flush();
        return true;
    }

    // The ascent of a line in the font, from the same probe that gave its height.
    qreal layoutAscent(FontData& f)
    {
        if (f.ascent < 0) {
            QTextLayout probe(QStringLiteral("n"), f.font);
            probe.setTextOption(lineOption(Qt::AlignLeft));
            f.ascent = layOutLine(probe, 1000).ascent();
        }
        return f.ascent;
    }
};

CellText::CellText()
    : d(std::make_unique<Impl>())
{
}

CellText::~CellText() = default;

void CellText::clear()
{
    d->fonts.clear();
    d->lastFont = nullptr;
    d->laidByQt.clear();
}

const CellText::Laid& CellText::layOut(const QString& text, const QFont& font, QSize size, Qt::Alignment alignment,
                                       Qt::TextElideMode mode)
{
    const bool plainPlace = (alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft
        && (alignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter;
    if (plainPlace && d->layOutFromPairs(text, font, size, mode))
        return d->fast;
    TextKey key{text, font, size, int(alignment), int(mode)};
    if (const Laid* laid = d->laidByQt.object(key))
        return *laid;
    auto* laid = new Laid(layOutWithQt(text, font, size, alignment, mode));
    const Laid& result = *laid;
    d->laidByQt.insert(key, laid, laid->glyphs + 1);
    return result;
}

CellText::Laid CellText::layOutWithQt(const QString& text, const QFont& font, QSize size, Qt::Alignment alignment,
                                      Qt::TextElideMode mode)
{
    const int width = size.width();
    // Only a head of a long text is laid out when cutting at the right: once a head overflows, what
    // follows it cannot be seen.
    QString head = text;
    const QFontMetrics metrics(font);
    if (mode == Qt::ElideRight) {
        const qsizetype length = qsizetype(width) * 3 / (2 * std::max(metrics.averageCharWidth(), 1)) + 4;
        if (head.size() > length)
            head.truncate(length);
    }
    QTextLayout layout(head, font);
    layout.setTextOption(lineOption(alignment));
    QTextLine line = layOutLine(layout, width);
    if (line.naturalTextWidth() <= width && head.size() < text.size()) {
        head = text; // the head fits: the whole text decides
        layout.setText(head);
        line = layOutLine(layout, width);
    }
    const qreal height = line.height();
    if (line.naturalTextWidth() > width) {
        layout.setText(metrics.elidedText(head, mode, width));
        layOutLine(layout, width);
    }
    return fromLayout(layout, lineTop(height, size, alignment));
}

} // namespace platform

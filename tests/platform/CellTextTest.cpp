/*
 * Checks that CellText lays out a cell's text glyph for glyph as a QTextLayout set up the way an
 * item view's style does it. Each test sends the same text, font and size down two paths:
 * drawnByTheStyle() gives the expected glyphs and CellText::layOut() the actual ones. flat() turns
 * the glyph runs of both into one list ordered by x, so font, glyph index and position are
 * compared, but not how the glyphs were split into runs. One CellText object serves all rounds of
 * a test, so a result that depended on earlier calls would show up too.
 */
#include "platform/ui/CellText.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <gtest/gtest.h>

using platform::CellText;

namespace {

struct Placed {
    QRawFont font;
    quint32 index;
    QPointF at;
    // Compares member by member. QPointF's own operator== is approximate, so a difference in the
    // last digits of a position does not count.
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> flat(const QList<QGlyphRun>& runs)
{
    std::vector<Placed> out;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // The two lists run in parallel: position i belongs to glyph i of the run.
        for (qsizetype i = 0; i < indexes.size(); ++i)
            out.push_back({run.rawFont(), indexes[i], positions[i]});
    }
    // Ordering by x makes the result independent of the order of the runs. The sort is stable, so
    // glyphs at the same x keep the order in which their runs gave them.
    std::stable_sort(out.begin(), out.end(), [](const Placed& a, const Placed& b) { return a.at.x() < b.at.x(); });
    return out;
}

// What an item view's style draws in a text rectangle: the whole text on one line, placed by its line's
// height, cut by the font metrics' elision when it is wider than the rectangle.
std::vector<Placed> drawnByTheStyle(const QString& text, const QFont& font, QSize size)
{
    QTextOption option;
    // With this mode the text does not wrap at the line width, so even a 1 pixel wide cell yields
    // one line whose natural width can be measured.
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight); // the view's direction
    option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    // Used twice: once on the full text to measure it, and once more after setText(), because new
    // text needs a new layout.
    auto layOut = [&] {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(size.width());
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return line;
    };
    const QTextLine line = layOut();
    const QSize bounds = layout.boundingRect().size().toSize();
    const int top = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter, bounds,
                                        QRect(QPoint(0, 0), size))
                        .top();
    if (line.naturalTextWidth() > size.width()) {
        layout.setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, size.width()));
        layOut();
    }
    std::vector<Placed> out = flat(layout.glyphRuns());
    // The layout places its glyphs from its own origin; the vertical offset in the cell has to be
    // added to each.
    for (Placed& p : out)
        p.at.ry() += top;
    return out;
}

QString describe(const std::vector<Placed>& glyphs)
{
    QString s;
    for (const Placed& p : glyphs)
        s += QStringLiteral("%1@%2,%3 ").arg(p.index).arg(p.at.x()).arg(p.at.y());
    return s;
}

QList<QFont> fonts()
{
    QFont bold;
    bold.setBold(true);
    QFont large;
    large.setPointSize(13);
    return {QFont(), bold, large};
}

} // namespace

// Kerning pairs, accents, Cyrillic, Greek and Chinese, signs, cuts at every width, spaces inside and at the end,
// single characters: the same glyphs at the same places as the style draws.
TEST(CellText, RandomTextsAreDrawnAsTheStyleDrawsThem)
{
    const QString alphabet = QStringLiteral("aeinorstAVTWYLPFkvwy.,;:-'\"()/&%0123456789 €ÆØÅæøåéèçñüößĄęłńż"
                                            "абвгдежзийклмнопрстуфхГДТУЖЯ αβγδεζηθλμνξπρσςτφωΑΓΔΩ ↵–—… 设计产品あいカタ、。");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator rng(11);
    CellText cells;
    int compared = 0;
    for (const QFont& font : fonts())
        for (int width : {1, 6, 14, 40, 64, 97, 157, 320})
            for (int i = 0; i < 150; ++i) {
                QString text;
                // 1 to 60 characters, so the text is never empty here.
                const int length = 1 + int(rng.bounded(60));
                for (int k = 0; k < length; ++k)
                    text += alphabet[int(rng.bounded(alphabet.size()))];
                // Heights from 18 to 25, odd and even, so that the halving in the vertical
                // centring is compared with both.
                const QSize size(width, 18 + int(rng.bounded(8)));
                const auto expected = drawnByTheStyle(text, font, size);
                const auto got = flat(cells.layOut(text, font, size, Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideRight).runs);
                // Stops at the first mismatch, since one printed pair of glyph lists says more
                // than thousands of them.
                ASSERT_EQ(got, expected) << qPrintable(text) << " width " << width << " bold " << font.bold()
                                         << "\n got " << qPrintable(describe(got)) << "\n want "
                                         << qPrintable(describe(expected));
                ++compared;
            }
    EXPECT_EQ(compared, 3 * 8 * 150);
}

// Texts the pairs cannot put together go through Qt's layout, and come out the same.
TEST(CellText, OtherScriptsMarksAndLigaturesAsTheStyleDrawsThem)
{
    const QStringList texts{QStringLiteral("设计 text 设计"), QStringLiteral("e\u0301te\u0301 combining"),
                            QStringLiteral("שלום עולם"), QStringLiteral("tab\there"),
                            QStringLiteral("soft\u00ADhyphen and a long tail to cut"), QStringLiteral("ffi fl fi"),
                            QStringLiteral("emoji 😀 text"), QStringLiteral("  "), QStringLiteral("x")};
    CellText cells;
    for (const QFont& font : fonts())
        for (int width : {8, 50, 400})
            for (const QString& text : texts) {
                const QSize size(width, 20);
                const auto expected = drawnByTheStyle(text, font, size);
                const auto got = flat(cells.layOut(text, font, size, Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideRight).runs);
                // Carries on after a mismatch, unlike the random test, so that one run names every
                // text that differs.
                EXPECT_EQ(got, expected) << qPrintable(text) << " width " << width;
            }
}

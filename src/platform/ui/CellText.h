#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

namespace platform {

// Lays out the one-line text of a grid cell as the style's item-view drawing does (the same glyphs at the
// same places, cut at the same character with an ellipsis), but fast enough for a screen of 800 cells.
// Shaping each cell's text anew is what makes a screen slow, so a text of Latin, Greek and Cyrillic
// letters, digits and common signs is put together from the shaping of its pairs of characters, each
// pair shaped once per font (kerning acts between neighbours only). Other texts (other scripts, marks,
// ligatures, characters from a fallback font) are laid out by Qt's text layout, and the latest of those
// are kept.
class CellText {
public:
    struct Laid {
        QList<QGlyphRun> runs; // positions relative to the top left of the text rectangle
        int glyphs = 0;
    };

    CellText();
    ~CellText();
    CellText(const CellText&) = delete;
    CellText& operator=(const CellText&) = delete;

    // The text in a text rectangle of this size, placed as the alignment says and cut as the mode says
    // where it is wider than the rectangle. Left to right, one line.
    const Laid& layOut(const QString& text, const QFont& font, QSize size, Qt::Alignment alignment,
                       Qt::TextElideMode mode);

    // The same through Qt's text layout alone, for every text.
    static Laid layOutWithQt(const QString& text, const QFont& font, QSize size, Qt::Alignment alignment,
                             Qt::TextElideMode mode);

    void clear(); // after a change of fonts or screens

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform

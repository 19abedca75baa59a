/*
 * Cleans the cells of one named column in the ticked rows. apply() picks the cells and
 * changedCell() computes each new text in a fixed order: trim and replace or clear, then fill if
 * empty, then letter case. The text functions hold no state.
 */
#include "tools/FieldChanger.h"

namespace tools {

QString FieldChanger::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    // The end > begin test stops a text made only of blanks from being read past its start; it
    // comes out empty.
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString FieldChanger::asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString FieldChanger::asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString FieldChanger::camelCase(const QString& text)
{
    QString out = asciiLower(text);
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Only a blank starts a word: "new-red SHOES" becomes "New-red Shoes", with the letter
        // after the hyphen left small.
        const bool wordStart = i == 0 || out.at(i - 1) == u' ';
        if (wordStart && out.at(i) >= u'a' && out.at(i) <= u'z')
            out[i] = QChar(out.at(i).unicode() - 32);
    }
    return out;
}

QString FieldChanger::replacedIgnoringCase(const QString& text, const QString& from, const QString& to)
{
    // QString::replace with an empty pattern would insert `to` between every two characters.
    if (from.isEmpty())
        return text;
    QString out = text;
    return out.replace(from, to, Qt::CaseInsensitive);
}

QString FieldChanger::changedCell(const QString& cell, const Change& change)
{
    QString text = change.clear ? QString() : replacedIgnoringCase(trimmed(cell), change.from, change.to);
    // The test sees the trimmed text, so a cell holding only blanks is filled too. With clear set
    // as well, every visited cell becomes `to`.
    if (change.onlyEmpty && text.isEmpty())
        text = change.to;
    // The letter case also applies to text that came from `to`: filling with "red" under Upper
    // writes "RED".
    switch (change.letterCase) {
    case LetterCase::Upper:
        return asciiUpper(text);
    case LetterCase::Lower:
        return asciiLower(text);
    case LetterCase::Camel:
        return camelCase(text);
    case LetterCase::Unchanged:
        break;
    }
    return text;
}

int FieldChanger::apply(platform::StringGrid& grid, const Change& change)
{
    const QList<int> columns = grid.columnsNamed(change.column);
    if (columns.isEmpty())
        return 0;
    int visited = 0;
    const int rows = grid.rowCount();
    // Row 0 holds the headers. Cells count as visited even if their text stays the same: 3 ticked
    // rows and 2 columns of that name give 6.
    for (int row = 1; row < rows; ++row) {
        if (!grid.ticked(row))
            continue;
        for (int column : columns) {
            grid.setCell(column, row, changedCell(grid.cell(column, row), change));
            ++visited;
        }
    }
    return visited;
}

} // namespace tools

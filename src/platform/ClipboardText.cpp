/*
 * Converts between clipboard text and rows of cells. The parser walks the text cell by cell: a
 * cell that opens with a quote is tried as a quoted one first and read as plain text if that
 * fails. The formatter quotes only cells that plain text could not carry.
 */
#include "platform/ClipboardText.h"

namespace platform {

namespace {

// Everything becomes LF first; expanding directly would turn CR LF into CR CR LF.
QString toCellBreaks(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

// The end of the text closes a cell just as a tab or a break does.
bool endsField(const QString& text, qsizetype i)
{
    return i >= text.size() || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n')
        || text[i] == QLatin1Char('\r');
}

// A quoted cell at text[i]: returns the position after its closing quote and the cell, or -1 when the
// quotes do not enclose a whole cell (then the quote is plain text, as spreadsheets read it).
qsizetype quotedCell(const QString& text, qsizetype i, QString& cell)
{
    QString out;
    for (qsizetype k = i + 1; k < text.size(); ++k) {
        if (text[k] != QLatin1Char('"')) {
            out.append(text[k]);
            continue;
        }
        // A doubled quote stands for one: "a""b" reads as a"b.
        if (k + 1 < text.size() && text[k + 1] == QLatin1Char('"')) {
            out.append(QLatin1Char('"'));
            ++k;
            continue;
        }
        // Text after the closing quote, as in "a"b, makes the whole cell plain.
        if (!endsField(text, k + 1))
            return -1;
        cell = toCellBreaks(out);
        return k + 1;
    }
    return -1;
}

} // namespace

QList<QStringList> parseClipboardBlock(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each pass takes a cell and its separator, so a blank line yields a row with one empty cell.
    while (i < n) {
        QString cell;
        qsizetype next = -1;
        if (text[i] == QLatin1Char('"'))
            next = quotedCell(text, i, cell);
        if (next < 0) {
            next = i;
            while (!endsField(text, next))
                ++next;
            cell = text.mid(i, next - i);
        }
        row.append(cell);
        i = next;
        if (i >= n)
            break;
        if (text[i] == QLatin1Char('\t')) {
            ++i;
            // A tab at the very end still announces one more, empty cell.
            if (i >= n)
                row.append(QString());
            continue;
        }
        // A line break ends the row.
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        rows.append(row);
        row.clear();
    }
    // Only a last line without a break is still pending here.
    if (!row.isEmpty())
        rows.append(row);
    return rows;
}

QString formatClipboardBlock(const QList<QStringList>& block)
{
    QString out;
    for (const QStringList& row : block) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out.append(QLatin1Char('\t'));
            QString cell = row[c];
            cell.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            cell.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n'))
                || cell.startsWith(QLatin1Char('"'))) {
                // Inner quotes are doubled before the enclosing pair is added: "x becomes """x".
                cell.replace(QLatin1String("\""), QLatin1String("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            out.append(cell);
        }
        out.append(QLatin1Char('\n'));
    }
    return out;
}

} // namespace platform

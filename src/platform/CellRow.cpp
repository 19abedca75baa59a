/*
 * Keeps a row's cells in one UTF-8 buffer with the end offset of each cell beside it; a cell
 * starts where the one before it ends. Cells "ab", "" and "c" are held as "abc" with ends 2, 2, 3.
 * Every change has to keep buffer and offsets in step.
 */
#include "platform/CellRow.h"

#include <QStringDecoder>

namespace platform {

QString textFromUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    // ConvertInitialBom makes the decoder keep the mark as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(utf8);
}

CellRow::CellRow(const QStringList& cells)
{
    for (const QString& c : cells)
        append(c.toUtf8());
}

// The view points into m_text, so it is valid only until the row changes.
QByteArrayView CellRow::utf8(int column) const
{
    if (column < 0 || column >= size())
        return {};
    const qsizetype b = begin(column);
    return QByteArrayView(m_text.constData() + b, m_ends[column] - b);
}

void CellRow::setCellUtf8(int column, QByteArrayView utf8)
{
    if (column < 0)
        return;
    if (column >= size()) {
        // A missing cell already reads as empty, so the row stays short.
        if (utf8.isEmpty())
            return;
        resize(column + 1);
    }
    const qsizetype b = begin(column);
    const qsizetype oldLen = m_ends[column] - b;
    const qsizetype delta = utf8.size() - oldLen;
    m_text.replace(b, oldLen, utf8.data(), utf8.size());
    // This cell and those after it shift by delta: "ab" to "xyz" turns ends 2, 2, 3 into 3, 3, 4.
    for (std::size_t i = column; i < m_ends.size(); ++i)
        m_ends[i] = static_cast<std::uint32_t>(m_ends[i] + delta);
}

void CellRow::append(QByteArrayView utf8)
{
    m_text.append(utf8.data(), utf8.size());
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

void CellRow::resize(int columns)
{
    if (columns < 0)
        columns = 0;
    if (columns < size()) {
        m_text.truncate(begin(columns));
        m_ends.resize(columns);
    } else {
        // New cells are empty: each ends where the text ends.
        m_ends.resize(columns, static_cast<std::uint32_t>(m_text.size()));
    }
}

void CellRow::clear()
{
    m_text.clear();
    m_ends.clear();
}

void CellRow::reserve(qsizetype bytes, int columns)
{
    m_text.reserve(bytes);
    m_ends.reserve(columns);
}

// A negative count means every cell; one above size() pads with empty strings.
QStringList CellRow::toStringList(int columns) const
{
    if (columns < 0)
        columns = size();
    QStringList out;
    out.reserve(columns);
    for (int c = 0; c < columns; ++c)
        out.append(cell(c));
    return out;
}

bool operator==(const CellRow& a, const CellRow& b)
{
    // Trailing empty cells do not make two rows different.
    const int n = std::max(a.size(), b.size());
    for (int c = 0; c < n; ++c)
        if (a.utf8(c) != b.utf8(c))
            return false;
    return true;
}

} // namespace platform

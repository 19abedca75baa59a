#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform {

// UTF-8 to QString that keeps a leading U+FEFF: QString::fromUtf8 drops it as a byte-order mark, but
// inside a cell or after a file's own mark it is text.
QString textFromUtf8(QByteArrayView utf8);

// One table row held compactly: the UTF-8 text of its cells back to back and where each cell ends.
// A product table of 100,000 rows by 48 columns would need millions of QStrings otherwise; this keeps
// it near the size of its file. Cells past size() read as empty.
class CellRow
{
public:
    CellRow() = default;
    explicit CellRow(const QStringList& cells);

    int size() const { return static_cast<int>(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }

    QByteArrayView utf8(int column) const;
    QString cell(int column) const { return textFromUtf8(utf8(column)); }
    void setCell(int column, const QString& text) { setCellUtf8(column, text.toUtf8()); }
    void setCellUtf8(int column, QByteArrayView utf8);

    // Adds a cell after the last one (the readers build rows this way).
    void append(QByteArrayView utf8);
    // Builds the next cell from pieces without a copy in between: appendPiece as often as needed, then
    // endCell. Nothing else may touch the row while a cell is open.
    void appendPiece(QByteArrayView utf8) { m_text.append(utf8.data(), utf8.size()); }
    void endCell() { m_ends.push_back(static_cast<std::uint32_t>(m_text.size())); }
    void resize(int columns);
    void clear();
    void reserve(qsizetype bytes, int columns);

    QStringList toStringList(int columns = -1) const;
    qsizetype byteSize() const { return m_text.size(); }

    friend bool operator==(const CellRow& a, const CellRow& b);

private:
    qsizetype begin(int column) const { return column == 0 ? 0 : m_ends[column - 1]; }

    QByteArray m_text;
    std::vector<std::uint32_t> m_ends;
};

} // namespace platform

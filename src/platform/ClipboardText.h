#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The block text spreadsheets put on the clipboard: rows end in a line break, cells are separated by
// tabs, and a cell holding a tab, a line break or starting with a quote is enclosed in quotes with its
// quotes doubled. Line breaks inside cells travel as LF; our cells hold CR LF, as the table files do.

// Parses a clipboard text into rows of cells. A final line break does not start another row. Line
// breaks inside cells come back as CR LF.
QList<QStringList> parseClipboardBlock(const QString& text);

// The clipboard text of a block of cells (the reverse of parseClipboardBlock).
QString formatClipboardBlock(const QList<QStringList>& block);

} // namespace platform

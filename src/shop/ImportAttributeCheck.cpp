#include "shop/ImportAttributeCheck.h"

#include "platform/Cp1252.h"
#include "platform/TableFile.h"
#include "shop/ProductImport.h"
#include "shop/ShopLists.h"
#include "table/ProductColumn.h"

#include <QFile>
#include <QSaveFile>

namespace shop {

namespace {

// Blanks and control characters (codes up to 32) off both ends.
QString trimLow(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString refusal(const QString& value, const QString& attributeId, const ItemAnswer& answer)
{
    QString reason = answer.reason;
    if (answer.outcome == ItemOutcome::AlreadyThere)
        reason = QStringLiteral("The shop holds this term already, but the term file does not.");
    else if (reason.isEmpty())
        reason = answer.status ? QStringLiteral("HTTP %1").arg(answer.status) : QStringLiteral("No answer.");
    return QStringLiteral("The term \"%1\" of attribute %2 was not created. %3").arg(value, attributeId, reason);
}

} // namespace

QString ImportAttributeCheck::attributeIdByHeader(const platform::StringGrid& attributeTable, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("0");
    const QString wanted = upperAscii(name);
    for (int row = 0; row < attributeTable.rowCount(); ++row) {
        const QString attribute = attributeTable.cell(0, row);
        if (!attribute.isEmpty() && upperAscii(attribute) == wanted)
            return attributeTable.cell(1, row);
    }
    return QStringLiteral("0");
}

ImportAttributeCheck::Terms ImportAttributeCheck::readTerms(const QString& attributeId)
{
    Terms terms;
    const auto path = ShopLists::termsFile(attributeId);
    if (!path)
        return terms;
    // Term names hold "-", ";" and the like; the files are written with ",", so they are read with it.
    const auto load = platform::loadCsv(*path, ',');
    if (!load)
        return terms;
    for (const platform::CellRow& row : load->rows) {
        const QString name = trimLow(row.cell(0));
        if (!terms.contains(name))
            terms.insert(name, row.cell(1));
    }
    return terms;
}

QString ImportAttributeCheck::termIdByName(const QString& attributeId, const QString& value)
{
    return readTerms(attributeId).value(trimLow(value));
}

platform::Result<void> ImportAttributeCheck::appendTermCache(const QString& attributeId, const QString& name,
                                                             const QString& termId)
{
    if (attributeId.isEmpty())
        return platform::Error{QStringLiteral("No ID Found...")};
    if (name.isEmpty())
        return platform::Error{QStringLiteral("No NAME Found...")};
    const auto path = ShopLists::termsFile(attributeId);
    if (!path)
        return path.error();
    const QString file = platform::nativeFilePath(*path);

    QByteArray bytes;
    if (QFile old(file); old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return platform::Error{platform::cannotOpenMessage(file, old.errorString())};
        bytes = old.readAll();
    }
    const QByteArray line = platform::csvField(name.toUtf8()) + ',' + termId.toUtf8() + "\r\n";
    QByteArray out;
    const platform::SniffedEncoding encoding = platform::sniffEncoding(bytes);
    if (bytes.isEmpty()) {
        out = "\xEF\xBB\xBF" + line;
    } else {
        out = bytes;
        if (!out.endsWith('\n'))
            out += "\r\n";
        if (encoding.encoding == platform::TextEncoding::EightBit) {
            if (auto eightBit = platform::cp1252::fromString(QString::fromUtf8(line))) {
                out += *eightBit;
            } else {
                // A name the code page cannot hold: the whole file becomes UTF-8 with mark, which the
                // reader takes as well, rather than losing the name's letters.
                out = "\xEF\xBB\xBF" + platform::cp1252::toUtf8(out) + line;
            }
        } else if (encoding.encoding == platform::TextEncoding::Utf16LE
                   || encoding.encoding == platform::TextEncoding::Utf16BE) {
            const QString text = QString::fromUtf8(line);
            for (QChar c : text) {
                const char lo = char(c.unicode() & 0xFF);
                const char hi = char(c.unicode() >> 8);
                const bool little = encoding.encoding == platform::TextEncoding::Utf16LE;
                out.append(little ? lo : hi);
                out.append(little ? hi : lo);
            }
        } else {
            out += line;
        }
    }
    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly) || save.write(out) != out.size() || !save.commit())
        return platform::Error{platform::cannotCreateMessage(file, save.errorString())};
    return platform::success();
}

void ImportAttributeCheck::resetColours(platform::StringGrid& grid)
{
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.colCount(); ++column) {
            if (grid.cellColour(column, row).isValid())
                grid.setCellColour(column, row, QColor());
        }
    }
}

AttributeCheckOutcome ImportAttributeCheck::run(ProductImport& import, const platform::StringGrid& attributeTable,
                                                const CreateTerm& createTerm)
{
    namespace col = table::ProductColumn;
    AttributeCheckOutcome outcome;
    platform::StringGrid& grid = import.grid();
    resetColours(grid);
    const QStringList excluded = import.excludeList();

    // Per column: its attribute id as the table holds it ("0": none), worked out once per run.
    QList<QString> idOfColumn;
    for (int column = 0; column < grid.colCount(); ++column)
        idOfColumn << (column < col::FirstAttribute ? QStringLiteral("0")
                                                    : attributeIdByHeader(attributeTable, grid.cell(column, 0)));
    // The term files as read at their first use; terms created in this run are added, as they are to the
    // files, so the answers are those of reading the file afresh for every cell.
    QHash<QString, Terms> terms;
    QSet<QString> listedValues;
    QSet<QPair<QString, QString>> listedPairs;

    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.ticked(row))
            continue;
        for (int column = col::FirstAttribute; column < grid.colCount(); ++column) {
            const QString& idText = idOfColumn[column];
            if (idText == QLatin1String("0"))
                continue;
            const QString value = grid.cell(column, row);
            if (value.isEmpty())
                continue;
            const auto id = ShopLists::attributeIdFromText(idText);
            if (!id) {
                outcome.failure = id.error();
                return outcome;
            }
            auto cached = terms.find(*id);
            if (cached == terms.end())
                cached = terms.insert(*id, readTerms(*id));
            if (cached->contains(trimLow(value)))
                continue;
            const QString name = grid.cell(column, 0);
            if (excluded.contains(name))
                continue;
            if (listedPairs.contains({*id, value}))
                continue;

            listedPairs.insert({*id, value});
            if (!listedValues.contains(value)) {
                listedValues.insert(value);
                outcome.values << value;
            }
            outcome.found << *id + QStringLiteral(" : ") + name + QStringLiteral(" : ") + value;
            grid.setCellColour(column, row, NewValueColour);
            if (!createTerm)
                continue;

            const ItemAnswer answer = createTerm(value, *id);
            if (answer.outcome != ItemOutcome::Created || answer.id.isEmpty()) {
                ItemAnswer shown = answer;
                if (answer.outcome == ItemOutcome::Created)
                    shown.reason = QStringLiteral("The shop's answer holds no id of the new term.");
                outcome.failure = platform::Error{refusal(value, *id, shown)};
                return outcome;
            }
            if (auto appended = appendTermCache(*id, value, answer.id); !appended) {
                outcome.failure = appended.error();
                return outcome;
            }
            cached->insert(trimLow(value), answer.id);
            ++outcome.created;
        }
    }
    return outcome;
}

} // namespace shop

/*
 * Runs the external crawler program for one country and EAN and picks a price out of the text it
 * prints. The crawl waits for the program to end, decodes its bytes, and passes the text through
 * the field splitter to the price rule. Grid lookups beside it find the EAN that belongs to a SKU.
 * Apart from the time-out setting nothing is kept between calls.
 */
#include "feeds/Crawler.h"

#include "platform/ProgramFolder.h"
#include "platform/ProgramRun.h"
#include "platform/TableFile.h"
#include "platform/TextSearch.h"
#include "table/ProductColumn.h"

#include <QFileInfo>

namespace feeds {

namespace {

// Code 0 lies outside the range and therefore stays part of a field, as does a non-breaking space
// (160).
bool separates(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Only the 26 ASCII letters change. QString::toUpper would also alter others, such as turning ß
// into SS.
QString upperAToZ(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

} // namespace

// Example: DE;"a;b" 9,99 gives the three fields DE, a;b and 9,99, the blank separating the last
// two. Every round consumes at least one character, even for an empty field, so the loop ends;
// A;;B gives A, an empty field and B.
QStringList splitCrawlerFields(const QString& output)
{
    QStringList fields;
    const qsizetype n = output.size();
    qsizetype pos = 0;
    auto skipSeparating = [&] {
        while (pos < n && separates(output[pos]))
            ++pos;
    };
    for (;;) {
        skipSeparating();
        if (pos >= n)
            break;
        QString field;
        if (output[pos] == QLatin1Char('"')) {
            ++pos;
            // Without a closing quote the field runs to the end of the text.
            while (pos < n) {
                if (output[pos] == QLatin1Char('"')) {
                    if (pos + 1 < n && output[pos + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += output[pos++];
            }
        } else {
            const qsizetype start = pos;
            while (pos < n && output[pos] != QLatin1Char(';') && !separates(output[pos]))
                ++pos;
            field = output.mid(start, pos - start);
        }
        fields << field;
        skipSeparating();
        if (pos < n && output[pos] == QLatin1Char(';')) {
            if (pos == n - 1)
                fields << QString();
            ++pos;
        }
    }
    return fields;
}

// Example: "DE;4001;9,99" with a line end gives 9,99. "DE;4001;" has an empty third field, which
// still counts as an answer with an empty price.
std::optional<QString> crawledPrice(const QString& output)
{
    if (platform::CountOccurrences(QStringLiteral(";"), output) < 2)
        return std::nullopt;
    const QStringList fields = splitCrawlerFields(output);
    // Two ";" inside quotes, or a ";" followed by a line end, leave no third field: no answer either.
    if (fields.size() < 3)
        return std::nullopt;
    return fields[2];
}

int findEanColumn(const platform::StringGrid& products)
{
    int found = -1;
    // Row 0 holds the column names. The loop runs on after a hit, which is what makes the last
    // match win.
    for (int column = 0; column < products.colCount(); ++column)
        if (upperAToZ(products.cell(column, 0)) == QLatin1String("EAN"))
            found = column;
    return found;
}

QString lookupEanBySku(const platform::StringGrid& products, const QString& sku)
{
    const int eanColumn = findEanColumn(products);
    if (eanColumn < 0)
        return QString();
    QString ean;
    for (int row = 1; row < products.rowCount(); ++row)
        if (products.cell(table::ProductColumn::Sku, row) == sku)
            ean = products.cell(eanColumn, row);
    return ean;
}

QString Crawler::folder()
{
    return platform::ProgramFolder::file(QStringLiteral("crawlers"));
}

QString Crawler::programPath()
{
    const QString plain = folder() + QStringLiteral("/crawler");
    const QString exe = plain + QStringLiteral(".exe");
    // The .exe is chosen only when the plain name is missing. With neither present the plain path
    // is returned.
    if (!QFileInfo::exists(plain) && QFileInfo::exists(exe))
        return exe;
    return plain;
}

// Blocks the calling thread until the program ends or is stopped. A new answer already has the
// kind Failed, so the early return only has to add the reason.
CrawlAnswer Crawler::crawl(const QString& country, const QString& ean, const std::function<bool()>& cancelled) const
{
    platform::ProgramLimits limits;
    limits.timeoutMs = m_timeoutMs;
    limits.cancelled = cancelled;
    const platform::ProgramOutcome run = platform::runProgram(programPath(), {country, ean}, folder(), limits);
    CrawlAnswer answer;
    if (!run.finished()) {
        answer.reason = run.reason;
        return answer;
    }
    const QString text = platform::decodeText(run.output, platform::sniffEncoding(run.output));
    if (std::optional<QString> price = crawledPrice(text)) {
        answer.kind = CrawlAnswer::Kind::Price;
        answer.price = *price;
    } else {
        answer.kind = CrawlAnswer::Kind::NoResult;
    }
    return answer;
}

} // namespace feeds

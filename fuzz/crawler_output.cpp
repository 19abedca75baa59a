// What the user's crawler program prints, on any bytes: decoded as a crawl decodes it, split into fields, the
// competitor price taken from it and put into the crawler panel. Fields written back in the crawler's own
// syntax (each quoted, "" for a quote, ";" between) must split into the same fields.
#include "feeds/Crawler.h"
#include "platform/TableFile.h"

#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "crawler output: %s\n%s\n", what, text.toUtf8().toPercentEncoding(" ;\"").constData());
    std::abort();
}

QString quoted(const QStringList& fields)
{
    QStringList out;
    for (QString field : fields)
        out << QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    return out.join(QLatin1Char(';'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString output = platform::decodeText(bytes, platform::sniffEncoding(bytes));
    const QStringList fields = feeds::splitCrawlerFields(output);
    const std::optional<QString> price = feeds::crawledPrice(output);
    if (price && (fields.size() < 3 || *price != fields[2]))
        fail("the price is not the third field", output);

    const QString written = quoted(fields);
    if (feeds::splitCrawlerFields(written) != fields)
        fail("fields written back split otherwise", written);
    return 0;
}

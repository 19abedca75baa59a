/*
 * Writes an order as XML in two steps: lines builds the text line by line, and bytes encodes it.
 * Order and settings values pass through text, and the shop address through commentText; both
 * start with cleaned, so forbidden characters and mixed line breaks are dealt with in one place.
 * Layout, indents and trailing spaces are spelled out by hand, without an XML writer. Opening and
 * closing tags must therefore be kept in balance when a block changes.
 */
#include "orders/OrderXml.h"

namespace orders {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The character ranges of XML 1.0: of the control characters below 0x20 only tab, line feed and
// carriage return pass, and 0xFFFE and 0xFFFF do not.
bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Drops what XML forbids (lone surrogates included) and turns every line break into CR LF.
QString cleaned(const QString& value)
{
    QString out;
    out.reserve(value.size());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = value.at(i);
        // A character beyond 0xFFFF, such as an emoji, takes two UTF-16 units. The pair is copied
        // whole, because the test below drops a half that stands alone.
        if (ch.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
            out.append(ch);
            out.append(value.at(++i));
            continue;
        }
        if (ch.isSurrogate())
            continue;
        if (ch == u'\r') {
            // Skips the line feed of a CR LF pair, so it stays one break; "\r\r\n" becomes two.
            if (i + 1 < n && value.at(i + 1) == u'\n')
                ++i;
            out.append(CrLf);
            continue;
        }
        if (ch == u'\n') {
            out.append(CrLf);
            continue;
        }
        if (allowedInXml(ch.unicode()))
            out.append(ch);
    }
    return out;
}

// Everything but ASCII letters, digits, ".", "-" and "_" becomes "_", path separators included:
// "12/34 B" gives "12_34_B".
QString portable(const QString& part)
{
    QString out = part;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        if (!keep)
            ch = u'_';
    }
    return out;
}

} // namespace

QString OrderXml::text(const QString& value)
{
    QString out = cleaned(value);
    // The ampersand goes first; done later, it would turn "&lt;" into "&amp;lt;". Quotes stay as
    // they are, since the result is used as element content, not in attributes.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString OrderXml::commentText(const QString& value)
{
    QString out = cleaned(value);
    // XML forbids "--" inside a comment. One pass is not enough: "---" first becomes "- --" and
    // only then "- - -".
    while (out.contains(QLatin1String("--")))
        out.replace(QLatin1String("--"), QLatin1String("- -"));
    return out;
}

// Number "1001" with code "RPL 5" gives "WOO_order_1001_RPL_5.xml". An empty code still leaves its
// underscore before the extension.
QString OrderXml::fileName(const QString& number, const QString& rplDelCode)
{
    return QStringLiteral("WOO_order_") + portable(number) + u'_' + portable(rplDelCode) + QStringLiteral(".xml");
}

QStringList OrderXml::lines(const OrderDocument& order, const OrderSettingsValues& s, const QString& shopUrl)
{
    const CustomerValues& c = order.customer;
    // An empty value still writes the opening and closing tag, so the element is present without
    // content.
    auto element = [](int indent, const char* tag, const QString& value) {
        const QString name = QString::fromLatin1(tag);
        return QString(indent, u' ') + u'<' + name + u'>' + text(value) + QStringLiteral("</") + name + u'>';
    };
    QStringList out;
    // "+" binds tighter than "<<", so a joined text is one list entry and becomes one line of the
    // file.
    out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
        << QStringLiteral("<!--corvalent 1.2 Accountview XML -->")
        << QStringLiteral("<!--Shop : ") + commentText(shopUrl) + QStringLiteral(" WOOCOMMERCE -->")
        << QStringLiteral("<AVXML>") << QStringLiteral("   <SIGNONMSGSRQ>") << QStringLiteral("     <SONRQ> ")
        << QStringLiteral("       <USERPASS></USERPASS>") << element(7, "ADMIN", s.adminCode)
        << element(7, "APPID", s.appId) + u' ' << QStringLiteral("     </SONRQ>")
        << QStringLiteral("   </SIGNONMSGSRQ>");
    // The order block.
    out << QStringLiteral("   <EBUSMSGSRQ>") << QStringLiteral("     <EBUSTRNRQ>")
        << QStringLiteral("       <ROWMODRQ>") << element(9, "RECID", c.debtorCode)
        << element(9, "SUB_NR", c.debtorCode) << element(9, "SRC_CODE", c.debtorCode)
        << QStringLiteral("       </ROWMODRQ>") << element(7, "TRNUID", order.number)
        << QStringLiteral("     </EBUSTRNRQ>") << QStringLiteral("   </EBUSMSGSRQ>")
        << QStringLiteral("     <EBUSMSGSRQ>") << QStringLiteral("       <EBUSTRNRQ>")
        << QStringLiteral("         <ROWADDRQ>") << element(11, "RPL_DEL", c.debtorCode)
        << element(11, "WEB_NR", order.number) << element(11, "ACCT_NAME", c.name) << element(11, "ADDRESS1", c.address)
        << element(11, "CITY", c.city) << element(11, "COUNTRY", c.country) << element(11, "CNT_CODE", c.countryCode)
        << element(11, "POST_CODE", c.postcode) << element(11, "SMAIL_BUS", c.email)
        << element(11, "DPD_SENDER", s.mandCode) << element(11, "SHIP_MTH", s.dpdSender)
        << element(11, "DISC_CODE", s.discCode) << element(11, "SEL_CODE", s.selCode) << QStringLiteral(" ");
    // Prefix "WEB", source "checkout" and number "1001" give "WEB checkout:1001". Without a source
    // all three comments are left out, the customer's note and the third comment too.
    if (order.createdVia) {
        out << element(11, "COMMENT1", s.orderPrefix + u' ' + *order.createdVia + u':' + order.number)
            << element(11, "COMMENT2", order.customerNote) << element(11, "COMMENT3", c.thirdComment)
            << QStringLiteral(" ");
    }
    for (const OrderLine& line : order.lines) {
        out << QStringLiteral("           <SO_LINE>") << element(13, "ART_CODE", line.articleCode)
            << element(13, "ORD_QTY", line.quantity);
        // Leaves the price element out entirely instead of writing it empty.
        if (!s.noPrices)
            out << element(13, "ART_PX", line.price);
        out << QStringLiteral("           </SO_LINE>") << QStringLiteral(" ");
    }
    out << QStringLiteral("         </ROWADDRQ>") << QStringLiteral("      </EBUSTRNRQ>")
        << QStringLiteral("   </EBUSMSGSRQ>") << QStringLiteral("</AVXML>");
    return out;
}

QByteArray OrderXml::bytes(const QStringList& lines)
{
    // The last line ends in CR LF as well. UTF-8 matches the encoding named in the first line, and
    // no byte order mark is written. An entry may already hold line breaks of its own, from a
    // customer note for example.
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace orders

/*
 * Signs a request by adding OAuth parameters to the query of its URL. signedUrl builds the
 * parameter list and passes it with the URL through baseString, which normalises both into one
 * text, then through signature, which hashes that text with the secret. The functions share no
 * state: time and nonce come in through the Stamp, so equal arguments give the same URL.
 */
#include "shop/OAuth.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>

namespace shop::oauth {

namespace {

struct UrlParts {
    QString base; // scheme://host[:port]/path, normalised for signing
    QString query; // without "?"
};

UrlParts split(const QString& url)
{
    UrlParts parts;
    QString rest = url;
    if (const qsizetype hash = rest.indexOf('#'); hash >= 0)
        rest.truncate(hash);
    QString scheme;
    if (const qsizetype sep = rest.indexOf(QStringLiteral("://")); sep >= 0) {
        scheme = rest.left(sep).toLower();
        rest = rest.mid(sep + 3);
    }
    // The authority ends at the first "/" or "?", whichever comes earlier, or at the end of the
    // text when there is neither.
    qsizetype end = rest.size();
    for (const QChar stop : {QChar('/'), QChar('?')}) {
        if (const qsizetype at = rest.indexOf(stop); at >= 0 && at < end)
            end = at;
    }
    QString authority = rest.left(end);
    rest = rest.mid(end);
    if (const qsizetype at = authority.lastIndexOf('@'); at >= 0)
        authority = authority.mid(at + 1);
    authority = authority.toLower();
    // Drop the port when it is the scheme's default; mind "[::1]:8080".
    const qsizetype colon = authority.lastIndexOf(':');
    // In "[::1]" the last colon stands before the bracket and belongs to the address. With neither
    // colon nor bracket both searches give -1, and nothing is cut.
    if (colon > authority.lastIndexOf(']')) {
        const QString port = authority.mid(colon + 1);
        if ((scheme == QLatin1String("http") && port == QLatin1String("80"))
            || (scheme == QLatin1String("https") && port == QLatin1String("443")) || port.isEmpty())
            authority.truncate(colon);
    }
    QString path = rest;
    if (const qsizetype q = rest.indexOf('?'); q >= 0) {
        path = rest.left(q);
        parts.query = rest.mid(q + 1);
    }
    // Only the signed text gets this "/"; signedUrl extends the URL as it was passed in.
    if (path.isEmpty())
        path = QStringLiteral("/");
    parts.base = scheme + QStringLiteral("://") + authority + path;
    return parts;
}

QString decode(QString text)
{
    // Must come before percent-decoding, or a "%2B" would turn into a space too: "a+b%2Bc" becomes
    // "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

} // namespace

Stamp freshStamp()
{
    Stamp stamp;
    stamp.timestamp = QDateTime::currentSecsSinceEpoch();
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Zero-padded to eight hex digits a word, so the nonce always has 32 characters.
    for (const quint32 w : words)
        stamp.nonce += QStringLiteral("%1").arg(w, 8, 16, QChar('0'));
    return stamp;
}

QString encode(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString baseString(const QString& method, const QString& url, const Parameters& extra)
{
    const UrlParts parts = split(url);
    QList<QPair<QString, QString>> encoded;
    for (const QString& pair : parts.query.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        const QString name = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        // Decoding first gives one spelling however the URL was written: "+" and "%20" both end as
        // "%20".
        encoded.append({encode(decode(name)), encode(decode(value))});
    }
    for (const auto& [name, value] : extra)
        encoded.append({encode(name), encode(value)});
    // Encoded text is ASCII, so comparing it as text is the byte order the standard asks for.
    std::sort(encoded.begin(), encoded.end());
    QStringList joined;
    for (const auto& [name, value] : encoded)
        joined.append(name + '=' + value);
    // The values are encoded a second time here, so a space, already "%20", appears as "%2520".
    return method.toUpper() + '&' + encode(parts.base) + '&' + encode(joined.join('&'));
}

QString signature(const QString& baseString, const QString& consumerSecret, const QString& tokenSecret,
                  SigningKey keying)
{
    // With an empty token secret the standard key still ends in "&": "abc" gives "abc&".
    const QByteArray key = keying == SigningKey::BareSecret
        ? consumerSecret.toUtf8()
        : (encode(consumerSecret) + '&' + encode(tokenSecret)).toLatin1();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(baseString.toLatin1(), key, QCryptographicHash::Sha1).toBase64());
}

QString signedUrl(const QString& method, const QString& url, const QString& consumerKey, const QString& consumerSecret,
                  const Stamp& stamp, SigningKey key)
{
    const Parameters params{
        {QStringLiteral("oauth_consumer_key"), consumerKey},
        {QStringLiteral("oauth_nonce"), stamp.nonce},
        {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
        {QStringLiteral("oauth_timestamp"), QString::number(stamp.timestamp)},
    };
    // Signs the URL before anything is added; the same params are appended below, so what is sent
    // matches what was signed.
    const QString sig = signature(baseString(method, url, params), consumerSecret, {}, key);
    QString out = url;
    out += url.contains('?') ? '&' : '?';
    for (const auto& [name, value] : params)
        out += name + '=' + encode(value) + '&';
    // Base64 can hold "+", "/" and "=", so the signature is encoded as well.
    return out + QStringLiteral("oauth_signature=") + encode(sig);
}

} // namespace shop::oauth

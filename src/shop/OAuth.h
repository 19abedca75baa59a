#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace shop {

// OAuth 1.0a one-legged signing (RFC 5849, HMAC-SHA1, no token), the way a WooCommerce shop authenticates
// calls over plain HTTP: the secret only keys the signature and never travels.
namespace oauth {

using Parameters = QList<QPair<QString, QString>>; // decoded names and values

struct Stamp {
    qint64 timestamp = 0; // seconds since 1970
    QString nonce;
};

// A fresh timestamp and a random nonce for one request.
Stamp freshStamp();

// RFC 3986 percent-encoding as OAuth wants it: everything but ALPHA, DIGIT and "-._~", upper-case hex.
QString encode(const QString& text);

// The signature base string of a request: the method, the URL without query (scheme and host in lower
// case, the port only when not the scheme's default, the path as sent) and every query parameter of the
// URL plus extra, decoded, encoded again and sorted.
QString baseString(const QString& method, const QString& url, const Parameters& extra);

// How the signature is keyed: the standard's encoded secrets joined by "&", or the bare consumer secret
// (what WooCommerce's legacy v1 and v2 routes verify).
enum class SigningKey { SecretAndToken, BareSecret };

// Base64 of HMAC-SHA1 over the base string, keyed with the encoded secrets joined by "&".
QString signature(const QString& baseString, const QString& consumerSecret, const QString& tokenSecret = {},
                  SigningKey key = SigningKey::SecretAndToken);

// The URL with oauth_consumer_key, oauth_nonce, oauth_signature_method, oauth_timestamp and oauth_signature
// added to its query.
QString signedUrl(const QString& method, const QString& url, const QString& consumerKey, const QString& consumerSecret,
                  const Stamp& stamp, SigningKey key = SigningKey::SecretAndToken);

} // namespace oauth
} // namespace shop

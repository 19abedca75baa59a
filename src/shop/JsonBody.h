#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace shop {

class JsonArray;

// A request body for the shop: an ordered list of members, each value a JSON string, an object or an array.
// Unlike QJsonObject it keeps the members in the order they were added and keeps a key added twice, which
// some requests need. The text is compact and pure ASCII: every character below U+0020 or above U+007F
// is written as a \u escape (a character beyond U+FFFF as its two surrogate escapes).
class JsonObject {
public:
    JsonObject& add(const QString& key, const QString& value);
    JsonObject& add(const QString& key, const char* value) { return add(key, QString::fromUtf8(value)); }
    JsonObject& add(const QString& key, const JsonObject& value);
    JsonObject& add(const QString& key, const JsonArray& value);
    // A JSON true or false, for the few members the shop tests with a strict comparison.
    JsonObject& addBool(const QString& key, bool value);

    qsizetype size() const { return m_members.size(); }
    QByteArray toJson() const;

private:
    QList<QPair<QString, QByteArray>> m_members; // key, value already as JSON text
};

// An array of strings or objects inside a body, in the order added.
class JsonArray {
public:
    JsonArray& append(const QString& value);
    JsonArray& append(const char* value) { return append(QString::fromUtf8(value)); }
    JsonArray& append(const JsonObject& value);

    qsizetype size() const { return m_items.size(); }
    QByteArray toJson() const;

private:
    QList<QByteArray> m_items;
};

// A JSON string literal with the escapes above, quotes included.
QByteArray jsonString(const QString& text);

} // namespace shop

#include "shop/JsonBody.h"

namespace shop {

QByteArray jsonString(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    // Walking UTF-16 units writes a character beyond U+FFFF as its surrogate pair, which is what JSON wants.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"') {
            out.append("\\\"");
        } else if (u == '\\') {
            out.append("\\\\");
        } else if (u < 0x20 || u > 0x7f) {
            const char escape[]
                = {'\\', 'u', hex[(u >> 12) & 0xf], hex[(u >> 8) & 0xf], hex[(u >> 4) & 0xf], hex[u & 0xf]};
            out.append(escape, sizeof escape);
        } else {
            out.append(char(u));
        }
    }
    out.append('"');
    return out;
}

JsonObject& JsonObject::add(const QString& key, const QString& value)
{
    m_members.append({key, jsonString(value)});
    return *this;
}

JsonObject& JsonObject::addBool(const QString& key, bool value)
{
    m_members.append({key, value ? QByteArray("true") : QByteArray("false")});
    return *this;
}

JsonObject& JsonObject::add(const QString& key, const JsonObject& value)
{
    // The nested object is copied as text here, so members added to it afterwards do not appear in
    // this one.
    m_members.append({key, value.toJson()});
    return *this;
}

JsonObject& JsonObject::add(const QString& key, const JsonArray& value)
{
    m_members.append({key, value.toJson()});
    return *this;
}

QByteArray JsonObject::toJson() const
{
    QByteArray out("{");
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(jsonString(m_members[i].first)).append(':').append(m_members[i].second);
    }
    return out.append('}');
}

JsonArray& JsonArray::append(const QString& value)
{
    m_items.append(jsonString(value));
    return *this;
}

JsonArray& JsonArray::append(const JsonObject& value)
{
    m_items.append(value.toJson());
    return *this;
}

QByteArray JsonArray::toJson() const
{
    return "[" + m_items.join(',') + "]";
}

} // namespace shop

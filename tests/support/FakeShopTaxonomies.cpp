// The fake shop's rules for its own categories: a stock shop keeps one default product category that can
// be renamed but never deleted.
#include "support/FakeShop.h"

#include <QJsonDocument>

namespace testsupport {

int FakeShop::addDefaultCategory(const QString& name)
{
    const int id = addCategory(name);
    std::lock_guard lock(m_mutex);
    m_defaultCategory = id;
    return id;
}

int FakeShop::defaultCategory() const
{
    std::lock_guard lock(m_mutex);
    return m_defaultCategory;
}

std::optional<HttpResponse> FakeShop::protectedTermDelete(const QString& kind, int id) const
{
    if (kind != QLatin1String("categories") || id == 0 || id != m_defaultCategory)
        return std::nullopt;
    // As WC_REST_Product_Categories_Controller answers it.
    HttpResponse r;
    r.status = 500;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8")));
    r.body = QJsonDocument(QJsonObject{{"code", "woocommerce_rest_cannot_delete"},
                                       {"message", "Default product category cannot be deleted."},
                                       {"data", QJsonObject{{"status", 500}}}})
                 .toJson(QJsonDocument::Compact);
    return r;
}

} // namespace testsupport

#include "platform/ProtectedValue.h"

// Placeholder until the per-user protection lands.
namespace platform {

QString ProtectedValue::protect(const QString&)
{
    return {};
}
std::optional<QString> ProtectedValue::unprotect(const QString&)
{
    return std::nullopt;
}
QString ProtectedValue::keyFolder()
{
    return {};
}
void ProtectedValue::setKeyFolder(const QString&) { }

} // namespace platform

#pragma once

#include "shop/RestEventLog.h"

#include <QObject>
#include <QString>
#include <atomic>

namespace shop {

// The REST event log of this run: the product update's request bodies, URLs and formatted answers, kept in
// memory while logging is switched on. The event log window shows it and holds the switch. Workers may call
// enabled() and append(); the text changes on the user-interface thread, where the signals are sent.
class ShopEventLog : public QObject, public RestEventLog {
    Q_OBJECT

public:
    explicit ShopEventLog(QObject* parent = nullptr);

    bool enabled() override { return m_on.load(); }
    void setEnabled(bool on);
    // A whole text: one with line breaks adds several lines. Waits for the user-interface thread.
    void append(const QString& text) override;
    void clear();
    QString text() const { return m_text; }

signals:
    void enabledChanged(bool on);
    void appended(const QString& text);
    void cleared();

private:
    std::atomic<bool> m_on{false};
    QString m_text;
    bool m_appended = false;
};

} // namespace shop

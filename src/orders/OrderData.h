#pragma once

#include "orders/ContactTable.h"
#include "orders/OrderLog.h"
#include "orders/OrderSettings.h"

#include <QObject>
#include <QStringList>

namespace orders {

// The state of the order export, created once at start-up: the settings, the contacts, the order log and
// the lines of the last order file. The order settings window shows and edits it; the poll reads and
// writes it on the user-interface thread.
class OrderData : public QObject {
    Q_OBJECT

public:
    explicit OrderData(QObject* parent = nullptr);

    OrderSettings& settings() { return m_settings; }
    OrderLog& log() { return m_log; }
    ContactTable& contacts() { return m_contacts; }

    // Loads the three files, each on its own: a missing or broken one is reported and the others still
    // load. Returns the messages to show, in file order.
    QStringList load();

    // The lines of the last order file written ("Order XML Output").
    QStringList xmlOutput() const { return m_xmlOutput; }
    void setXmlOutput(const QStringList& lines);

signals:
    void xmlOutputChanged();

private:
    OrderSettings m_settings;
    OrderLog m_log;
    ContactTable m_contacts;
    QStringList m_xmlOutput;
};

} // namespace orders

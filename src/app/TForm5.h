#pragma once

#include "platform/StringGrid.h"

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The product log window ("Produt Log"). Until its own controls exist it holds the product log, loaded
// at creation, so "Open in browser" finds a product's permalink.
class TForm5 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm5(table::MainForm& mainForm, QWidget* parent = nullptr);

    // The permalink of the first log row whose id equals shopId; empty when there is none.
    QString productLogUrl(const QString& shopId) const;

private:
    platform::StringGrid m_log;
};

} // namespace app

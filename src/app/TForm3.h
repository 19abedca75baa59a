#pragma once

#include "platform/StringGrid.h"

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The shop settings window. Until its own controls exist it holds the shop's attribute list, loaded at
// creation when its file exists, so the product table can shade the attribute columns.
class TForm3 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm3(table::MainForm& mainForm, QWidget* parent = nullptr);

    // Column 0 of the attribute list (settings/db/atributes.csv).
    QStringList attributeNames() const;

private:
    platform::StringGrid m_attributes;
};

} // namespace app

#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The grid tools window ("Grid Tools"). Until its tool pages exist it offers the product table's
// options and "Clear All Filters".
class TForm8 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm8(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The stock and price feed window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm6 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm6(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

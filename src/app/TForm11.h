#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The cross-sell window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm11 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm11(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

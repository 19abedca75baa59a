#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The order export settings window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm7 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm7(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

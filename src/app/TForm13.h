#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The REST event log window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm13 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm13(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

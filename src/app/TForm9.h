#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The product import window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm9 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm9(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The upsell window.
// Created once at start-up and shown on demand; closing it only hides it.
class TForm10 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm10(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

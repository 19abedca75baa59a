#pragma once

#include <QWidget>

namespace table {
class MainForm;
}

namespace app {

// The image ID window ("Images wordpress ID converter table").
// Created once at start-up and shown on demand; closing it only hides it.
class TForm4 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm4(table::MainForm& mainForm, QWidget* parent = nullptr);
};

} // namespace app

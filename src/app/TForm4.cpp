/*
 * Sets up a bare window with its title and creates no controls.
 */
#include "app/TForm4.h"

#include "app/WindowSetup.h"

namespace app {

TForm4::TForm4(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Images wordpress ID converter table"));
}

} // namespace app

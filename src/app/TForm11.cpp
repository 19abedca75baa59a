/*
 * Builds the window titled "Cross-Sell products" through the shared window set-up.
 */
#include "app/TForm11.h"

#include "app/WindowSetup.h"

namespace app {

TForm11::TForm11(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Cross-Sell products"));
}

} // namespace app

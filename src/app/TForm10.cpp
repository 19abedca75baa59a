/*
 * Builds the window titled "Upsell products" through the shared window set-up.
 */
#include "app/TForm10.h"

#include "app/WindowSetup.h"

namespace app {

TForm10::TForm10(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Upsell products"));
}

} // namespace app

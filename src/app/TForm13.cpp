/*
 * Builds the window titled "REST Event Logger" through the shared set-up.
 */
#include "app/TForm13.h"

#include "app/WindowSetup.h"

namespace app {

TForm13::TForm13(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("REST Event Logger"));
}

} // namespace app

/*
 * Gives the window its title through setUpWindow and keeps no main form reference.
 */
#include "app/TForm6.h"

#include "app/ui/WindowSetup.h"

namespace app {

TForm6::TForm6(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Import Auto Update Settings [Stock & Pricing)"));
}

} // namespace app

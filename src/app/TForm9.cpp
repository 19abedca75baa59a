/*
 * Titles the window through setUpWindow and stores nothing else.
 */
#include "app/TForm9.h"

#include "app/ui/WindowSetup.h"

namespace app {

TForm9::TForm9(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("Import Article Files"));
}

} // namespace app

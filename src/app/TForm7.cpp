/*
 * Names the window through setUpWindow; the main form is not kept.
 */
#include "app/TForm7.h"

#include "app/ui/WindowSetup.h"

namespace app {

TForm7::TForm7(table::MainForm&, QWidget* parent)
    : QWidget(parent)
{
    setUpWindow(*this, QStringLiteral("XML Order & FTP Settings"));
}

} // namespace app

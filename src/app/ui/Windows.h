#pragma once

#include <QList>

class QWidget;

namespace app {

class TForm2;
} // namespace app

namespace feeds {
class FeedData;
class TForm6;
} // namespace feeds

namespace tools {
class TForm8;
} // namespace tools

namespace orders {
class OrderData;
class TForm7;
} // namespace orders

namespace shop {
class ShopData;
class TForm3;
class TForm4;
class TForm5;
class TForm9;
class TForm10;
class TForm11;
class TForm13;
} // namespace shop

namespace app {

// The program's eleven windows, each created once at start-up and living until the end.
struct Windows
{
    TForm2* form2 = nullptr;
    shop::TForm3* form3 = nullptr;
    shop::TForm4* form4 = nullptr;
    shop::TForm5* form5 = nullptr;
    feeds::TForm6* form6 = nullptr;
    orders::TForm7* form7 = nullptr;
    tools::TForm8* form8 = nullptr;
    shop::TForm9* form9 = nullptr;
    shop::TForm10* form10 = nullptr;
    shop::TForm11* form11 = nullptr;
    shop::TForm13* form13 = nullptr;

    // The data the windows show, created before them and deleted after them.
    // The shop's settings, lists, logs and link tables, shown by the main and shop windows and used by the jobs.
    shop::ShopData* shopData = nullptr;
    feeds::FeedData* feedData = nullptr;
    // The order export's state, shown by the order settings window and used by the order poll.
    orders::OrderData* orderData = nullptr;

    // In creation order, the main window first.
    QList<QWidget*> inOrder() const;
};

// Creates the windows in start-up order (each window's creation handler runs in its constructor, so
// the main window's runs before any other window exists) and connects what they use of each other.
// Only the main window is shown. The windows are then reachable through windows().
Windows& createWindows();
// Deletes the windows, the last created first.
void destroyWindows();
// The windows of this run (all null before createWindows).
Windows& windows();
// Window TForm<number> of this run; null when there is none.
QWidget* formWindow(int number);

} // namespace app

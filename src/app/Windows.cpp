/*
 * Keeps one shared set of window pointers, fills it in start-up order and empties it again. The
 * first window is the parent of the others and reaches two of them through hooks instead of direct
 * calls.
 */
#include "app/Windows.h"

#include "app/TForm10.h"
#include "app/TForm11.h"
#include "app/TForm13.h"
#include "app/TForm2.h"
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "app/TForm5.h"
#include "app/TForm6.h"
#include "app/TForm7.h"
#include "app/TForm8.h"
#include "app/TForm9.h"

namespace app {

QList<QWidget*> Windows::inOrder() const
{
    return {form2, form3, form4, form5, form6, form7, form8, form9, form10, form11, form13};
}

// Built on the first call; every caller gets the same object.
Windows& windows()
{
    static Windows all;
    return all;
}

// Numbers without a window, such as 1 or 12, give nullptr.
QWidget* formWindow(int number)
{
    const Windows& w = windows();
    switch (number) {
    case 2: return w.form2;
    case 3: return w.form3;
    case 4: return w.form4;
    case 5: return w.form5;
    case 6: return w.form6;
    case 7: return w.form7;
    case 8: return w.form8;
    case 9: return w.form9;
    case 10: return w.form10;
    case 11: return w.form11;
    case 13: return w.form13;
    default: return nullptr;
    }
}

Windows& createWindows()
{
    // Run destroyWindows before a second call, or the pointers to the earlier windows are
    // overwritten.
    Windows& w = windows();
    // The other windows are transient for the main window, so only it is on the taskbar.
    w.form2 = new TForm2();
    table::MainForm& main = *w.form2;
    w.form3 = new TForm3(main, w.form2);
    w.form4 = new TForm4(main, w.form2);
    w.form5 = new TForm5(main, w.form2);
    w.form6 = new TForm6(main, w.form2);
    w.form7 = new TForm7(main, w.form2);
    w.form8 = new TForm8(main, w.form2);
    w.form9 = new TForm9(main, w.form2);
    w.form10 = new TForm10(main, w.form2);
    w.form11 = new TForm11(main, w.form2);
    w.form13 = new TForm13(main, w.form2);

    // What the main window uses of the others.
    table::MainFormHooks& hooks = main.hooks();
    // The hooks capture the window pointers themselves, so they hold only while those windows
    // live.
    TForm3* form3 = w.form3;
    TForm5* form5 = w.form5;
    hooks.attributeNames = [form3] { return form3->attributeNames(); };
    hooks.productLogUrl = [form5](const QString& id) { return form5->productLogUrl(id); };
    return w;
}

void destroyWindows()
{
    Windows& w = windows();
    // Children go before form2: deleting form2 first would delete them too, and the loop would
    // then delete them twice.
    QList<QWidget*> all = w.inOrder();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
    // Drops the pointers to the deleted windows.
    w = Windows();
}

} // namespace app

#pragma once

#include "shop/ui/LogWindow.h"
#include "shop/ProductLog.h"

namespace shop {

// The product log window ("Produt Log"): shows the shop data's ProductLog and loads it when the window is
// created at start-up.
class TForm5 : public LogWindow {
    Q_OBJECT

public:
    explicit TForm5(ProductLog& log, QWidget* parent = nullptr);

    ProductLog& productLog() { return m_log; }
    // The permalink the main window's "Open in browser" opens (ProductLogUrl).
    QString productLogUrl(const QString& shopId) const { return m_log.permalink(shopId); }

    void FormCreate();
    // "Save product log DB"; also pressed by the shop reset.
    void Button1Click();
    // "Clear product log DB"; also pressed by the shop reset. Does not save.
    void Button2Click();

private:
    ProductLog& m_log;
};

} // namespace shop

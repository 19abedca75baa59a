#pragma once

#include "shop/UpsellTable.h"

#include <QWidget>

namespace shop {

// The upsell window ("Upsell products"): shows the shop data's UpsellTable and loads it when the window is
// created at start-up. Generating, clearing and saving are separate actions.
class TForm10 : public QWidget {
    Q_OBJECT

public:
    // productTable: the main window's product table, which "Generate" reads; may be null (nothing to read).
    TForm10(UpsellTable& table, const platform::StringGrid* productTable, QWidget* parent = nullptr);

    UpsellTable& upsells() { return m_table; }

    void FormCreate();
    void Button1Click(); // "Generate linked products by hash"; does not save
    void Button2Click(); // "Save  ID's"; also pressed by the shop reset
    void Button3Click(); // "Clear All"; also pressed by the shop reset; does not save

private:
    const platform::StringGrid* m_productTable;
    UpsellTable& m_table;
};

} // namespace shop

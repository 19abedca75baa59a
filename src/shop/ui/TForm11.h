#pragma once

#include "shop/CrossSellTable.h"

#include <QWidget>

namespace shop {

// The cross-sell window ("Cross-Sell products"): shows the shop data's CrossSellTable and loads it when the
// window is created at start-up; fills in the offered products' shop ids from the product table by SKU.
class TForm11 : public QWidget {
    Q_OBJECT

public:
    // productTable: the main window's product table, which "Generate" reads; may be null (nothing to read).
    TForm11(CrossSellTable& table, const platform::StringGrid* productTable, QWidget* parent = nullptr);

    CrossSellTable& crossSells() { return m_table; }

    void FormCreate();
    void Button1Click(); // "Save Cross-sell products"
    void Button2Click(); // "Generate Cross-sells": empties the ids, then Button3Click
    void Button3Click(); // the ids by SKU
    void Button4Click(); // the clear button: empties the ids; does not save

private:
    const platform::StringGrid* m_productTable;
    CrossSellTable& m_table;
};

} // namespace shop

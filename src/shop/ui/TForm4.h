#pragma once

#include "shop/ImageIdTable.h"
#include "shop/ui/LogWindow.h"

namespace shop {

// The image ID window ("Images wordpress ID converter table"): shows the shop data's ImageIdTable and loads
// it when the window is created at start-up; the Delete key removes the selected rows.
class TForm4 : public LogWindow {
    Q_OBJECT

public:
    explicit TForm4(ImageIdTable& images, QWidget* parent = nullptr);

    ImageIdTable& imageIds() { return m_images; }

    void FormCreate();
    // "Save collected image ID's".
    void Button1Click();
    // "Clear Image ID's": empties every cell, keeps the rows, and saves at once.
    void Button2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteSelectedRows();

    ImageIdTable& m_images;
};

} // namespace shop

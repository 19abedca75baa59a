/*
 * A timer moves an offset, and each paint draws the block from it; stopping hides the strip but
 * keeps the offset.
 */
#include "app/ui/BusyStrip.h"

#include <QPainter>

namespace app {

BusyStrip::BusyStrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(8);
    setMinimumWidth(240);
    m_timer.setInterval(30);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // At width 240 the block is 60 and the cycle 300, so offset 0 starts just off the left
        // edge.
        m_offset = (m_offset + 6) % qMax(1, width() + width() / 4);
        update();
    });
    hide();
}

void BusyStrip::setAnimated(bool animated)
{
    if (animated) {
        m_timer.start();
        show();
    } else {
        m_timer.stop();
        hide();
    }
}

void BusyStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    const int block = width() / 4;
    painter.fillRect(QRect(m_offset - block, 0, block, height()), palette().color(QPalette::Highlight));
}

} // namespace app

#pragma once

#include <QTimer>
#include <QWidget>

namespace app {

// The busy indicator: a strip with a block running across it while a job runs; hidden otherwise.
class BusyStrip : public QWidget
{
    Q_OBJECT

public:
    explicit BusyStrip(QWidget* parent = nullptr);
    void setAnimated(bool animated);
    bool animated() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_offset = 0;
};

} // namespace app

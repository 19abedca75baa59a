/*
 * Keeps what the setters are given in public fields, so a test can read back the window's status
 * state without any control being drawn. Values are stored as given, with no clamping of position
 * to maximum.
 */
#pragma once

#include "table/MainForm.h"

namespace fixture {

// The main window's status controls, remembered; Base is the interface that holds them.
template <typename Base = table::StatusLine> class FakeStatusLineOf : public Base {
public:
    void setStatusText(const QString& t) override
    {
        text = t;
        visible = true;
        ++writes;
    }
    // The text stays, so the last message can still be read after hiding.
    void hideStatus() override { visible = false; }
    QString statusText() const override { return text; }
    bool statusVisible() const override { return visible; }
    void setBusy(bool b) override { isBusy = b; }
    bool busy() const override { return isBusy; }
    void setProgressMaximum(int m) override { maximum = m; }
    void setProgressPosition(int p) override { position = p; }
    int progressMaximum() const override { return maximum; }
    int progressPosition() const override { return position; }

    QString text;
    bool visible = false;
    bool isBusy = false;
    int maximum = -1;
    int position = -1;
    // Repeating the same text counts again; hiding does not count.
    int writes = 0;
};

using FakeStatusLine = FakeStatusLineOf<>;

} // namespace fixture

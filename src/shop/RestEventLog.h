#pragma once

#include <QString>

namespace shop {

// The REST event log as the shop calls see it: a switch read at the moment a text would be logged, and an
// append of a whole text (a text with line breaks adds several lines). Implementations may be called from
// a worker thread and hand both steps to the user-interface thread. Headers and credentials never go here.
class RestEventLog {
public:
    virtual ~RestEventLog() = default;
    virtual bool enabled() = 0;
    virtual void append(const QString& text) = 0;
};

} // namespace shop

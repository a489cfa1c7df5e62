#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events of the widget it filters, so that a test or a benchmark can tell that
// a view painted, and how often.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }

    int Count = 0;
};

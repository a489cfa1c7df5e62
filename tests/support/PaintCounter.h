#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

// Counts the paint events of the widget it filters, so that a test or a benchmark can tell that
// a view painted, how often, and what.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++Count;
            Region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

    int Count = 0;
    // All that the counted paints repainted.
    QRegion Region;
};

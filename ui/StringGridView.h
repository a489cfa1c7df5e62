#pragma once

#include <QAbstractScrollArea>

#include "grid/StringGrid.h"

// Placeholder view of a TStringGrid until the real view lands.
class TStringGridView : public QAbstractScrollArea {
public:
    enum class TScrollBars { None, Both };
    TStringGridView(TStringGrid& grid, QWidget* parent = nullptr) : QAbstractScrollArea(parent), Model(grid) {}
    void SetScrollBars(TScrollBars) {}
    TStringGrid& Grid() const { return Model; }

private:
    TStringGrid& Model;
};

// The side panel of the save's marks: the legend, and for the cell chosen on the map its
// tile in the base and the cell as painted (both enlarged), what the save will do with
// it, and the other cells that show the same tile; choosing one goes to it.
#pragma once

#include "conversion/SaveMarks.h"
#include "platform/Raster.h"

#include <QDockWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;

namespace tesselvar {

class ChangesPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ChangesPanel(QWidget* parent = nullptr);

    // The cell at (column, row) of map, of tileSize pixels, over base; marks may be none.
    void ShowCell(const SaveMarks* marks, const Raster& map, const Raster* base, std::int32_t tileSize,
                  std::int32_t tilesWidth, CellAt cell);
    // Only the legend, as before a cell is chosen.
    void Clear();

    // A cell chosen in the list of cells that show the same tile.
    std::function<void(CellAt)> CellChosen;

    QLabel* CellTitle = nullptr;
    QLabel* BaseTile = nullptr;
    QLabel* PaintedCell = nullptr;
    QLabel* WhatTheSaveDoes = nullptr;
    QLabel* OthersTitle = nullptr;
    QListWidget* Others = nullptr;
};

}  // namespace tesselvar

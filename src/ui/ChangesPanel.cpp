/*
 * Shows in a dock what saving does with one cell of the map. The constructor lays out a legend of
 * the marks, two enlarged pictures, a text and a list of cells; ShowCell empties all but the
 * legend with Clear and fills them for the cell given, so nothing of the last cell stays. A click
 * in the list goes out through CellChosen with the cell stored in the item; the panel itself does
 * not switch to it.
 */
#include "ui/ChangesPanel.h"

#include "ui/MarkColours.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace tesselvar {

namespace {

constexpr int Enlarged = 96;
constexpr int PanelWidth = 300;

// The tileSize square at (left, top) of raster, enlarged; an empty picture where it does not lie inside.
QPixmap Square(const Raster& raster, std::int32_t left, std::int32_t top, std::int32_t tileSize)
{
    if (tileSize <= 0 || left < 0 || top < 0 || left >= raster.Width || top >= raster.Height)
        return {};
    // A tile that runs over the edge is cut and keeps its scale: with 32-pixel tiles in a raster
    // 100 wide, the one at 96 has 4 columns and is drawn 4 * 96 / 32 = 12 wide.
    const std::int32_t width = std::min(tileSize, raster.Width - left);
    const std::int32_t height = std::min(tileSize, raster.Height - top);
    // RGB32 holds one 32-bit word a pixel, so each row can be written straight into the image's
    // own line.
    QImage image(width, height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < height; ++y)
        RowToArgb(raster, top + y, left, width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    // FastTransformation repeats pixels instead of blending them, so the single pixels of the tile
    // stay visible.
    return QPixmap::fromImage(image.scaled(width * Enlarged / tileSize, height * Enlarged / tileSize,
                                           Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString CellText(CellAt cell) { return QStringLiteral("Cell %1,%2").arg(cell.Column).arg(cell.Row); }

}  // namespace

ChangesPanel::ChangesPanel(QWidget* parent) : QDockWidget(QStringLiteral("Changes"), parent)
{
    setObjectName(QStringLiteral("ChangesPanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* legend = new QFormLayout;
    legend->setSpacing(2);
    for (const Mark mark : MarksByWeight) {
        auto* swatch = new QLabel(body);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black;").arg(MarkColour(mark).name()));
        legend->addRow(swatch, new QLabel(QString::fromStdString(MarkName(mark)), body));
    }
    layout->addLayout(legend);
    CellTitle = new QLabel(body);
    CellTitle->setObjectName(QStringLiteral("CellTitle"));
    CellTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    CellTitle->setWordWrap(true);
    layout->addWidget(CellTitle);
    auto* squares = new QHBoxLayout;
    const auto square = [&](const QString& caption, const char* name) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, body));
        auto* label = new QLabel(body);
        label->setObjectName(QString::fromLatin1(name));
        // Two more than the picture, for the one-pixel frame on either side.
        label->setFixedSize(Enlarged + 2, Enlarged + 2);
        label->setFrameShape(QFrame::Box);
        column->addWidget(label);
        squares->addLayout(column);
        return label;
    };
    BaseTile = square(QStringLiteral("In the tileset"), "BaseTile");
    PaintedCell = square(QStringLiteral("In the map"), "PaintedCell");
    layout->addLayout(squares);
    WhatTheSaveDoes = new QLabel(body);
    WhatTheSaveDoes->setObjectName(QStringLiteral("WhatTheSaveDoes"));
    WhatTheSaveDoes->setWordWrap(true);
    layout->addWidget(WhatTheSaveDoes);
    OthersTitle = new QLabel(body);
    layout->addWidget(OthersTitle);
    Others = new QListWidget(body);
    Others->setObjectName(QStringLiteral("OtherCells"));
    // The window's keys (zoom, scroll, N) keep working while the panel shows.
    Others->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(Others, 1);
    connect(Others, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The cell is copied out of the item before the call, since ShowCell clears the list and
        // deletes its items. The column is kept as x and the row as y.
        if (CellChosen && item)
            CellChosen(CellAt{item->data(Qt::UserRole).toPoint().x(), item->data(Qt::UserRole).toPoint().y()});
    });
    connect(Others, &QListWidget::itemClicked, Others, &QListWidget::itemActivated);
    setWidget(body);
    setMaximumWidth(PanelWidth);
    Clear();
}

void ChangesPanel::Clear()
{
    CellTitle->setText(QStringLiteral("Click a cell of the map to see what the save does with it."));
    BaseTile->clear();
    PaintedCell->clear();
    WhatTheSaveDoes->clear();
    OthersTitle->clear();
    Others->clear();
}

void ChangesPanel::ShowCell(const SaveMarks* marks, const Raster& map, const Raster* base, std::int32_t tileSize,
                            std::int32_t tilesWidth, CellAt cell)
{
    Clear();
    // -1 stands for no tile, also when there are no marks at all; the title then names the cell
    // alone.
    const std::int32_t tile = marks ? marks->Tile(cell.Column, cell.Row) : -1;
    CellTitle->setText(tile >= 0 ? CellText(cell) + QStringLiteral(" \u00b7 tile %1").arg(tile) : CellText(cell));
    PaintedCell->setPixmap(Square(map, cell.Column * tileSize, cell.Row * tileSize, tileSize));
    // Tiles are numbered row by row: with 16 tiles a row and 32-pixel tiles, tile 37 is column 5,
    // row 2, so its square starts at (160, 64).
    if (base && tile >= 0 && tilesWidth > 0)
        BaseTile->setPixmap(Square(*base, tile % tilesWidth * tileSize, tile / tilesWidth * tileSize, tileSize));
    const MarkedCell* marked = marks ? marks->At(cell.Column, cell.Row) : nullptr;
    QString text;
    if (marked)
        for (const std::string& line : MarkSentences(*marks, *marked))
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line);
    else
        text = marks ? QStringLiteral("Not painted: the save leaves its tile as it is.") : QString();
    WhatTheSaveDoes->setText(text);
    // Without marks tile is -1, so below this return marks is not null.
    if (tile < 0)
        return;
    const std::vector<CellAt> others = marks->CellsOf(tile);
    // CellsOf is expected to list the cell shown as well, hence the 1 taken off: four cells give
    // "3", and the loop leaves that one out.
    OthersTitle->setText(
        QStringLiteral("Other cells that show tile %1: %2").arg(tile).arg(static_cast<int>(others.size()) - 1));
    for (const CellAt other : others) {
        if (other == cell)
            continue;
        const MarkedCell* m = marks->At(other.Column, other.Row);
        // Given the list as parent, the item adds itself to it and is deleted by the next Clear.
        auto* item = new QListWidgetItem(CellText(other) + (m ? QStringLiteral(" (painted)") : QString()), Others);
        item->setData(Qt::UserRole, QPoint(other.Column, other.Row));
    }
}

}  // namespace tesselvar

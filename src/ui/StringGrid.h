// A grid of text cells with one fixed header row (row 0) and no fixed column.
// Each cell keeps its text byte for byte; it is shown decoded as UTF-8.
#pragma once

#include <QTableWidget>

#include <string>

namespace tesselvar {

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int colCount, QWidget* parent = nullptr);

    int ColCount() const { return columnCount(); }
    // Rows including the header row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);

    // Gives every column this width, discarding widths the user dragged.
    void SetDefaultColWidth(int width);
    int ColWidth(int col) const;

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);

    // Each column as wide as its widest text (header included), discarding widths the user dragged.
    void FitColumns();

    // Inserts an empty row before row (RowCount() adds one at the end); removes a row.
    void InsertRow(int row);
    void RemoveRow(int row);

    // A number kept with a row, unseen (0 unless set).
    int RowTag(int row) const;
    void SetRowTag(int row, int tag);

    // The selected row (1 is the first below the header); 0 when there is none.
    int Row() const { return currentRow() + 1; }
    void SetRow(int row);
};

}  // namespace tesselvar

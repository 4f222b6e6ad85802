/*
 * Presents a QTableWidget as a grid whose row 0 is the header: methods that take a row subtract
 * one to reach the table's own rows. A cell holds its exact bytes under RawText and the decoded
 * text for display, and Cell reads the bytes, so text that is not valid UTF-8 comes back
 * unchanged. The row's number sits in its first cell, so it moves and goes with the row.
 */
#include "ui/StringGrid.h"

#include <QHeaderView>

#include <algorithm>

namespace tesselvar {

namespace {

constexpr int RawText = Qt::UserRole;
// Kept apart from RawText, since a first cell carries both.
constexpr int Tag = Qt::UserRole + 1;
constexpr int DefaultRowHeight = 24;

QTableWidgetItem* NewCell()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

TStringGrid::TStringGrid(int colCount, QWidget* parent) : QTableWidget(0, colCount, parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(DefaultRowHeight);
    for (int col = 0; col < colCount; ++col)
        setHorizontalHeaderItem(col, NewCell());
}

void TStringGrid::SetRowCount(int rows)
{
    // rows counts the header: 5 leaves four table rows, 0 or 1 leaves none.
    setRowCount(rows > 1 ? rows - 1 : 0);
    // Like a fresh grid, the first row below the header starts selected.
    if (currentRow() < 0 && rowCount() > 0)
        SetRow(1);
}

void TStringGrid::SetDefaultColWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    for (int col = 0; col < columnCount(); ++col)
        horizontalHeader()->resizeSection(col, width);
}

void TStringGrid::FitColumns()
{
    constexpr int Margin = 12;  // room for the cell's padding and grid line
    for (int col = 0; col < columnCount(); ++col) {
        // Starts from the header's own hint, so a column without cells still fits its heading.
        int width = horizontalHeader()->sectionSizeHint(col);
        for (int row = 0; row < rowCount(); ++row)
            if (const QTableWidgetItem* cell = item(row, col))
                width = std::max(width, fontMetrics().horizontalAdvance(cell->text()) + Margin);
        horizontalHeader()->resizeSection(col, width);
    }
}

void TStringGrid::InsertRow(int row)
{
    // With two rows below the header RowCount() is 3, and row 3 becomes position 2, the end; a row
    // out of range goes to the nearest end.
    const int at = std::clamp(row - 1, 0, rowCount());
    insertRow(at);
    for (int col = 0; col < columnCount(); ++col)
        setItem(at, col, NewCell());
    SetCell(0, at + 1, {});
}

void TStringGrid::RemoveRow(int row)
{
    // Row 0 fails the test, so the header stays.
    if (row >= 1 && row <= rowCount())
        removeRow(row - 1);
}

int TStringGrid::RowTag(int row) const
{
    const QTableWidgetItem* cell = row >= 1 ? item(row - 1, 0) : nullptr;
    // A cell without a tag gives an invalid QVariant, which toInt turns into 0.
    return cell ? cell->data(Tag).toInt() : 0;
}

void TStringGrid::SetRowTag(int row, int tag)
{
    if (row < 1 || row > rowCount())
        return;
    if (!item(row - 1, 0))
        setItem(row - 1, 0, NewCell());
    item(row - 1, 0)->setData(Tag, tag);
}

int TStringGrid::ColWidth(int col) const { return columnWidth(col); }

std::string TStringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return cell ? cell->data(RawText).toByteArray().toStdString() : std::string();
}

void TStringGrid::SetCell(int col, int row, const std::string& text)
{
    QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    if (!cell) {
        cell = NewCell();
        if (row == 0)
            setHorizontalHeaderItem(col, cell);
        else
            setItem(row - 1, col, cell);
    }
    // Decoding may replace malformed bytes, so the original bytes are stored beside the shown
    // text.
    const QByteArray bytes = QByteArray::fromStdString(text);
    cell->setData(RawText, bytes);
    cell->setText(QString::fromUtf8(bytes));
}

void TStringGrid::SetRow(int row)
{
    // The header or a row out of range leaves the selection as it is.
    if (row >= 1 && row <= rowCount())
        setCurrentCell(row - 1, 0);
}

}  // namespace tesselvar

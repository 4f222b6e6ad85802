#include "ui/StringGrid.h"

#include <QHeaderView>

namespace tesselvar {

namespace {

constexpr int RawText = Qt::UserRole;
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
    const QByteArray bytes = QByteArray::fromStdString(text);
    cell->setData(RawText, bytes);
    cell->setText(QString::fromUtf8(bytes));
}

void TStringGrid::SetRow(int row)
{
    if (row >= 1 && row <= rowCount())
        setCurrentCell(row - 1, 0);
}

}  // namespace tesselvar

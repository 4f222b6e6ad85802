#include "ui/MapImage.h"

#include "ui/MarkColours.h"
#include "ui/StretchSampling.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tesselvar {

namespace {

// Below this many pixels a cell on screen is filled with its mark's colour; from it on, framed.
constexpr int FramedFrom = 6;

}  // namespace

TMapImage::TMapImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapImage"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TMapImage::SetPicture(tesselvar::Picture picture)
{
    picture_ = std::move(picture);
    update();
}

void TMapImage::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    // The scroll box's contents reach to the image's right and bottom edges.
    if (QWidget* contents = parentWidget())
        contents->resize(std::max(left + width, 0), std::max(top + height, 0));
    update();
}

void TMapImage::SetMarks(std::shared_ptr<const SaveMarks> marks, std::int32_t tileSize)
{
    marks_ = std::move(marks);
    tileSize_ = tileSize;
    update();
}

void TMapImage::SetChosen(std::optional<CellAt> cell)
{
    chosen_ = cell;
    update();
}

QPoint TMapImage::PicturePixel(QPoint point) const
{
    const RasterHandle& raster = picture_.Bitmap();
    if (!raster || width() <= 0 || height() <= 0)
        return {-1, -1};
    return {static_cast<int>(std::int64_t{point.x()} * raster->Width / width()),
            static_cast<int>(std::int64_t{point.y()} * raster->Height / height())};
}

QRect TMapImage::CellRect(CellAt cell) const
{
    const RasterHandle& raster = picture_.Bitmap();
    if (!raster || raster->Empty() || tileSize_ <= 0)
        return {};
    // The first control pixel whose picture pixel lies at or past p.
    const auto x = [&](std::int64_t p) { return static_cast<int>((p * width() + raster->Width - 1) / raster->Width); };
    const auto y = [&](std::int64_t p) {
        return static_cast<int>((p * height() + raster->Height - 1) / raster->Height);
    };
    const std::int64_t left = std::int64_t{cell.Column} * tileSize_;
    const std::int64_t top = std::int64_t{cell.Row} * tileSize_;
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + tileSize_) - 1, y(top + tileSize_) - 1));
}

void TMapImage::paintEvent(QPaintEvent* event)
{
    const RasterHandle& raster = picture_.Bitmap();
    if (!raster || raster->Empty() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    for (const QRect& exposed : event->region()) {
        const QRect area = exposed.intersected(rect());
        if (area.isEmpty())
            continue;
        QImage image(area.size(), QImage::Format_RGB32);
        StretchToArgb(*raster, width(), height(), Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                      reinterpret_cast<std::uint32_t*>(image.bits()),
                      static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
        const bool framed = Framed();
        if (!framed)
            FillMarks(image, area);
        painter.drawImage(area.topLeft(), image);
        if (framed)
            PaintMarks(painter, area);
    }
    PaintChosen(painter);
}

TMapImage::CellRange TMapImage::CellsIn(const QRect& area) const
{
    if (!marks_ || tileSize_ <= 0 || marks_->Marked.empty())
        return {};
    const QPoint first = PicturePixel(area.topLeft());
    const QPoint last = PicturePixel(area.bottomRight());
    return {std::max(first.x() / tileSize_, 0), std::max(first.y() / tileSize_, 0),
            std::min(last.x() / tileSize_, marks_->Columns - 1), std::min(last.y() / tileSize_, marks_->Rows - 1)};
}

bool TMapImage::Framed() const
{
    const RasterHandle& raster = picture_.Bitmap();
    return raster && raster->Width > 0 && std::int64_t{tileSize_} * width() / raster->Width >= FramedFrom;
}

// Where a cell is small on screen, its pixels take its weightiest mark's colour, at least
// 2 x 2 of them, straight in the image of the area.
void TMapImage::FillMarks(QImage& image, const QRect& area) const
{
    const CellRange range = CellsIn(area);
    for (std::int32_t column = range.column0; column <= range.column1; ++column)
        for (std::int32_t row = range.row0; row <= range.row1; ++row) {
            const MarkedCell* cell = marks_->At(column, row);
            if (!cell)
                continue;
            const QRect r = CellRect(cell->Cell);
            const QRect filled =
                QRect(r.topLeft(), QSize(std::max(r.width(), 2), std::max(r.height(), 2))).intersected(area);
            const QRgb colour = MarkColour(WeightiestMark(cell->Marks)).rgb();
            for (int y = filled.top(); y <= filled.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - area.top())) + (filled.left() - area.left());
                std::fill(line, line + filled.width(), colour);
            }
        }
}

// Where a cell is large on screen: a black edge, a band in its weightiest mark's colour
// and a light wash; a cell also off the palette carries an orange corner.
void TMapImage::PaintMarks(QPainter& painter, const QRect& area) const
{
    const CellRange range = CellsIn(area);
    painter.setClipRect(area);
    for (std::int32_t column = range.column0; column <= range.column1; ++column)
        for (std::int32_t row = range.row0; row <= range.row1; ++row) {
            const MarkedCell* cell = marks_->At(column, row);
            if (!cell)
                continue;
            const Mark mark = WeightiestMark(cell->Marks);
            const QColor colour = MarkColour(mark);
            const QRect r = CellRect(cell->Cell);
            QColor wash = colour;
            wash.setAlpha(70);
            painter.fillRect(r, wash);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(colour, 2));
            painter.drawRect(r.adjusted(2, 2, -2, -2));
            if (mark != MarkOffPalette && (cell->Marks & MarkOffPalette) != 0 && r.width() >= 3 * FramedFrom)
                painter.fillRect(QRect(r.topLeft() + QPoint(1, 1), QSize(r.width() / 4, r.height() / 4)),
                                 MarkColour(MarkOffPalette));
        }
    painter.setClipping(false);
}

void TMapImage::PaintChosen(QPainter& painter) const
{
    if (!chosen_ || tileSize_ <= 0)
        return;
    const QRect r = CellRect(*chosen_).adjusted(-2, -2, 1, 1);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(r);
}

void TMapImage::mouseMoveEvent(QMouseEvent* event)
{
    if (Hovered)
        Hovered(PicturePixel(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TMapImage::mousePressEvent(QMouseEvent* event)
{
    if (Clicked && event->button() == Qt::LeftButton)
        Clicked(PicturePixel(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

}  // namespace tesselvar

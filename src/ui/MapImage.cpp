/*
 * Shows a picture stretched to the widget's size with the save's marks over it, and converts
 * between widget points, picture pixels and cells. A repaint takes each exposed rectangle on its
 * own: the raster is sampled into a temporary image, the marks are drawn into the same pixels, and
 * the result is put on the widget. The chosen cell's frame comes last, through the painter,
 * because it reaches outside its cell. The setters store their values and ask for a repaint.
 */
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
    // Qt fills the background before a paint, which is what shows when paintEvent returns early
    // without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is held, and Hovered would miss
    // plain hovering.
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

// Gives (-1, -1) without a raster or for an empty control. Other results are not clamped, so a
// point outside the control gives a pixel outside the picture.
QPoint TMapImage::PicturePixel(QPoint point) const
{
    const RasterHandle& raster = picture_.Bitmap();
    if (!raster || width() <= 0 || height() <= 0)
        return {-1, -1};
    // The products are 64-bit so that large sizes do not overflow. With 100 picture pixels shown
    // 300 wide, points 3 to 5 all give pixel 1.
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
    // With a raster 100 wide shown 250 wide and tiles of 8, column 1 starts at x(8) = 2099 / 100 =
    // 20 and ends before x(16) = 4099 / 100 = 40, so it covers 20 to 39. The next column starts at
    // 40, which leaves neither gap nor overlap. On a much reduced picture both ends can coincide,
    // and the rectangle is then empty.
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
        // QRect's right() and bottom() are the last pixels inside, so one is added to get the end
        // past them. The row pitch is passed in 32-bit pixels, not bytes.
        StretchToArgb(*raster, width(), height(), Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                      reinterpret_cast<std::uint32_t*>(image.bits()),
                      static_cast<std::size_t>(image.bytesPerLine()) / sizeof(std::uint32_t));
        DrawMarks(image, area);
        painter.drawImage(area.topLeft(), image);
    }
    PaintChosen(painter);
}

TMapImage::CellRange TMapImage::CellsIn(const QRect& area) const
{
    // The default range ends before it begins, so the loops in DrawMarks do not run.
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
    // Tiles of 16 in a raster 1000 wide reach 6 pixels when it is shown 375 wide and are framed;
    // at 374 the quotient is 5 and they are filled. Six is also the width that the black edge and
    // the band need, three pixels on each side.
    return raster && raster->Width > 0 && std::int64_t{tileSize_} * width() / raster->Width >= FramedFrom;
}

// The marks drawn straight into the image of the area, in each cell's weightiest mark's
// colour: where a cell is small on screen, its pixels take the colour (at least 2 x 2 of
// them); where it is large, a black edge, a band of the colour two pixels wide, the inside
// washed with a quarter of it, and an orange corner for a cell also off the palette.
void TMapImage::DrawMarks(QImage& image, const QRect& area) const
{
    const CellRange range = CellsIn(area);
    const bool framed = Framed();
    const auto fill = [&](const QRect& r, QRgb colour) {
        // Clipping to the area comes before any scan line is addressed, because the image holds
        // only the area and its first pixel is the area's top-left corner.
        const QRect filled = r.intersected(area);
        for (int y = filled.top(); y <= filled.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - area.top())) + (filled.left() - area.left());
            std::fill(line, line + filled.width(), colour);
        }
    };
    const auto wash = [&](const QRect& r, QRgb colour) {
        const QRect washed = r.intersected(area);
        // The shift quarters the three colour bytes at once, and the mask removes the bits that
        // slid in from the neighbouring byte.
        const QRgb tint = (colour >> 2) & 0x3F3F3F;
        for (int y = washed.top(); y <= washed.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - area.top())) + (washed.left() - area.left());
            for (int x = 0; x < washed.width(); ++x) {
                const QRgb p = line[x];
                // Three quarters of the map plus a quarter of the colour: a byte of 200 under 255
                // gives 50 * 3 + 63 = 213. The largest sum is 63 * 4 = 252, so no byte carries
                // into the next.
                line[x] = 0xFF000000u | (((p >> 2) & 0x3F3F3F) * 3 + tint);
            }
        }
    };
    // The edge of r, thickness pixels wide.
    const auto ring = [&](const QRect& r, int thickness, QRgb colour) {
        fill(QRect(r.left(), r.top(), r.width(), thickness), colour);
        fill(QRect(r.left(), r.bottom() - thickness + 1, r.width(), thickness), colour);
        fill(QRect(r.left(), r.top() + thickness, thickness, r.height() - 2 * thickness), colour);
        fill(QRect(r.right() - thickness + 1, r.top() + thickness, thickness, r.height() - 2 * thickness), colour);
    };
    for (std::int32_t column = range.column0; column <= range.column1; ++column)
        for (std::int32_t row = range.row0; row <= range.row1; ++row) {
            const MarkedCell* cell = marks_->At(column, row);
            if (!cell)
                continue;
            const Mark mark = WeightiestMark(cell->Marks);
            const QRgb colour = MarkColour(mark).rgb();
            const QRect r = CellRect(cell->Cell);
            if (!framed) {
                fill(QRect(r.topLeft(), QSize(std::max(r.width(), 2), std::max(r.height(), 2))), colour);
                continue;
            }
            ring(r, 1, qRgb(0, 0, 0));
            ring(r.adjusted(1, 1, -1, -1), 2, colour);
            const QRect inside = r.adjusted(3, 3, -3, -3);
            wash(inside, colour);
            // The corner tells of a second mark, so it is left out when the cell's own colour
            // already says off the palette. Below three pixels of width, a third would round to
            // nothing.
            if (mark != MarkOffPalette && (cell->Marks & MarkOffPalette) != 0 && inside.width() >= 3)
                fill(QRect(inside.topLeft(), QSize(inside.width() / 3, inside.height() / 3)),
                     MarkColour(MarkOffPalette).rgb());
        }
}

void TMapImage::PaintChosen(QPainter& painter) const
{
    if (!chosen_ || tileSize_ <= 0)
        return;
    // drawRect puts its far lines one pixel past the rectangle, so the outline runs two pixels
    // outside the cell on all four sides. The black line, three wide, just misses the cell's own
    // pixels and borders the white dashes on both sides.
    const QRect r = CellRect(*chosen_).adjusted(-2, -2, 1, 1);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(r);
}

// While a button is held, Qt keeps sending moves from outside the widget, so Hovered can receive a
// pixel beyond the picture.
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

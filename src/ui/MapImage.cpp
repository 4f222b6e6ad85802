#include "ui/MapImage.h"

#include "ui/StretchSampling.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tesselvar {

TMapImage::TMapImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MapImage"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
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
        painter.drawImage(area.topLeft(), image);
    }
}

}  // namespace tesselvar

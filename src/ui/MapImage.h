// The image control that shows the map picture stretched to its own size.
// Only the exposed part is painted, sampled straight from the picture's raster.
#pragma once

#include "conversion/SaveMarks.h"
#include "platform/Picture.h"

#include <QWidget>

class QImage;
class QPainter;

#include <functional>
#include <memory>
#include <optional>

namespace tesselvar {

class TMapImage : public QWidget {
    Q_OBJECT
public:
    explicit TMapImage(QWidget* parent = nullptr);

    // The shown map. Who draws into its raster calls Invalidate() afterwards.
    tesselvar::Picture& Picture() { return picture_; }
    const tesselvar::Picture& Picture() const { return picture_; }
    void SetPicture(tesselvar::Picture picture);
    void Invalidate() { update(); }

    // Place and size inside the scroll box; the scroll range follows.
    void SetBounds(int left, int top, int width, int height);
    void SetSize(int width, int height) { SetBounds(x(), y(), width, height); }
    void SetTopLeft(int left, int top) { SetBounds(left, top, width(), height()); }

    // The save's marks drawn over the cells of tileSize pixels of the picture; none: no marks.
    void SetMarks(std::shared_ptr<const SaveMarks> marks, std::int32_t tileSize);
    // The cell framed as chosen (the side panel's), or none.
    void SetChosen(std::optional<CellAt> cell);
    // The picture's pixel under a point of the control, and the control's rectangle of a cell.
    QPoint PicturePixel(QPoint point) const;
    QRect CellRect(CellAt cell) const;

    // The mouse over the control and a click on it, with the picture's pixel there.
    std::function<void(QPoint pixel)> Hovered;
    std::function<void(QPoint pixel)> Clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct CellRange {
        std::int32_t column0 = 0, row0 = 0, column1 = -1, row1 = -1;
    };
    CellRange CellsIn(const QRect& area) const;  // the marks' cells an area shows
    bool Framed() const;                         // whether a cell is large enough on screen for a frame
    void DrawMarks(QImage& image, const QRect& area) const;
    void PaintChosen(QPainter& painter) const;

    tesselvar::Picture picture_;
    std::shared_ptr<const SaveMarks> marks_;
    std::int32_t tileSize_ = 0;
    std::optional<CellAt> chosen_;
};

}  // namespace tesselvar

// The image control that shows the map picture stretched to its own size.
// Only the exposed part is painted, sampled straight from the picture's raster.
#pragma once

#include "platform/Picture.h"

#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    tesselvar::Picture picture_;
};

}  // namespace tesselvar

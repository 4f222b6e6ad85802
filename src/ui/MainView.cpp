// Moving about the shown map from the keyboard and the wheel: arrows, Page Up/Down,
// Home and End scroll it; Ctrl+wheel zooms one step, keeping the point under the mouse.
#include "ui/Main.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace tesselvar {

bool TMainForm::ScrollKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier);
    if (others != Qt::NoModifier)
        return false;
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar* across = ScrollBox->horizontalScrollBar();
    QScrollBar* down = ScrollBox->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Left: across->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: across->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: down->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: down->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: (control ? across : down)->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: (control ? across : down)->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home:
        // Home: the top; Ctrl+Home: the top-left corner.
        down->setValue(down->minimum());
        if (control)
            across->setValue(across->minimum());
        break;
    case Qt::Key_End:
        down->setValue(down->maximum());
        if (control)
            across->setValue(across->maximum());
        break;
    default: return false;
    }
    event->accept();
    return true;
}

bool TMainForm::WheelZoom(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    event->accept();
    const int delta = event->angleDelta().y();
    if (!zoomGroup_->isEnabled() || delta == 0)
        return true;
    // The point under the mouse, as a share of the image's width and height.
    const QPoint mouse = event->position().toPoint();
    const QPoint onImage = MapImage->mapFrom(ScrollBox->viewport(), mouse);
    const double shareX = MapImage->width() > 0 ? double(onImage.x()) / MapImage->width() : 0.0;
    const double shareY = MapImage->height() > 0 ? double(onImage.y()) / MapImage->height() : 0.0;
    RunGuarded([this, delta] { SetZoom(ZoomIndex + (delta > 0 ? -1 : 1)); });
    const int x = MapImage->x() + static_cast<int>(shareX * MapImage->width());
    const int y = MapImage->y() + static_cast<int>(shareY * MapImage->height());
    ScrollBox->horizontalScrollBar()->setValue(x - mouse.x());
    ScrollBox->verticalScrollBar()->setValue(y - mouse.y());
    return true;
}

}  // namespace tesselvar

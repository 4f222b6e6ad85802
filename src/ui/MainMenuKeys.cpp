// The keyboard's way into the menu bar, as on the desktop: F10, or Alt pressed and
// released with nothing else in between, opens the File menu; either closes it again.
#include "ui/Main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QWheelEvent>

namespace tesselvar {

namespace {

constexpr Qt::KeyboardModifiers IgnoredModifiers = Qt::KeypadModifier | Qt::GroupSwitchModifier;

bool Descends(const QObject* object, const QObject* ancestor)
{
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

}  // namespace

void TMainForm::ToggleFileMenu()
{
    if (QWidget* popup = QApplication::activePopupWidget(); popup && Descends(popup, this)) {
        popup->close();
        return;
    }
    MainMenu1->setActiveAction(File1->menuAction());
    File1->setActiveAction(LoadTiles1);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel && watched == ScrollBox->viewport() && WheelZoom(static_cast<QWheelEvent*>(event)))
        return true;
    if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
        return QMainWindow::eventFilter(watched, event);
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    // A key meets the window and then each widget it passes: only the widgets count,
    // those of this window and of the menus it opened.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    const bool ours = widget && (widget->window() == this ||
                                 (qobject_cast<const QMenu*>(widget->window()) && Descends(widget, this)));
    if (!ours)
        return QMainWindow::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~IgnoredModifiers;
    // Where the style gives the menu bar its own Alt handling (Windows), it starts from
    // the shortcut check that comes before a key press; these two keys are this window's.
    if (type == QEvent::ShortcutOverride)
        return (key->key() == Qt::Key_Alt && (others & ~Qt::AltModifier) == 0) ||
               (key->key() == Qt::Key_F10 && others == 0);
    if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_Alt && (others & ~Qt::AltModifier) == 0) {
            if (!key->isAutoRepeat())
                altAlone_ = true;
            key->accept();
            return true;
        }
        altAlone_ = false;
        if (key->key() == Qt::Key_F10 && others == 0 && !key->isAutoRepeat()) {
            ToggleFileMenu();
            key->accept();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_Alt && altAlone_) {
        altAlone_ = false;
        ToggleFileMenu();
        key->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace tesselvar

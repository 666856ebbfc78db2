/*
 * Saves and restores a window's normal geometry and state as a placement record, and can instead
 * centre a window on the primary screen.
 */
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace
{

bool onSomeScreen(const QRect& normal)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(normal))
            return true;
    return false;
}

} // namespace

TPlacementRecord WindowPlacement(const QWidget* window)
{
    return MakePlacement(window->normalGeometry(), window->windowState());
}

bool ApplyPlacement(QWidget* window, const TPlacementRecord& record)
{
    QRect normal;
    Qt::WindowStates state;
    // A record that cannot be read is refused. So is one whose normal rectangle touches no
    // screen's available area, such as one saved on a monitor that is gone.
    if (!ReadPlacement(record, normal, state) || !onSomeScreen(normal))
        return false;
    // The state is cleared before the geometry is set, so the rectangle applies to the normal
    // window and not a maximised one. The saved state is put back afterwards.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(normal);
    window->setWindowState(state);
    return true;
}

void CentreOnPrimaryScreen(QWidget* window, const QSize& size)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect area = primary->availableGeometry();
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    // The position is the frame's, so the title bar stays on the screen too.
    QRect frame(QPoint(), window->size());
    frame.moveCenter(area.center());
    // The top-left corner is clamped to the area's left and top edges. A window larger than the
    // area therefore overflows only to the right and the bottom.
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

// A top-level window's placement: read from the window into the settings' record, and put
// back from it, on a screen where it can be seen.
#pragma once

#include "document/settings_store.h"

#include <QSize>

class QWidget;

// The placement of a top-level window, with its normal geometry also while maximised.
TPlacementRecord WindowPlacement(const QWidget* window);
// Puts a window at its recorded normal geometry and in its recorded state. False, leaving the
// window as it is, for an unusable record or one that lies off every screen.
bool ApplyPlacement(QWidget* window, const TPlacementRecord& record);
// Gives a window `size`, centred on the primary screen, its top left corner on the screen.
void CentreOnPrimaryScreen(QWidget* window, const QSize& size);

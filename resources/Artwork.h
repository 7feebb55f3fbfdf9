#pragma once

#include <QImage>
#include <QPoint>

namespace plotvane::resources {

/// The pixel of the hand pointer that points: the top of the index finger.
inline constexpr QPoint HandPointerHotSpot{8, 0};

/// Returns the 32 x 32 hand pointer shown over the main window's buttons: a white hand with a
/// black outline and a blue cuff, whose raised index finger ends at HandPointerHotSpot.
QImage drawHandPointer();

/// Returns the 32 x 32 pointer the workbook list shows while an entry is carried: a selected
/// row between an up and a down arrow, centred so that the middle of the image points.
QImage drawDragIcon();

/// Returns the application icon drawn for a \a size x \a size image: a bar chart with a
/// weathervane on a blue tile. Small sizes leave out details that would blur.
QImage drawApplicationIcon(int size);

} // namespace plotvane::resources

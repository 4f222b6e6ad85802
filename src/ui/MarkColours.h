// The colours the map view marks the save's outcomes with: bright and far apart, each
// drawn inside a black edge so that it reads on any map at every zoom.
#pragma once

#include "conversion/SaveMarks.h"

#include <QColor>

namespace tesselvar {

inline QColor MarkColour(Mark mark)
{
    switch (mark) {
    case MarkChangedInPlace: return QColor(0xFF, 0xD7, 0x00);      // yellow
    case MarkNewTile: return QColor(0x00, 0xE5, 0xFF);             // cyan
    case MarkReusedTile: return QColor(0x00, 0xE6, 0x76);          // green
    case MarkPaintedDifferently: return QColor(0xFF, 0x40, 0xFF);  // magenta
    case MarkLeftOut: return QColor(0xFF, 0x17, 0x44);             // red
    case MarkOffPalette: return QColor(0xFF, 0x91, 0x00);          // orange
    }
    return Qt::white;
}

// The weightiest mark of a cell's marks, which it is drawn with.
inline Mark WeightiestMark(std::uint8_t marks)
{
    for (const Mark mark : MarksByWeight)
        if ((marks & mark) != 0)
            return mark;
    return MarkChangedInPlace;
}

}  // namespace tesselvar

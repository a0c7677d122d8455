#include "engine/world/ripplesteps.h"

#include "engine/collision/ripple.h"
#include "engine/world/ripplefield.h"

namespace
{
// The surface's buffers seen as a ripple field: the byte buffer holds the shades, the colour buffer the image.
RPL_RippleField FieldOf(const COL_RippleSurface* s)
{
    return {s->width,          s->height, s->current, s->previous, s->wallMask,
            s->wallMaskLength, s->bytes,  s->colours, s->texture};
}
} // namespace

void COL_RippleMaskStep(COL_RippleSurface* surface)
{
    RPL_RippleField field = FieldOf(surface);
    RPL_ApplyWalls(&field);
}

void COL_RippleWaveStep(COL_RippleSurface* surface)
{
    RPL_RippleField field = FieldOf(surface);
    RPL_Step(&field);
    // The step swaps the grids.
    surface->current = field.current;
    surface->previous = field.previous;
}

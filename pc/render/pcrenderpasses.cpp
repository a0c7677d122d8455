// stand-in: see pcrenderpasses.h.
#include "pc/render/pcrenderpasses.h"

#include "pc/render/pcelementdraw.h"

void PCDrawPerPixelElement(const DISP_Element* element, const MATH_Vector* vertices, const float* coordinates)
{
    // Passes its three arguments on unchanged and fixes the face drawer's last one to false.
    PCDrawElementFaces(element, vertices, coordinates, false);
}

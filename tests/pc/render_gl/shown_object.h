// An object that the object renderer draws without a world: a visual of the graphic object with the
// material, placed by its matrix. It takes no reference of either.
#pragma once

#include "engine/base/vec3.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

struct TEST_ShownObject
{
    TEST_ShownObject(DISP_GraphicObject* graphic, DISP_GraphicObject* material, const MATH_Matrix& placement)
        : matrix(placement)
    {
        visual.graphicObject = graphic;
        visual.material = material;
        visual.flags = 0x0D2251FF;
        base.visual = &visual;
        object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
        object.matrices = &matrix;
        object.base = &base;
        object.fadeLevel = 255;
    }
    // A placement that only translates.
    static MATH_Matrix At(MATH_Vector place)
    {
        MATH_Matrix m{};
        MATH_MatrixSetIdentity(&m);
        MATH_SetTranslation(&m, &place);
        return m;
    }
    MATH_Matrix matrix{};
    OBJ_Visual visual{};
    OBJ_BaseData base{};
    OBJ_GameObject object{};
};

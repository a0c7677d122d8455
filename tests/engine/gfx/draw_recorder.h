// Records the draws of geometry objects instead of drawing them: while a recorder lives, the display's
// geometry type writes down each object it is asked to render.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <functional>
#include <vector>

struct DISP_GraphicObject;
struct OBJ_GameObject;

// One draw, as the display's geometry type saw it.
struct Draw
{
    OBJ_GameObject* object;
    DISP_GraphicObject* material;         // the visual's
    std::vector<std::uint32_t> materials; // each element's material number
    std::vector<std::uint32_t> faces;     // each element's triangle count
    std::uint32_t firstColour;
    MATH_Vector translation;
    std::uint32_t secondFlags;
};

class DrawRecorder
{
public:
    DrawRecorder();
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    std::vector<Draw>& draws();
    // Runs at each draw, after it is written down.
    std::function<void(OBJ_GameObject*)> onDraw;

private:
    void (*m_saved)(OBJ_GameObject*);
};

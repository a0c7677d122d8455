// Records every draw of the shared effect object while in scope: the geometry type's render slot is
// swapped for one that copies what the shared geometry holds at that moment.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <vector>

struct EffectDraw
{
    std::vector<MATH_Vector> positions;
    std::vector<std::uint32_t> colours;      // empty when the geometry has no colour array
    std::vector<float> coordinates;          // pairs
    std::uint32_t triangles;                 // of element 0
    std::vector<std::uint16_t> faceVertices; // three per triangle of element 0
    std::uint32_t subMaterial;
    std::uint32_t drawFlags; // the context's base render flags during the draw
};

class EffectDrawRecorder
{
public:
    EffectDrawRecorder();
    ~EffectDrawRecorder();
    EffectDrawRecorder(const EffectDrawRecorder&) = delete;
    EffectDrawRecorder& operator=(const EffectDrawRecorder&) = delete;

    // The draws since the last take.
    std::vector<EffectDraw> Take();

private:
    void (*m_saved)(struct OBJ_GameObject*);
};

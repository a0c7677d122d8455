// The effects drawn for real: a world whose one view shows the automatic effect list through the PC
// driver on the gl backend (offscreen, 64 x 64), frame by frame at 1/60 s with the main loop running and
// the C generator seeded, each frame read back from the presented back buffer. The effects' material draws
// their vertex colours over a soft disc texture, opaque.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/material.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/environment_scope.h"
#include "tests/support/png_image.h"

#include <cstdint>

struct GFX_EffectList;
struct WOR_World;

class EffectScene : public RendererTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The camera at `eye` looking at `target`, world z up.
    void LookAt(const MATH_Vector& eye, const MATH_Vector& target);
    // One frame: clear to black, the world's display pass, the flip; the presented picture.
    PngImage Frame();
    // Frames until `frame` (counted from 1 since the scene began); the last one's picture.
    PngImage FrameUntil(int frame);
    GFX_EffectList* list() const;
    // The fixed list, drawn by the view pass's screen-space pass.
    GFX_EffectList* fixed() const;
    // An effect of the kind at the id in the fixed list, switched on, drawn with the material.
    void MakeFixed(int kind, std::int32_t id, DISP_GraphicObject* material);

    // Before the fixture makes its window: the first window settles the backend.
    EnvironmentScope backend_{"TVM_BACKEND", "gl"};
    WOR_World* world_ = nullptr;
    // Held by the scene: the effects' material.
    DISP_GraphicObject* material_ = nullptr;
    int frames_ = 0;

private:
    MAT_Level level_{};
    std::int32_t loopWas_ = 0;
    float frameTimeWas_ = 0.0f;
};

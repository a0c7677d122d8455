// Drawing a geometry element with a material: once per level, each level choosing its colour source,
// alpha, render mode (texture, render flags, alpha reference) and texture coordinates with an optional 2D
// transform that can scroll and rotate over time. A level may be combined with the next into one
// two-texture pass, be drawn a second time, or be the per-pixel partner of the level before it.
#pragma once

#include "engine/display/material.h"

struct DISP_Element;
struct DISP_SpriteList;

// The level transform: u' = m00 u + m10 v + tu, v' = m01 u + m11 v + tv.
struct MAT_Transform
{
    float m00;
    float m01;
    float m10;
    float m11;
    float tu;
    float tv;
};

// Draws the element of the graphic object (a geometry) with the material, a list's sub-material
// min(count - 1, the element's material number), or the default material when there is none.
void MAT_DrawElement(DISP_GraphicObject* object, DISP_GraphicObject* material, DISP_Element* element);
// Draws the sprite list once per level of its material (chosen as for an element by the list's material
// number), with the level's colours and render mode; the material colour is the base colour.
void MAT_DrawSprites(DISP_GraphicObject* object, DISP_GraphicObject* material, DISP_SpriteList* sprites);
// Builds the level's transform; scrolling and continuous rotation advance once per display frame.
void MAT_LevelTransform(MAT_Level* level, MAT_Transform* out);

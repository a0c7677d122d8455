// Kind 23, the screen gauge: a panel, fill bar, level gauge, tube or nine-slice frame drawn on the view
// with the owner's material. Below alpha 1 it also scales the material's level transparency for its
// draw and gives back exactly what it took.
#pragma once

#include <cstdint>

struct GFX_Effect;
struct GFX_ScreenGauge;
struct MAT_Level;
struct MAT_Material;
struct OBJ_GameObject;

void* GFX_CreateScreenGauge(OBJ_GameObject* owner);
// Always 1; nothing is drawn without an owner with a visual material, or for A = B = -1.
int GFX_RenderScreenGauge(GFX_Effect* effect, void* data);
void GFX_ForgetScreenGaugeOwner(void* data, const OBJ_GameObject* object);

// The gauge in view pixels, and the view.
struct GFX_GaugePlace
{
    float x, y, w, h;
    float viewLeft, viewTop, viewWidth, viewHeight;
};
GFX_GaugePlace GFX_Gauge_Place(const GFX_ScreenGauge* gauge);

// The styles of the (A, B) pair.
enum class GFX_GaugeStyle
{
    None,
    Panel,
    FillBar,
    Level,
    Tube,
    FrameCorner,
    FrameCentre,
    FrameAt,
};
GFX_GaugeStyle GFX_Gauge_Style(std::int32_t a, std::int32_t b);

// The builders fill the shared geometry and answer the vertex count (0 when refused). The panel shows
// the fraction of its width (1 for the plain panel, the fill for the fill bar).
int GFX_Gauge_BuildPanel(const GFX_GaugePlace& place, float fraction, std::int32_t subMaterial, std::uint32_t colour);
int GFX_Gauge_BuildLevel(const GFX_GaugePlace& place, float fill, std::int32_t background, std::int32_t fillMaterial,
                         std::uint32_t colour);
int GFX_Gauge_BuildTube(const GFX_GaugePlace& place, std::int32_t subMaterial, std::uint32_t alphaByte);
int GFX_Gauge_BuildFrame(float centreX, float centreY, float viewWidth, float viewHeight, float width, float height,
                         float borderX, float borderY, std::int32_t subMaterial, std::uint32_t colour);

// The level values the alpha scaling changed, in order.
struct GFX_GaugeAlphaUndo
{
    static constexpr int kCapacity = 4;
    MAT_Level* levels[kCapacity];
    std::uint32_t values[kCapacity];
    int count;
};
// Scales the owner's material (or the selector's sub-materials A and B) for a draw at alpha below 1.
void GFX_Gauge_ScaleMaterialAlpha(const GFX_ScreenGauge* gauge, float alpha, GFX_GaugeAlphaUndo* undo);
// Scales the eligible levels of one material while the undo has room.
void GFX_Gauge_ScaleLevels(MAT_Material* material, float alpha, GFX_GaugeAlphaUndo* undo);
// Writes the saved values back in reverse order, so that a level scaled twice ends as it began.
void GFX_Gauge_UndoMaterialAlpha(GFX_GaugeAlphaUndo* undo);

#include "engine/gfx/effectparams.h"

#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "platform/addr32.h"

#include <cstddef>
#include <cstring>

namespace
{
constexpr GFX_ParamEntry kFloatKind1[] = {{GFX_EntryKind::Float, offsetof(GFX_Beam, halfWidth)}, {GFX_EntryKind::Float, offsetof(GFX_Beam, capLength)}};
constexpr GFX_ParamEntry kFloatKind2[] = {{GFX_EntryKind::Float, offsetof(GFX_Lightning, halfWidth)}, {GFX_EntryKind::Float, offsetof(GFX_Lightning, amplitude)}, {GFX_EntryKind::Float, offsetof(GFX_Lightning, clock)}, {GFX_EntryKind::Float, offsetof(GFX_Lightning, growTime)}, {GFX_EntryKind::Float, offsetof(GFX_Lightning, retractStart)}, {GFX_EntryKind::Float, offsetof(GFX_Lightning, endOfLife)}};
constexpr GFX_ParamEntry kFloatKind4[] = {{GFX_EntryKind::Float, offsetof(GFX_Glow, size)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, fadeOutTime)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, sampleSpacing)}};
constexpr GFX_ParamEntry kFloatKind5[] = {{GFX_EntryKind::Float, offsetof(GFX_Glow, size)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, fadeOutTime)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, sampleSpacing)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, colour)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, fadedColour)}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[0])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[1])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[2])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[3])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[4])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[5])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[6])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[0])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[1])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[2])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[3])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[4])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[5])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[6])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[7])}, {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[8])}};
constexpr GFX_ParamEntry kFloatKind6[] = {{GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, life)}, {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, velocityKept)}, {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, birthSize)}, {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, endSize)}};
constexpr GFX_ParamEntry kFloatKind8[] = {{GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[0])}, {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[1])}, {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[2])}, {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, timeLeft)}, {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, width)}};
constexpr GFX_ParamEntry kFloatKind9[] = {{GFX_EntryKind::Float, offsetof(GFX_SparkFountain, coneHalfAngle)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, speedMin)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, speedMax)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, drag)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, streakWidth)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, lifeMin)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, lifeMax)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, stretch)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, interval)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, reignitionMin)}, {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, reignitionMax)}};
constexpr GFX_ParamEntry kFloatKind10[] = {{GFX_EntryKind::Setter, offsetof(GFX_Streak, life)}, {GFX_EntryKind::Setter, offsetof(GFX_Streak, birthLength)}, {GFX_EntryKind::Setter, offsetof(GFX_Streak, endLength)}, {GFX_EntryKind::Setter, offsetof(GFX_Streak, widthFactor)}};
constexpr GFX_ParamEntry kFloatKind11[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, delay)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, rise)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, hold)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, fall)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, finalHold)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, stored)}};
constexpr GFX_ParamEntry kFloatKind12[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)}};
constexpr GFX_ParamEntry kFloatKind13[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}};
constexpr GFX_ParamEntry kFloatKind14[] = {{GFX_EntryKind::Float, offsetof(GFX_WindowMask, left)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, top)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, right)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, bottom)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, openingDelay)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, openingTime)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, closingTime)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markInsetX)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markInsetY)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markArmX)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markArmY)}, {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markThickness)}};
constexpr GFX_ParamEntry kFloatKind15[] = {{GFX_EntryKind::Float, offsetof(GFX_Iris, delay)}, {GFX_EntryKind::Float, offsetof(GFX_Iris, close)}, {GFX_EntryKind::Float, offsetof(GFX_Iris, hold)}, {GFX_EntryKind::Float, offsetof(GFX_Iris, open)}};
constexpr GFX_ParamEntry kFloatKind16[] = {{GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, zoom)}, {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, blinkPeriod)}, {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, openTime)}, {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, openTimeLeft)}};
constexpr GFX_ParamEntry kFloatKind17[] = {{GFX_EntryKind::Float, offsetof(GFX_ObjectRedraw, stored)}};
constexpr GFX_ParamEntry kFloatKind18[] = {{GFX_EntryKind::Float, offsetof(GFX_LightBurst, jitterA)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMinA)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMaxA)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMinA)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMaxA)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, jitterB)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMinB)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMaxB)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMinB)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMaxB)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, reach)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, ringRadius)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, followTime)}, {GFX_EntryKind::Float, offsetof(GFX_LightBurst, drawDistance)}};
constexpr GFX_ParamEntry kFloatKind20[] = {{GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, life)}, {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, growth)}, {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, interval)}, {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, speed)}};
constexpr GFX_ParamEntry kFloatKind21[] = {{GFX_EntryKind::Float, offsetof(GFX_AxisGlow, width)}, {GFX_EntryKind::Float, offsetof(GFX_AxisGlow, stretchLimit)}, {GFX_EntryKind::Float, offsetof(GFX_AxisGlow, backOffset)}};
constexpr GFX_ParamEntry kFloatKind22[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kFloatKind23[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, x)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, y)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, width)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, height)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, level)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, alpha)}};
constexpr GFX_ParamEntry kFloatKind24[] = {{GFX_EntryKind::Float, offsetof(GFX_CompoundEffect, value)}, {GFX_EntryKind::Float, offsetof(GFX_CompoundEffect, opacity)}};
constexpr GFX_ParamEntry kFloatKind25[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenFade, fadeIn)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenFade, hold)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenFade, fadeOut)}};
constexpr GFX_ParamEntry kFloatKind26[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenEffect, strength)}};
constexpr GFX_ParamEntry kIntKind1[] = {{GFX_EntryKind::Int32, offsetof(GFX_Beam, colour)}};
constexpr GFX_ParamEntry kIntKind2[] = {{GFX_EntryKind::Int32, offsetof(GFX_Lightning, pointsWanted)}, {GFX_EntryKind::Int32, offsetof(GFX_Lightning, flags)}, {GFX_EntryKind::Int32, offsetof(GFX_Lightning, colour)}};
constexpr GFX_ParamEntry kIntKind4[] = {{GFX_EntryKind::Int16, offsetof(GFX_Glow, glowFlags)}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, subMaterial)}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, colour)}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, fadedColour)}};
constexpr GFX_ParamEntry kIntKind5[] = {{GFX_EntryKind::Int16, offsetof(GFX_Glow, glowFlags)}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, subMaterial)}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[0])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[1])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[2])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[3])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[4])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[5])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[6])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[7])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[8])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[0])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[1])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[2])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[3])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[4])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[5])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[6])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[7])}, {GFX_EntryKind::Int32, offsetof(GFX_Glow, position.x)}};
constexpr GFX_ParamEntry kIntKind6[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_PuffEmitter, birthColour)}, {GFX_EntryKind::Int32, offsetof(GFX_PuffEmitter, endColour)}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kIntKind7[] = {{GFX_EntryKind::Int16, offsetof(GFX_CellGrid, stored)}, {GFX_EntryKind::Int8, offsetof(GFX_CellGrid, rows)}, {GFX_EntryKind::Int8, offsetof(GFX_CellGrid, columns)}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[0])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[1])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[2])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[3])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[4])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[5])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[6])}, {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[7])}};
constexpr GFX_ParamEntry kIntKind8[] = {{GFX_EntryKind::Int32, offsetof(GFX_MotionTracer, colour)}};
constexpr GFX_ParamEntry kIntKind9[] = {{GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, slotsWanted)}, {GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, colour)}, {GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, mode)}};
constexpr GFX_ParamEntry kIntKind10[] = {{GFX_EntryKind::Int32, offsetof(GFX_StreakList, capacity)}, {GFX_EntryKind::Int32, offsetof(GFX_StreakList, stored)}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, offsetof(GFX_Streak, birthColour)}};
constexpr GFX_ParamEntry kIntKind11[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenBlend, colourA)}, {GFX_EntryKind::Int32, offsetof(GFX_ScreenBlend, colourB)}};
constexpr GFX_ParamEntry kIntKind12[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}, {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}};
constexpr GFX_ParamEntry kIntKind13[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}, {GFX_EntryKind::None, 0}};
constexpr GFX_ParamEntry kIntKind14[] = {{GFX_EntryKind::Int32, offsetof(GFX_WindowMask, maskFlags)}, {GFX_EntryKind::Int32, offsetof(GFX_WindowMask, colour)}, {GFX_EntryKind::Int32, offsetof(GFX_WindowMask, markColour)}};
constexpr GFX_ParamEntry kIntKind15[] = {{GFX_EntryKind::Int32, offsetof(GFX_Iris, colour)}};
constexpr GFX_ParamEntry kIntKind16[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_MinimapPanel, blockMask)}, {GFX_EntryKind::Int8, offsetof(GFX_MinimapPanel, cornerRotation)}, {GFX_EntryKind::Int8, offsetof(GFX_MinimapPanel, flashingBlock)}};
constexpr GFX_ParamEntry kIntKind18[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, rayCount)}, {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, colour)}, {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, burstFlags)}, {GFX_EntryKind::Int8, offsetof(GFX_LightBurst, forcedHidden)}};
constexpr GFX_ParamEntry kIntKind19[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_TextSnapshot, topColour)}, {GFX_EntryKind::Int32, offsetof(GFX_TextSnapshot, bottomColour)}};
constexpr GFX_ParamEntry kIntKind20[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Int32, offsetof(GFX_ExhaustStream, birthColour)}, {GFX_EntryKind::Int32, offsetof(GFX_ExhaustStream, endColour)}};
constexpr GFX_ParamEntry kIntKind21[] = {{GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, storedA)}, {GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, colour)}, {GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, storedB)}};
constexpr GFX_ParamEntry kIntKind22[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kIntKind23[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenGauge, materialA)}, {GFX_EntryKind::Int32, offsetof(GFX_ScreenGauge, materialB)}};
constexpr GFX_ParamEntry kIntKind25[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenFade, colour)}};
constexpr GFX_ParamEntry kIntKind26[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenEffect, request)}, {GFX_EntryKind::Int32, offsetof(GFX_ScreenEffect, style)}};
constexpr GFX_ParamEntry kVectorKind1[] = {{GFX_EntryKind::Vector, offsetof(GFX_Beam, start)}, {GFX_EntryKind::Vector, offsetof(GFX_Beam, end)}, {GFX_EntryKind::Vector, offsetof(GFX_Beam, up)}};
constexpr GFX_ParamEntry kVectorKind2[] = {{GFX_EntryKind::Vector, offsetof(GFX_Lightning, start)}, {GFX_EntryKind::Vector, offsetof(GFX_Lightning, end)}, {GFX_EntryKind::Vector, offsetof(GFX_Lightning, up)}};
constexpr GFX_ParamEntry kVectorKind4[] = {{GFX_EntryKind::Vector, offsetof(GFX_Glow, position)}, {GFX_EntryKind::Vector, offsetof(GFX_Glow, offset)}};
constexpr GFX_ParamEntry kVectorKind5[] = {{GFX_EntryKind::Vector, offsetof(GFX_Glow, position)}, {GFX_EntryKind::Vector, offsetof(GFX_Glow, offset)}};
constexpr GFX_ParamEntry kVectorKind6[] = {{GFX_EntryKind::Vector, offsetof(GFX_PuffEmitter, position)}, {GFX_EntryKind::Vector, offsetof(GFX_PuffEmitter, velocity)}};
constexpr GFX_ParamEntry kVectorKind7[] = {{GFX_EntryKind::Vector, offsetof(GFX_CellGrid, origin)}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind8[] = {{GFX_EntryKind::Vector, offsetof(GFX_MotionTracer, colour)}};
constexpr GFX_ParamEntry kVectorKind9[] = {{GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, position)}, {GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, axis)}, {GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, acceleration)}};
constexpr GFX_ParamEntry kVectorKind10[] = {{GFX_EntryKind::Setter, offsetof(GFX_Streak, position)}, {GFX_EntryKind::Setter, offsetof(GFX_Streak, velocity)}};
constexpr GFX_ParamEntry kVectorKind12[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind13[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind16[] = {{GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, turningFirst)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, turningSecond)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, mapOrigin)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, mapExtent)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, iconOffset)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, fixedFirst)}, {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, fixedSecond)}};
constexpr GFX_ParamEntry kVectorKind17[] = {{GFX_EntryKind::Vector, offsetof(GFX_ObjectRedraw, position)}};
constexpr GFX_ParamEntry kVectorKind18[] = {{GFX_EntryKind::Vector, offsetof(GFX_LightBurst, position)}};
constexpr GFX_ParamEntry kVectorKind20[] = {{GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, position)}, {GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, direction)}, {GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, up)}};
constexpr GFX_ParamEntry kVectorKind21[] = {{GFX_EntryKind::Vector, offsetof(GFX_AxisGlow, position)}, {GFX_EntryKind::Vector, offsetof(GFX_AxisGlow, axis)}};
constexpr GFX_ParamEntry kVectorKind22[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind24[] = {{GFX_EntryKind::Vector, offsetof(GFX_CompoundEffect, origin)}};
constexpr GFX_ParamEntry kObjectKind26[] = {{GFX_EntryKind::ObjectWord, offsetof(GFX_ScreenEffect, state)}, {GFX_EntryKind::ObjectWord, offsetof(GFX_ScreenEffect, flashFlags)}};

constexpr GFX_ParamRow kFloatRows[GFX_KIND_COUNT] = {
    {0, 0, nullptr},
    {1000, 2, kFloatKind1},
    {2000, 6, kFloatKind2},
    {0, 0, nullptr},
    {4000, 3, kFloatKind4},
    {4000, 21, kFloatKind5},
    {6000, 4, kFloatKind6},
    {0, 0, nullptr},
    {8000, 5, kFloatKind8},
    {9000, 11, kFloatKind9},
    {10000, 4, kFloatKind10},
    {11000, 6, kFloatKind11},
    {12000, 20, kFloatKind12},
    {13000, 20, kFloatKind13},
    {14000, 12, kFloatKind14},
    {15000, 4, kFloatKind15},
    {16000, 4, kFloatKind16},
    {17000, 1, kFloatKind17},
    {18000, 14, kFloatKind18},
    {0, 0, nullptr},
    {20000, 4, kFloatKind20},
    {21000, 3, kFloatKind21},
    {22000, 6, kFloatKind22},
    {23000, 6, kFloatKind23},
    {24000, 2, kFloatKind24},
    {25000, 3, kFloatKind25},
    {26000, 1, kFloatKind26},
    {0, 0, nullptr},
};

constexpr GFX_ParamRow kIntRows[GFX_KIND_COUNT] = {
    {0, 0, nullptr},
    {1100, 1, kIntKind1},
    {2100, 3, kIntKind2},
    {0, 0, nullptr},
    {4100, 4, kIntKind4},
    {4100, 20, kIntKind5},
    {6100, 4, kIntKind6},
    {7100, 11, kIntKind7},
    {8100, 1, kIntKind8},
    {9100, 3, kIntKind9},
    {10100, 4, kIntKind10},
    {11100, 2, kIntKind11},
    {12100, 20, kIntKind12},
    {13100, 20, kIntKind13},
    {14100, 3, kIntKind14},
    {15100, 1, kIntKind15},
    {16100, 6, kIntKind16},
    {0, 0, nullptr},
    {18100, 5, kIntKind18},
    {19100, 3, kIntKind19},
    {20100, 3, kIntKind20},
    {21100, 3, kIntKind21},
    {22100, 3, kIntKind22},
    {23100, 2, kIntKind23},
    {0, 0, nullptr},
    {25100, 1, kIntKind25},
    {26100, 2, kIntKind26},
    {0, 0, nullptr},
};

constexpr GFX_ParamRow kVectorRows[GFX_KIND_COUNT] = {
    {0, 0, nullptr},
    {1200, 3, kVectorKind1},
    {2200, 3, kVectorKind2},
    {0, 0, nullptr},
    {4200, 2, kVectorKind4},
    {4200, 2, kVectorKind5},
    {6200, 2, kVectorKind6},
    {7200, 4, kVectorKind7},
    {8200, 1, kVectorKind8},
    {9200, 3, kVectorKind9},
    {10200, 2, kVectorKind10},
    {0, 0, nullptr},
    {12200, 20, kVectorKind12},
    {13200, 20, kVectorKind13},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {16200, 7, kVectorKind16},
    {17200, 1, kVectorKind17},
    {18200, 1, kVectorKind18},
    {0, 0, nullptr},
    {20200, 3, kVectorKind20},
    {21200, 2, kVectorKind21},
    {22200, 3, kVectorKind22},
    {0, 0, nullptr},
    {24200, 1, kVectorKind24},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
};

constexpr GFX_ParamRow kObjectRows[GFX_KIND_COUNT] = {
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {0, 0, nullptr},
    {26300, 2, kObjectKind26},
    {0, 0, nullptr},
};

constexpr GFX_ParamRow kNoRow{0, 0, nullptr};

constexpr std::size_t kRecordSizes[GFX_KIND_COUNT] = {
    0,
    sizeof(GFX_Beam),
    sizeof(GFX_Lightning),
    0,
    sizeof(GFX_Glow),
    sizeof(GFX_Glow),
    sizeof(GFX_PuffEmitter),
    sizeof(GFX_CellGrid),
    sizeof(GFX_MotionTracer),
    sizeof(GFX_SparkFountain),
    sizeof(GFX_StreakList),
    sizeof(GFX_ScreenBlend),
    sizeof(GFX_RibbonTrail),
    sizeof(GFX_ParticleEmitter),
    sizeof(GFX_WindowMask),
    sizeof(GFX_Iris),
    sizeof(GFX_MinimapPanel),
    sizeof(GFX_ObjectRedraw),
    sizeof(GFX_LightBurst),
    sizeof(GFX_TextSnapshot),
    sizeof(GFX_ExhaustStream),
    sizeof(GFX_AxisGlow),
    sizeof(GFX_ParticleSpray),
    sizeof(GFX_ScreenGauge),
    sizeof(GFX_CompoundEffect),
    sizeof(GFX_ScreenFade),
    sizeof(GFX_ScreenEffect),
    0,
};

constexpr std::uint32_t Width(GFX_EntryKind kind)
{
    switch (kind)
    {
    case GFX_EntryKind::Int8:
        return 1;
    case GFX_EntryKind::Int16:
        return 2;
    case GFX_EntryKind::Int32:
    case GFX_EntryKind::Float:
    case GFX_EntryKind::ObjectWord:
        return 4;
    case GFX_EntryKind::Vector:
        return 12;
    default:
        return 0;
    }
}

// Every plain entry lies inside its kind's record.
constexpr bool RowsInside(const GFX_ParamRow* rows)
{
    for (int kind = 0; kind < GFX_KIND_COUNT; ++kind)
    {
        for (int i = 0; i < rows[kind].count; ++i)
        {
            const GFX_ParamEntry& entry = rows[kind].entries[i];
            if (entry.kind != GFX_EntryKind::Setter && entry.offset + Width(entry.kind) > kRecordSizes[kind])
            {
                return false;
            }
        }
    }
    return true;
}
static_assert(RowsInside(kFloatRows) && RowsInside(kIntRows) && RowsInside(kVectorRows) && RowsInside(kObjectRows));

// The puns kept from the number tables: the fields they span must be contiguous.
static_assert(offsetof(GFX_MotionTracer, lastViewPoint) == offsetof(GFX_MotionTracer, colour) + 4,
              "8200 spans the colour and the first two words of the stored point");
static_assert(offsetof(GFX_Glow, fadedColour) == offsetof(GFX_Glow, colour) + 4);
static_assert(sizeof(GFX_RibbonTrail::gravity) == 4 && offsetof(GFX_RibbonTrail, gravity) == 0);
static_assert(sizeof(GFX_ScreenEffect::state) == 4 && sizeof(GFX_ScreenEffect::flashFlags) == 4);

const GFX_ParamRow* RowsOf(GFX_ValueType type)
{
    switch (type)
    {
    case GFX_ValueType::Float:
        return kFloatRows;
    case GFX_ValueType::Int:
        return kIntRows;
    case GFX_ValueType::Vector:
        return kVectorRows;
    default:
        return kObjectRows;
    }
}

struct Target
{
    GFX_Effect* effect;
    const GFX_ParamEntry* entry;
    std::int32_t number;
};

// The effect and the entry that the number addresses for the effect's kind; a null entry when either
// is missing or the number is out of range.
Target Find(GFX_EffectList* list, std::int32_t id, std::int32_t number, GFX_ValueType type)
{
    GFX_Effect* effect = GFX_FindEffect(list, id);
    if (!effect || !effect->data)
    {
        return {effect, nullptr, number};
    }
    const GFX_ParamRow& row = GFX_GetParamRow(type, effect->kind);
    const std::int64_t index = std::int64_t{number} - row.first;
    if (index < 0 || index >= row.count)
    {
        return {effect, nullptr, number};
    }
    return {effect, &row.entries[index], number};
}

std::uint8_t* FieldOf(const Target& target)
{
    return static_cast<std::uint8_t*>(target.effect->data) + target.entry->offset;
}

const GFX_KindRow* KindOf(const Target& target)
{
    return GFX_GetKindRow(target.effect->kind);
}
} // namespace

const GFX_ParamRow& GFX_GetParamRow(GFX_ValueType type, int kind)
{
    return kind >= 0 && kind < GFX_KIND_COUNT ? RowsOf(type)[kind] : kNoRow;
}

std::uint32_t GFX_EntryWidth(GFX_EntryKind kind)
{
    return Width(kind);
}

float GFX_GetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Float);
    float value = 0.0f;
    if (target.entry && target.entry->kind == GFX_EntryKind::Float)
    {
        std::memcpy(&value, FieldOf(target), sizeof value);
    }
    return value;
}

void GFX_SetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, float value)
{
    const Target target = Find(list, id, number, GFX_ValueType::Float);
    if (!target.entry)
    {
        return;
    }
    if (target.entry->kind == GFX_EntryKind::Float)
    {
        std::memcpy(FieldOf(target), &value, sizeof value);
    }
    else if (target.entry->kind == GFX_EntryKind::Setter && KindOf(target)->setFloat)
    {
        KindOf(target)->setFloat(target.effect->data, number, target.entry->offset, value);
    }
}

std::int32_t GFX_GetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Int);
    if (!target.entry)
    {
        return 0;
    }
    switch (target.entry->kind)
    {
    case GFX_EntryKind::Int8:
    {
        std::int8_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        return value;
    }
    case GFX_EntryKind::Int16:
    {
        std::int16_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        return value;
    }
    case GFX_EntryKind::Int32:
    {
        std::int32_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        return value;
    }
    default:
        return 0;
    }
}

void GFX_SetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, std::int32_t value)
{
    const Target target = Find(list, id, number, GFX_ValueType::Int);
    if (!target.entry)
    {
        return;
    }
    const std::uint32_t width = Width(target.entry->kind);
    if (target.entry->kind == GFX_EntryKind::Setter)
    {
        if (KindOf(target)->setInt)
        {
            KindOf(target)->setInt(target.effect->data, number, target.entry->offset, value);
        }
    }
    else if (width > 0 && width <= 4)
    {
        // The low bytes of the value, little-endian.
        std::memcpy(FieldOf(target), &value, width);
    }
}

float* GFX_GetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Vector);
    if (!target.entry || target.entry->kind != GFX_EntryKind::Vector)
    {
        return nullptr;
    }
    return reinterpret_cast<float*>(FieldOf(target));
}

void GFX_SetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, const float* value)
{
    const Target target = Find(list, id, number, GFX_ValueType::Vector);
    if (!target.entry || !value)
    {
        return;
    }
    if (target.entry->kind == GFX_EntryKind::Vector)
    {
        std::memcpy(FieldOf(target), value, 3 * sizeof(float));
    }
    else if (target.entry->kind == GFX_EntryKind::Setter && KindOf(target)->setVector)
    {
        KindOf(target)->setVector(target.effect->data, number, target.entry->offset, value);
    }
}

void GFX_SetEffectObjectParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, OBJ_GameObject* object)
{
    const Target target = Find(list, id, number, GFX_ValueType::Object);
    if (target.entry && target.entry->kind == GFX_EntryKind::ObjectWord)
    {
        const std::uint32_t word = ADDR32_FromPtr(object);
        std::memcpy(FieldOf(target), &word, sizeof word);
    }
}

std::int32_t GFX_Kind1Query(std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

/*
 * Maps script parameter numbers to fields inside effect records and reads or writes those fields.
 * For each value type there is a table with one row per effect kind; a row holds its first number
 * and a list of entries, each giving a storage form and a byte offset. An access finds the effect
 * by id, finds the entry from the effect's kind and the number, and then copies bytes at that
 * offset or, for a Setter entry, leaves the write to a function of the kind. Numbers follow the
 * pattern kind * 1000, plus 100 for integers, 200 for vectors and 300 for objects, plus the entry
 * index; kind 5 uses the numbers of kind 4. Compile-time checks keep the plain entries inside
 * their records.
 */
#include "engine/gfx/effectparams.h"

#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "platform/addr32.h"

#include <cstddef>
#include <cstring>

namespace
{
// Stands for a kind without parameters of some type. Its count of 0 means the null entry pointer
// is not followed by a loop over the row.
constexpr GFX_ParamRow kNoRow{0, 0, nullptr};

// N is deduced from the array, so a row's count cannot drift from its entries. The row keeps a
// pointer to the array, which therefore has to have static storage, as the tables below do.
template <std::size_t N> constexpr GFX_ParamRow Row(std::int32_t first, const GFX_ParamEntry (&entries)[N])
{
    return {first, static_cast<std::int32_t>(N), entries};
}

// An entry's place in the array decides its number: 1000 is halfWidth and 1001 is capLength.
// Inserting or reordering entries would renumber what scripts use, so new ones belong at the end.
constexpr GFX_ParamEntry kFloatKind1[] = {{GFX_EntryKind::Float, offsetof(GFX_Beam, halfWidth)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Beam, capLength)}};
// Numbers 2000 to 2005. The running clock at 2002 is a plain entry like the others, so it can be
// read through its number too.
constexpr GFX_ParamEntry kFloatKind2[] = {{GFX_EntryKind::Float, offsetof(GFX_Lightning, halfWidth)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Lightning, amplitude)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Lightning, clock)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Lightning, growTime)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Lightning, retractStart)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Lightning, endOfLife)}};
// These three entries match the first three of kind 5, so 4000 to 4002 mean the same for both
// kinds.
constexpr GFX_ParamEntry kFloatKind4[] = {{GFX_EntryKind::Float, offsetof(GFX_Glow, size)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, fadeOutTime)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, sampleSpacing)}};
// Kind 5 shares the GFX_Glow record with kind 4 but reaches more of it: 4005 to 4011 are stored[0]
// to stored[6], and 4012 to 4020 are layerSizes[0] to layerSizes[8]. Entries 4003 and 4004 treat
// the two colour words as floats, so the bits are copied without conversion: a colour word of
// 0x3F800000 reads as 1.0.
constexpr GFX_ParamEntry kFloatKind5[] = {{GFX_EntryKind::Float, offsetof(GFX_Glow, size)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, fadeOutTime)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, sampleSpacing)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, colour)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, fadedColour)},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[0])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[1])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[2])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[3])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[4])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[5])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, stored[6])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[0])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[1])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[2])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[3])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[4])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[5])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[6])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[7])},
                                          {GFX_EntryKind::Float, offsetof(GFX_Glow, layerSizes[8])}};
constexpr GFX_ParamEntry kFloatKind6[] = {{GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, life)},
                                          {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, velocityKept)},
                                          {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, birthSize)},
                                          {GFX_EntryKind::Float, offsetof(GFX_PuffEmitter, endSize)}};
// The point is exposed as three single floats, 8000 to 8002, which leaves timeLeft at 8003 and
// width at 8004.
constexpr GFX_ParamEntry kFloatKind8[] = {{GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[0])},
                                          {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[1])},
                                          {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, point[2])},
                                          {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, timeLeft)},
                                          {GFX_EntryKind::Float, offsetof(GFX_MotionTracer, width)}};
// Numbers 9000 to 9010. An entry holds just a storage form and an offset, so nothing in this table
// keeps a minimum such as speedMin at or below its maximum.
constexpr GFX_ParamEntry kFloatKind9[] = {{GFX_EntryKind::Float, offsetof(GFX_SparkFountain, coneHalfAngle)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, speedMin)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, speedMax)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, drag)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, streakWidth)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, lifeMin)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, lifeMax)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, stretch)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, interval)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, reignitionMin)},
                                          {GFX_EntryKind::Float, offsetof(GFX_SparkFountain, reignitionMax)}};
// The offsets here are into GFX_Streak, while the record of kind 10 is a GFX_StreakList. Copying
// to data plus offset would hit the wrong bytes, which is why these are Setter entries. A read of
// 10000 to 10003 gives 0.
constexpr GFX_ParamEntry kFloatKind10[] = {{GFX_EntryKind::Setter, offsetof(GFX_Streak, life)},
                                           {GFX_EntryKind::Setter, offsetof(GFX_Streak, birthLength)},
                                           {GFX_EntryKind::Setter, offsetof(GFX_Streak, endLength)},
                                           {GFX_EntryKind::Setter, offsetof(GFX_Streak, widthFactor)}};
// The entries follow the order delay, rise, hold, fall, finalHold, so 11003 is fall; 11005 reaches
// the stored value.
constexpr GFX_ParamEntry kFloatKind11[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, delay)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, rise)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, hold)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, fall)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, finalHold)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenBlend, stored)}};
// The first sixteen numbers, 12000 to 12015, go through a setter and carry no offset of their own.
// The last four, 12016 to 12019, are plain and all reach the same gravity field at offset 0, so a
// write to one shows up in reads of the other three.
constexpr GFX_ParamEntry kFloatKind12[] = {{GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)},
                                           {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)},
                                           {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)},
                                           {GFX_EntryKind::Float, offsetof(GFX_RibbonTrail, gravity)}};
// Same layout as kind 12 for 13000 to 13015, but 13016 to 13019 are None. Those places keep the
// row at twenty entries while a read of them gives 0.
constexpr GFX_ParamEntry kFloatKind13[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0}};
// Numbers 14000 to 14011: four edges, three times, then the five values of the mark. For example,
// 14006 is closingTime and 14011 is markThickness.
constexpr GFX_ParamEntry kFloatKind14[] = {{GFX_EntryKind::Float, offsetof(GFX_WindowMask, left)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, top)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, right)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, bottom)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, openingDelay)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, openingTime)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, closingTime)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markInsetX)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markInsetY)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markArmX)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markArmY)},
                                           {GFX_EntryKind::Float, offsetof(GFX_WindowMask, markThickness)}};
constexpr GFX_ParamEntry kFloatKind15[] = {{GFX_EntryKind::Float, offsetof(GFX_Iris, delay)},
                                           {GFX_EntryKind::Float, offsetof(GFX_Iris, close)},
                                           {GFX_EntryKind::Float, offsetof(GFX_Iris, hold)},
                                           {GFX_EntryKind::Float, offsetof(GFX_Iris, open)}};
// Both openTime at 16002 and openTimeLeft at 16003 are plain fields, so setting one does not
// adjust the other.
constexpr GFX_ParamEntry kFloatKind16[] = {{GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, zoom)},
                                           {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, blinkPeriod)},
                                           {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, openTime)},
                                           {GFX_EntryKind::Float, offsetof(GFX_MinimapPanel, openTimeLeft)}};
constexpr GFX_ParamEntry kFloatKind17[] = {{GFX_EntryKind::Float, offsetof(GFX_ObjectRedraw, stored)}};
// Two sets of five entries in the same order, then four shared ones. An A value and its B partner
// are five numbers apart: lengthMinA is 18001 and lengthMinB is 18006. The shared values start at
// 18010 with reach.
constexpr GFX_ParamEntry kFloatKind18[] = {{GFX_EntryKind::Float, offsetof(GFX_LightBurst, jitterA)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMinA)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMaxA)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMinA)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMaxA)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, jitterB)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMinB)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, lengthMaxB)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMinB)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, widthMaxB)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, reach)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, ringRadius)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, followTime)},
                                           {GFX_EntryKind::Float, offsetof(GFX_LightBurst, drawDistance)}};
constexpr GFX_ParamEntry kFloatKind20[] = {{GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, life)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, growth)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, interval)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ExhaustStream, speed)}};
constexpr GFX_ParamEntry kFloatKind21[] = {{GFX_EntryKind::Float, offsetof(GFX_AxisGlow, width)},
                                           {GFX_EntryKind::Float, offsetof(GFX_AxisGlow, stretchLimit)},
                                           {GFX_EntryKind::Float, offsetof(GFX_AxisGlow, backOffset)}};
// The whole row goes through setters, so no field of this kind can be read back as a float by
// number; reads give 0.
constexpr GFX_ParamEntry kFloatKind22[] = {{GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kFloatKind23[] = {
    {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, x)},     {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, y)},
    {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, width)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, height)},
    {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, level)}, {GFX_EntryKind::Float, offsetof(GFX_ScreenGauge, alpha)}};
constexpr GFX_ParamEntry kFloatKind24[] = {{GFX_EntryKind::Float, offsetof(GFX_CompoundEffect, value)},
                                           {GFX_EntryKind::Float, offsetof(GFX_CompoundEffect, opacity)}};
constexpr GFX_ParamEntry kFloatKind25[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenFade, fadeIn)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenFade, hold)},
                                           {GFX_EntryKind::Float, offsetof(GFX_ScreenFade, fadeOut)}};
constexpr GFX_ParamEntry kFloatKind26[] = {{GFX_EntryKind::Float, offsetof(GFX_ScreenEffect, strength)}};
// The integer tables start here. Their numbers begin at 100 past the kind's float numbers, so
// colour is 1100.
constexpr GFX_ParamEntry kIntKind1[] = {{GFX_EntryKind::Int32, offsetof(GFX_Beam, colour)}};
constexpr GFX_ParamEntry kIntKind2[] = {{GFX_EntryKind::Int32, offsetof(GFX_Lightning, pointsWanted)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Lightning, flags)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Lightning, colour)}};
// glowFlags is stored in 16 bits. The entry form has to match the field's width, since a 32-bit
// copy would also touch the two bytes after it.
constexpr GFX_ParamEntry kIntKind4[] = {{GFX_EntryKind::Int16, offsetof(GFX_Glow, glowFlags)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, subMaterial)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, colour)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, fadedColour)}};
// From 4102 on, the numbers differ from kind 4: there 4102 is colour, here it is
// layerMaterials[0]. Materials run from 4102 to 4110 and layerColours[0] to layerColours[7] from
// 4111 to 4118. The last entry, 4119, gives the raw bits of position.x as an integer, so a
// position.x of 1.0 reads as 1065353216.
constexpr GFX_ParamEntry kIntKind5[] = {{GFX_EntryKind::Int16, offsetof(GFX_Glow, glowFlags)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, subMaterial)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[0])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[1])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[2])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[3])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[4])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[5])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[6])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[7])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerMaterials[8])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[0])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[1])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[2])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[3])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[4])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[5])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[6])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, layerColours[7])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_Glow, position.x)}};
// The two colours at 6101 and 6102 are plain, while 6100 and 6103 go through a setter and read as
// 0.
constexpr GFX_ParamEntry kIntKind6[] = {{GFX_EntryKind::Setter, 0},
                                        {GFX_EntryKind::Int32, offsetof(GFX_PuffEmitter, birthColour)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_PuffEmitter, endColour)},
                                        {GFX_EntryKind::Setter, 0}};
// Three storage widths meet in this row: a 16-bit value at 7100, 8-bit rows and columns at 7101
// and 7102, then 32-bit palette words. Palette slot i has number 7103 + i, so palette[7] is 7110.
constexpr GFX_ParamEntry kIntKind7[] = {{GFX_EntryKind::Int16, offsetof(GFX_CellGrid, stored)},
                                        {GFX_EntryKind::Int8, offsetof(GFX_CellGrid, rows)},
                                        {GFX_EntryKind::Int8, offsetof(GFX_CellGrid, columns)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[0])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[1])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[2])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[3])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[4])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[5])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[6])},
                                        {GFX_EntryKind::Int32, offsetof(GFX_CellGrid, palette[7])}};
constexpr GFX_ParamEntry kIntKind8[] = {{GFX_EntryKind::Int32, offsetof(GFX_MotionTracer, colour)}};
constexpr GFX_ParamEntry kIntKind9[] = {{GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, slotsWanted)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, colour)},
                                        {GFX_EntryKind::Int32, offsetof(GFX_SparkFountain, mode)}};
// The first two entries are plain fields of the list record itself. The last one carries an offset
// into GFX_Streak instead, so it has to stay a Setter entry.
constexpr GFX_ParamEntry kIntKind10[] = {{GFX_EntryKind::Int32, offsetof(GFX_StreakList, capacity)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_StreakList, stored)},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, offsetof(GFX_Streak, birthColour)}};
constexpr GFX_ParamEntry kIntKind11[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenBlend, colourA)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_ScreenBlend, colourB)}};
constexpr GFX_ParamEntry kIntKind12[] = {{GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_RibbonTrail, gravity)}};
// Setter entries cover 13100 to 13114; the remaining five places, 13115 to 13119, are None.
constexpr GFX_ParamEntry kIntKind13[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::None, 0},
    {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0},   {GFX_EntryKind::None, 0}};
constexpr GFX_ParamEntry kIntKind14[] = {{GFX_EntryKind::Int32, offsetof(GFX_WindowMask, maskFlags)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_WindowMask, colour)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_WindowMask, markColour)}};
constexpr GFX_ParamEntry kIntKind15[] = {{GFX_EntryKind::Int32, offsetof(GFX_Iris, colour)}};
// The first three numbers need the setter; blockMask at 16103 is a full word, and 16104 and 16105
// are single signed bytes.
constexpr GFX_ParamEntry kIntKind16[] = {{GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Int32, offsetof(GFX_MinimapPanel, blockMask)},
                                         {GFX_EntryKind::Int8, offsetof(GFX_MinimapPanel, cornerRotation)},
                                         {GFX_EntryKind::Int8, offsetof(GFX_MinimapPanel, flashingBlock)}};
// forcedHidden is a single byte, so 18104 uses the Int8 form to leave its neighbours alone.
constexpr GFX_ParamEntry kIntKind18[] = {{GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, rayCount)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, colour)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_LightBurst, burstFlags)},
                                         {GFX_EntryKind::Int8, offsetof(GFX_LightBurst, forcedHidden)}};
constexpr GFX_ParamEntry kIntKind19[] = {{GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Int32, offsetof(GFX_TextSnapshot, topColour)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_TextSnapshot, bottomColour)}};
constexpr GFX_ParamEntry kIntKind20[] = {{GFX_EntryKind::Setter, 0},
                                         {GFX_EntryKind::Int32, offsetof(GFX_ExhaustStream, birthColour)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_ExhaustStream, endColour)}};
constexpr GFX_ParamEntry kIntKind21[] = {{GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, storedA)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, colour)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_AxisGlow, storedB)}};
constexpr GFX_ParamEntry kIntKind22[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kIntKind23[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenGauge, materialA)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_ScreenGauge, materialB)}};
constexpr GFX_ParamEntry kIntKind25[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenFade, colour)}};
constexpr GFX_ParamEntry kIntKind26[] = {{GFX_EntryKind::Int32, offsetof(GFX_ScreenEffect, request)},
                                         {GFX_EntryKind::Int32, offsetof(GFX_ScreenEffect, style)}};
// A Vector entry covers twelve bytes from its offset, that is, three floats in a row. The vector
// numbers start 200 past the float numbers, so up is 1202.
constexpr GFX_ParamEntry kVectorKind1[] = {{GFX_EntryKind::Vector, offsetof(GFX_Beam, start)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Beam, end)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Beam, up)}};
constexpr GFX_ParamEntry kVectorKind2[] = {{GFX_EntryKind::Vector, offsetof(GFX_Lightning, start)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Lightning, end)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Lightning, up)}};
// Kinds 4 and 5 have the same two vectors, so 4200 and 4201 mean the same for both.
constexpr GFX_ParamEntry kVectorKind4[] = {{GFX_EntryKind::Vector, offsetof(GFX_Glow, position)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Glow, offset)}};
constexpr GFX_ParamEntry kVectorKind5[] = {{GFX_EntryKind::Vector, offsetof(GFX_Glow, position)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_Glow, offset)}};
constexpr GFX_ParamEntry kVectorKind6[] = {{GFX_EntryKind::Vector, offsetof(GFX_PuffEmitter, position)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_PuffEmitter, velocity)}};
// Only origin at 7200 is a plain field; 7201 to 7203 go through the setter, and asking for their
// address gives null.
constexpr GFX_ParamEntry kVectorKind7[] = {{GFX_EntryKind::Vector, offsetof(GFX_CellGrid, origin)},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0},
                                           {GFX_EntryKind::Setter, 0}};
// The entry starts at a colour word but is twelve bytes long. Writing 8200 therefore puts the bits
// of the first float into colour and the other two into the words that follow it.
constexpr GFX_ParamEntry kVectorKind8[] = {{GFX_EntryKind::Vector, offsetof(GFX_MotionTracer, colour)}};
constexpr GFX_ParamEntry kVectorKind9[] = {{GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, position)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, axis)},
                                           {GFX_EntryKind::Vector, offsetof(GFX_SparkFountain, acceleration)}};
// These offsets are into GFX_Streak. They reach the kind's setVector function unchanged: a write
// to 10201 passes the offset of velocity, which tells the function which field is meant.
constexpr GFX_ParamEntry kVectorKind10[] = {{GFX_EntryKind::Setter, offsetof(GFX_Streak, position)},
                                            {GFX_EntryKind::Setter, offsetof(GFX_Streak, velocity)}};
// With offset 0 in all twenty entries, the parameter number is what lets the setter tell 12200
// from 12219.
constexpr GFX_ParamEntry kVectorKind12[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind13[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0},
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
// The turning pair is at 16200 and 16201 and the fixed pair at 16205 and 16206, with the map and
// icon vectors between them.
constexpr GFX_ParamEntry kVectorKind16[] = {{GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, turningFirst)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, turningSecond)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, mapOrigin)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, mapExtent)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, iconOffset)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, fixedFirst)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_MinimapPanel, fixedSecond)}};
constexpr GFX_ParamEntry kVectorKind17[] = {{GFX_EntryKind::Vector, offsetof(GFX_ObjectRedraw, position)}};
constexpr GFX_ParamEntry kVectorKind18[] = {{GFX_EntryKind::Vector, offsetof(GFX_LightBurst, position)}};
constexpr GFX_ParamEntry kVectorKind20[] = {{GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, position)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, direction)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_ExhaustStream, up)}};
constexpr GFX_ParamEntry kVectorKind21[] = {{GFX_EntryKind::Vector, offsetof(GFX_AxisGlow, position)},
                                            {GFX_EntryKind::Vector, offsetof(GFX_AxisGlow, axis)}};
constexpr GFX_ParamEntry kVectorKind22[] = {
    {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}, {GFX_EntryKind::Setter, 0}};
constexpr GFX_ParamEntry kVectorKind24[] = {{GFX_EntryKind::Vector, offsetof(GFX_CompoundEffect, origin)}};
// These two fields receive a 32-bit word made from an object pointer, although their names suggest
// other contents. 26300 is state and 26301 is flashFlags.
constexpr GFX_ParamEntry kObjectKind26[] = {{GFX_EntryKind::ObjectWord, offsetof(GFX_ScreenEffect, state)},
                                            {GFX_EntryKind::ObjectWord, offsetof(GFX_ScreenEffect, flashFlags)}};

} // namespace

// Indexed by effect kind, so the position of each row matters and a kind without floats needs its
// kNoRow. Those are kinds 0, 3, 7, 19 and 27. Kinds 4 and 5 both start at 4000, so a number alone
// does not pick the entry; the effect's kind has to be known as well.
constexpr GFX_ParamRow GFX_FloatRows[GFX_KIND_COUNT] = {
    kNoRow,
    Row(1000, kFloatKind1),
    Row(2000, kFloatKind2),
    kNoRow,
    Row(4000, kFloatKind4),
    Row(4000, kFloatKind5),
    Row(6000, kFloatKind6),
    kNoRow,
    Row(8000, kFloatKind8),
    Row(9000, kFloatKind9),
    Row(10000, kFloatKind10),
    Row(11000, kFloatKind11),
    Row(12000, kFloatKind12),
    Row(13000, kFloatKind13),
    Row(14000, kFloatKind14),
    Row(15000, kFloatKind15),
    Row(16000, kFloatKind16),
    Row(17000, kFloatKind17),
    Row(18000, kFloatKind18),
    kNoRow,
    Row(20000, kFloatKind20),
    Row(21000, kFloatKind21),
    Row(22000, kFloatKind22),
    Row(23000, kFloatKind23),
    Row(24000, kFloatKind24),
    Row(25000, kFloatKind25),
    Row(26000, kFloatKind26),
    kNoRow,
};

// Example: 18103 on an effect of kind 18 is 3 past the row's first number 18100, which gives the
// entry for burstFlags. Kinds 0, 3, 17, 24 and 27 have no integers.
constexpr GFX_ParamRow GFX_IntRows[GFX_KIND_COUNT] = {
    kNoRow,
    Row(1100, kIntKind1),
    Row(2100, kIntKind2),
    kNoRow,
    Row(4100, kIntKind4),
    Row(4100, kIntKind5),
    Row(6100, kIntKind6),
    Row(7100, kIntKind7),
    Row(8100, kIntKind8),
    Row(9100, kIntKind9),
    Row(10100, kIntKind10),
    Row(11100, kIntKind11),
    Row(12100, kIntKind12),
    Row(13100, kIntKind13),
    Row(14100, kIntKind14),
    Row(15100, kIntKind15),
    Row(16100, kIntKind16),
    kNoRow,
    Row(18100, kIntKind18),
    Row(19100, kIntKind19),
    Row(20100, kIntKind20),
    Row(21100, kIntKind21),
    Row(22100, kIntKind22),
    Row(23100, kIntKind23),
    kNoRow,
    Row(25100, kIntKind25),
    Row(26100, kIntKind26),
    kNoRow,
};

// Ten kinds have no vectors: 0, 3, 11, 14, 15, 19, 23, 25, 26 and 27. The order must match the
// other tables, as one kind index serves them all.
constexpr GFX_ParamRow GFX_VectorRows[GFX_KIND_COUNT] = {
    kNoRow,
    Row(1200, kVectorKind1),
    Row(2200, kVectorKind2),
    kNoRow,
    Row(4200, kVectorKind4),
    Row(4200, kVectorKind5),
    Row(6200, kVectorKind6),
    Row(7200, kVectorKind7),
    Row(8200, kVectorKind8),
    Row(9200, kVectorKind9),
    Row(10200, kVectorKind10),
    kNoRow,
    Row(12200, kVectorKind12),
    Row(13200, kVectorKind13),
    kNoRow,
    kNoRow,
    Row(16200, kVectorKind16),
    Row(17200, kVectorKind17),
    Row(18200, kVectorKind18),
    kNoRow,
    Row(20200, kVectorKind20),
    Row(21200, kVectorKind21),
    Row(22200, kVectorKind22),
    kNoRow,
    Row(24200, kVectorKind24),
    kNoRow,
    kNoRow,
    kNoRow,
};

// Only kind 26 takes objects. Its row has to stay at index 26, just before the closing kNoRow for
// kind 27.
constexpr GFX_ParamRow GFX_ObjectRows[GFX_KIND_COUNT] = {
    kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow,
    kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow,
    kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, Row(26300, kObjectKind26),
    kNoRow,
};

namespace
{

// Sizes for the bounds check, in kind order. Kinds 0, 3 and 27 have size 0, so giving one of them
// a plain field entry without also filling in its size stops the build.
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

// Gives the number of bytes an entry form takes up in the record. It is constexpr so that the
// table check below can run at compile time.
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
    // None and Setter entries occupy no bytes that this code copies, so their width is 0.
    default:
        return 0;
    }
}

// Every plain entry lies inside its kind's record.
constexpr bool RowsInside(const GFX_ParamRow* rows)
{
    // Rows with count 0 skip the inner loop, so the null entry pointer of kNoRow is not read.
    for (int kind = 0; kind < GFX_KIND_COUNT; ++kind)
    {
        for (int i = 0; i < rows[kind].count; ++i)
        {
            const GFX_ParamEntry& entry = rows[kind].entries[i];
            // Setter offsets are left out because they may refer to another structure, as the
            // GFX_Streak ones do. An entry may end exactly at the record's end: a Vector at offset
            // 20 of a 32-byte record gives 32 and passes, while offset 24 gives 36 and fails.
            if (entry.kind != GFX_EntryKind::Setter && entry.offset + Width(entry.kind) > kRecordSizes[kind])
            {
                return false;
            }
        }
    }
    return true;
}
// Stops the build if a record shrinks or an entry is put in the wrong kind's table. It checks
// bounds only; an entry with the wrong form that still fits gets through.
static_assert(RowsInside(GFX_FloatRows) && RowsInside(GFX_IntRows) && RowsInside(GFX_VectorRows) &&
              RowsInside(GFX_ObjectRows));

// The puns kept from the number tables: the fields they span must be contiguous.
static_assert(offsetof(GFX_MotionTracer, lastViewPoint) == offsetof(GFX_MotionTracer, colour) + 4,
              "8200 spans the colour and the first two words of the stored point");
// Keeps the words behind 4003 and 4004 next to each other.
static_assert(offsetof(GFX_Glow, fadedColour) == offsetof(GFX_Glow, colour) + 4);
// The float and integer rows of kind 12 both use gravity as a four-byte field, and their last
// entries depend on that width.
static_assert(sizeof(GFX_RibbonTrail::gravity) == 4 && offsetof(GFX_RibbonTrail, gravity) == 0);
// An object write copies four bytes, so a narrower field would let it spill into the next one and
// a wider field would be only partly set.
static_assert(sizeof(GFX_ScreenEffect::state) == 4 && sizeof(GFX_ScreenEffect::flashFlags) == 4);

// The result of one lookup. When effect is null the entry kind is None, so a caller that tests the
// entry kind first does not need a separate null test.
struct Target
{
    // Points at the effect found in the list; nothing here takes ownership of it.
    GFX_Effect* effect;
    // A copy of the table entry, so the None case can be made on the spot without a row behind it.
    GFX_ParamEntry entry;
};

// The effect and the entry that the number addresses; entry kind None when either is missing.
Target Find(GFX_EffectList* list, std::int32_t id, std::int32_t number, GFX_ValueType type)
{
    GFX_Effect* effect = GFX_FindEffect(list, id);
    // The null test comes first so that GFX_ParamEntryOf is called only with a real effect.
    return {effect, effect ? GFX_ParamEntryOf(effect, type, number) : GFX_ParamEntry{GFX_EntryKind::None, 0}};
}

// Call this only after the entry kind has been checked: it follows target.effect without a test.
// For Setter entries the address would be meaningless, as their offset need not belong to this
// record.
std::uint8_t* FieldOf(const Target& target)
{
    return static_cast<std::uint8_t*>(target.effect->data) + target.entry.offset;
}

// Only reached with an entry, which only kinds 0-27 have.
const GFX_KindRow& KindOf(const GFX_Effect* effect)
{
    return GFX_KindTable[effect->kind];
}
} // namespace

// Gives read access to the tables by value type and kind. The returned reference points into
// static tables or at kNoRow, so it stays valid for the life of the program.
const GFX_ParamRow& GFX_GetParamRow(GFX_ValueType type, int kind)
{
    // The range test runs before the table is indexed. A kind of -1 or GFX_KIND_COUNT yields the
    // empty row instead of reading outside the array.
    return kind >= 0 && kind < GFX_KIND_COUNT ? GFX_RowsOf(type)[kind] : kNoRow;
}

// Makes the file-local Width available to other code, so the byte widths are defined in one place.
std::uint32_t GFX_EntryWidth(GFX_EntryKind kind)
{
    return Width(kind);
}

// A missing effect, an unknown number and a Setter entry all give 0.0, so the caller cannot tell
// them from a stored zero.
float GFX_GetEffectFloatParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Float);
    float value = 0.0f;
    if (target.entry.kind == GFX_EntryKind::Float)
    {
        // memcpy copies the bits whatever type the field was declared with, which the float
        // entries on colour words need; reading through a cast pointer would break the aliasing
        // rules.
        std::memcpy(&value, FieldOf(target), sizeof value);
    }
    return value;
}

// Unlike the getter, this does not use Find: it looks the effect up by walk and leaves the number
// to GFX_WriteFloatParam. A missing effect makes the call do nothing.
void GFX_SetEffectFloatParamByWalk(GFX_EffectList* list, std::int32_t id, std::int32_t number, float value)
{
    // The id is cut to 16 bits before the search, so 65537 looks for id 1 and -1 looks for 65535.
    if (GFX_Effect* effect = GFX_FindEffectByWalk(list, static_cast<std::uint16_t>(id)))
    {
        GFX_WriteFloatParam(effect, number, value);
    }
}

// Reads the field at its stored width and widens it to 32 bits. The local variable's type has to
// match the entry form, because its size decides how many bytes are copied.
std::int32_t GFX_GetEffectIntParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Int);
    switch (target.entry.kind)
    {
    case GFX_EntryKind::Int8:
    {
        std::int8_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        // The byte is signed, so a stored 0xFF comes back as -1 and not as 255.
        return value;
    }
    case GFX_EntryKind::Int16:
    {
        std::int16_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        // Sign extension applies here too: 16-bit flags of 0x8001 read as -32767, so callers
        // testing high bits should mask the result.
        return value;
    }
    case GFX_EntryKind::Int32:
    {
        std::int32_t value;
        std::memcpy(&value, FieldOf(target), sizeof value);
        return value;
    }
    default:
        // Reached for None, which includes a missing effect, and for Setter entries, whose values
        // cannot be read back by number.
        return 0;
    }
}

// Takes the same route as the float setter: id cut to 16 bits, lookup by walk, then the write by
// number in GFX_WriteIntParam.
void GFX_SetEffectIntParamByWalk(GFX_EffectList* list, std::int32_t id, std::int32_t number, std::int32_t value)
{
    if (GFX_Effect* effect = GFX_FindEffectByWalk(list, static_cast<std::uint16_t>(id)))
    {
        GFX_WriteIntParam(effect, number, value);
    }
}

// Returns the address of the three floats inside the effect's record, not a copy. Later changes to
// the record show through the pointer, and it must not be used once that record is gone.
float* GFX_GetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number)
{
    const Target target = Find(list, id, number, GFX_ValueType::Vector);
    // A null result covers a missing effect, an unknown number and a Setter entry, so callers have
    // to test it before reading.
    if (target.entry.kind != GFX_EntryKind::Vector)
    {
        return nullptr;
    }
    return reinterpret_cast<float*>(FieldOf(target));
}

// Handles both entry forms itself: plain vectors are copied into the record, and Setter entries go
// to the kind's setVector function. Numbers that match neither are ignored.
void GFX_SetEffectVectorParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, const float* value)
{
    const Target target = Find(list, id, number, GFX_ValueType::Vector);
    // A null value leaves the effect unchanged, whichever form the entry has.
    if (!value)
    {
        return;
    }
    if (target.entry.kind == GFX_EntryKind::Vector)
    {
        // Twelve bytes, the same width the compile-time check uses for a Vector entry.
        std::memcpy(FieldOf(target), value, 3 * sizeof(float));
    }
    else if (target.entry.kind == GFX_EntryKind::Setter && KindOf(target.effect).setVector)
    {
        // The function gets both the number and the entry's offset, so it can go by either. For
        // 10200 the offset says which streak field is meant; for 12200 to 12219 the offset is 0
        // and the number carries the meaning. Kinds whose table row has no setVector skip the
        // write silently.
        KindOf(target.effect).setVector(target.effect->data, number, target.entry.offset, value);
    }
}

// Among the tables here only 26300 and 26301 lead to a write; with other numbers, or with no such
// effect, the call does nothing.
void GFX_SetEffectObjectParam(GFX_EffectList* list, std::int32_t id, std::int32_t number, OBJ_GameObject* object)
{
    const Target target = Find(list, id, number, GFX_ValueType::Object);
    if (target.entry.kind == GFX_EntryKind::ObjectWord)
    {
        // The field is four bytes wide while a host pointer may be eight, so the pointer is turned
        // into a 32-bit word before it is stored. Code that reads the field has to convert the
        // word back and cannot treat it as a pointer.
        const std::uint32_t word = ADDR32_FromPtr(object);
        std::memcpy(FieldOf(target), &word, sizeof word);
    }
}

// The parameters are unnamed because the answer does not depend on them. The signature keeps all
// four so that the script native can pass on what it took from the stack.
std::int32_t GFX_Kind1Query(std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

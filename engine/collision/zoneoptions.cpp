/*
 * Moves renderer options toward the values of a zone, one option per call, and decides from the
 * blended result whether the option stays on. Each blend first leaves if the option is locked,
 * then takes its starting values from the renderer, or from a substitute chosen per option when
 * the option is off, so that it fades in from having no effect. The blended parameters are written
 * before the switch is set. No state is kept here: the renderer's own parameters carry the
 * progress from one call to the next.
 */
#include "engine/collision/zoneoptions.h"

#include "engine/modifiers/renderoptionlocks.h"
#include "pc/render/renderoptions.h"

namespace
{
constexpr int kOption21 = 21, kOption22 = 22, kOption25 = 25, kOption26 = 26, kOption27 = 27;
// Option 21's parameters of the second to sixth words.
constexpr int kWordParameters[5] = {3, 5, 4, 2, 7};
// Mode bit n is stored in the parameter at index n, so mode 5 (bits 0 and 2) sets parameters 0 and
// 6 to 1 and parameter 1 to 0.
constexpr int kModeParameters[3] = {0, 1, 6};

std::uint8_t BlendByte(std::uint32_t current, std::uint32_t zone, float w)
{
    // Only the low bytes take part, and the added 0.5 turns the truncation below into rounding:
    // from 10 toward 20 at w 0.25 gives 12.5 + 0.5, so 13.
    const float blended = (1.0f - w) * static_cast<float>(current & 0xff) + w * static_cast<float>(zone & 0xff) + 0.5f;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(blended));
}

float BlendFloat(float current, float zone, float w)
{
    return (1.0f - w) * current + w * zone;
}

// A parameter taken as an integer, then its low byte.
std::uint8_t ParameterByte(int id, int parameter)
{
    // Going through a 64-bit integer makes a value above 255 wrap to its low byte (300 becomes
    // 44); a direct conversion from float would be undefined there.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(DISP_GetRenderOptionParam(id, parameter)));
}
} // namespace

void COL_CopyZoneOption21(const COL_ZoneOption21* source, COL_ZoneOption21* destination)
{
    // The destination's mode bits above bit 2 survive the copy.
    destination->mode = (destination->mode & ~7u) | (source->mode & 7u);
    destination->words[0] = source->words[0];
    destination->words[1] = 0;
    destination->words[2] = source->words[2];
    destination->words[3] = source->words[3];
    destination->words[4] = source->words[4];
}

void COL_BlendZoneOption21(const COL_ZoneOption21* zone, float w)
{
    if (MDF_IsRenderOptionLocked(kOption21))
    {
        return;
    }
    COL_ZoneOption21 current{};
    if (DISP_IsRenderOptionOn(kOption21))
    {
        for (int bit = 0; bit < 3; ++bit)
        {
            const auto value = static_cast<std::int64_t>(DISP_GetRenderOptionParam(kOption21, kModeParameters[bit]));
            current.mode |= static_cast<std::uint32_t>(value & 1) << bit;
        }
        for (int i = 0; i < 5; ++i)
        {
            current.words[i] = ParameterByte(kOption21, kWordParameters[i]);
        }
    }
    else
    {
        // While the option is off the blend starts from the zone's own values with the third word
        // at 0, so only parameter 5 fades in and the others are at their target at once.
        COL_CopyZoneOption21(zone, &current);
    }
    // Mode bits cannot be blended, so they jump to the zone's once w passes 0.5; at exactly 0.5
    // the current ones stay.
    const std::uint32_t mode = w > 0.5f ? zone->mode : current.mode;
    for (int bit = 0; bit < 3; ++bit)
    {
        DISP_SetRenderOptionParam(kOption21, kModeParameters[bit], static_cast<float>(mode >> bit & 1u));
    }
    std::uint8_t blended[5];
    for (int i = 0; i < 5; ++i)
    {
        blended[i] = BlendByte(current.words[i], zone->words[i], w);
        DISP_SetRenderOptionParam(kOption21, kWordParameters[i], blended[i]);
    }
    // Parameter 5, the third word, switches the option.
    DISP_SetRenderOption(kOption21, blended[1] != 0);
}

void COL_BlendZoneOption22(std::uint32_t zone, float w)
{
    if (MDF_IsRenderOptionLocked(kOption22))
    {
        return;
    }
    // An option that is off counts as 0, whatever its parameter still holds.
    const std::uint32_t current =
        DISP_IsRenderOptionOn(kOption22)
            ? static_cast<std::uint32_t>(static_cast<std::int64_t>(DISP_GetRenderOptionParam(kOption22, 0)))
            : 0;
    const std::uint8_t blended = BlendByte(current, zone, w);
    DISP_SetRenderOptionParam(kOption22, 0, blended);
    DISP_SetRenderOption(kOption22, blended != 0);
}

void COL_BlendZoneOption25(const std::uint8_t* zone, float w)
{
    if (MDF_IsRenderOptionLocked(kOption25))
    {
        return;
    }
    const bool on = DISP_IsRenderOptionOn(kOption25);
    bool white = true;
    for (int n = 0; n < 3; ++n)
    {
        // 255 in all three parameters is the neutral state, so an option that is off starts there.
        // With a zone value of 128 and w 0.5 the result is 192, and the option goes on.
        const std::uint8_t current = on ? ParameterByte(kOption25, n) : 255;
        const std::uint8_t blended = BlendByte(current, zone[n], w);
        DISP_SetRenderOptionParam(kOption25, n, blended);
        white = white && blended == 255;
    }
    // One parameter below 255 is enough to keep the option on.
    DISP_SetRenderOption(kOption25, !white);
}

void COL_BlendZoneOption26(const std::uint8_t* zone, float w)
{
    if (MDF_IsRenderOptionLocked(kOption26))
    {
        return;
    }
    // When the option is off, the first three values start at the zone's and the fourth at 0, so
    // the strength fades in without the colour shifting.
    std::uint8_t current[4] = {zone[0], zone[1], zone[2], 0};
    if (DISP_IsRenderOptionOn(kOption26))
    {
        for (int n = 0; n < 3; ++n)
        {
            current[n] = ParameterByte(kOption26, n);
        }
        current[3] =
            static_cast<std::uint8_t>(static_cast<std::int64_t>(DISP_GetRenderOptionParam(kOption26, 3) * 127.0f));
    }
    bool tinted = false;
    for (int n = 0; n < 3; ++n)
    {
        const std::uint8_t blended = BlendByte(current[n], zone[n], w);
        DISP_SetRenderOptionParam(kOption26, n, blended);
        tinted = tinted || blended != 0;
    }
    const std::uint8_t scale = BlendByte(current[3], zone[3], w);
    // The byte is stored as a fraction of 128, so 64 is written as 0.5.
    DISP_SetRenderOptionParam(kOption26, 3, static_cast<float>(scale) / 128.0f);
    // With a scale of 0, or with all three colour values at 0, the option goes off.
    DISP_SetRenderOption(kOption26, scale != 0 && tinted);
}

void COL_BlendZoneOption27(const COL_ZoneOption27* zone, float w)
{
    if (MDF_IsRenderOptionLocked(kOption27))
    {
        return;
    }
    const float target[6] = {zone->first,  static_cast<float>(zone->second), static_cast<float>(zone->third),
                             zone->fourth, static_cast<float>(zone->fifth),  static_cast<float>(zone->sixth)};
    // When the option is off, only the first value has to travel, from 0; the other five start at
    // their targets.
    float current[6] = {0.0f, target[1], target[2], target[3], target[4], target[5]};
    if (DISP_IsRenderOptionOn(kOption27))
    {
        for (int n = 0; n < 6; ++n)
        {
            const float value = DISP_GetRenderOptionParam(kOption27, n);
            const bool integer = n == 1 || n == 2 || n == 4 || n == 5;
            // Parameters 1, 2, 4 and 5 are whole numbers in the zone, so their fraction is dropped
            // on reading, although the blended value is written with it: a stored 12.5 enters the
            // next blend as 12.
            current[n] = integer ? static_cast<float>(static_cast<std::int64_t>(value)) : value;
        }
    }
    float last = 0.0f;
    for (int n = 0; n < 6; ++n)
    {
        last = BlendFloat(current[n], target[n], w);
        DISP_SetRenderOptionParam(kOption27, n, last);
    }
    // After the loop last holds parameter 5, so the sixth value alone decides the switch.
    DISP_SetRenderOption(kOption27, last > 0.0f);
}

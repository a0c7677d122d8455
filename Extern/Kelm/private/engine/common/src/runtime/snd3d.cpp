/*
 * Turns positions, velocities and distances in 16.16 fixed point into volumes in dB, pan values
 * and pitch factors for a sound source. The lookup tables are computed once, on first use, and
 * only read afterwards, so the volume and pan methods share them without a lock. Two settings are
 * shared state: the default roll-off, copied whole under a mutex, and the speed of sound, an
 * atomic whose 0 turns Doppler off. A distance passes the roll-off limits before it reaches the
 * curve, while pan and Dolby positions both come from one projection onto a microphone axis.
 */
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace
{
constexpr int kCurveEntries = 128;
constexpr int kSegments = 4;
// Upper ends of the segments as ratios of distance to saturation: about 3.98, 15.85, 63.1 and
// 251.3, or 12 dB per segment. They must ascend, because the search takes the first one that is
// not below the ratio.
constexpr std::array<std::uint32_t, kSegments> kThreshold = {0x0003FB43, 0x000FDA33, 0x003F1DC3, 0x00FB4C24};
// The index in a segment is the whole part of mul * ratio + add. Segment 0 has 42.93 and -42.93,
// so ratio 1 gives 0 and ratio 3.98 gives 127. Thresholds, factors and offsets must change
// together.
constexpr std::array<std::uint32_t, kSegments> kMul = {0x002AEE6E, 0x000AC860, 0x0002B54C, 0x0000AE21};
constexpr std::array<std::uint32_t, kSegments> kAdd = {0xFFD51192, 0xFFD5118F, 0xFFD51197, 0xFFD51190};
constexpr SndReal kLinMul = static_cast<SndReal>(0xFFFFF71A);
constexpr SndReal kLinAdd = static_cast<SndReal>(0xFFD8BBAD);
constexpr int kDolbyEntries = 720;

SndReal Real(std::uint32_t bits)
{
    return static_cast<SndReal>(bits);
}

SndReal Round(double value)
{
    return static_cast<SndReal>(std::round(value * 65536.0));
}

struct Tables
{
    std::array<std::array<SndReal, kCurveEntries>, kSegments> distance{};
    std::array<SndReal, 129> pan{};
    std::array<float, kDolbyEntries> lt{};
    std::array<float, kDolbyEntries> rt{};

    Tables()
    {
        for (int s = 0; s < kSegments; ++s)
        {
            const double mul = Real(kMul[s]) / 65536.0;
            const double add = Real(kAdd[s]) / 65536.0;
            for (int k = 0; k < kCurveEntries; ++k)
            {
                // Inverts the index formula, so an entry holds the volume for the ratio at which
                // index k begins. In segment 0, k = 43 belongs to ratio 2.0, about -6.03 dB.
                distance[s][k] = Round(-20.0 * std::log10((k - add) / mul));
            }
        }
        // The logarithm of 0 is not finite, so this end is fixed at -100 dB, below the silence
        // floor.
        pan[0] = Round(-100.0);
        for (int p = 1; p <= 128; ++p)
        {
            // Only the lower half attenuates, rounded to 0.01 dB: p = 32 gives -6.02 dB.
            pan[p] = p >= 64 ? 0 : Round(std::round(20.0 * std::log10(p / 64.0) * 100.0) / 100.0);
        }
        const double degree = std::acos(-1.0) / 180.0;
        for (int i = 0; i < kDolbyEntries; ++i)
        {
            // The phase moves half a degree per entry, so the pair repeats after 720 and not 360.
            // At 0 both are 0.707, at 180 lt is -0.707 and rt 0.707, at 360 both are -0.707.
            lt[i] = static_cast<float>(std::cos((45.0 + i / 2.0) * degree));
            rt[i] = static_cast<float>(std::sin((45.0 + i / 2.0) * degree));
        }
    }
};

const Tables& Constants()
{
    // The first caller builds the tables; the language makes other threads wait until they are
    // complete.
    static const Tables tables;
    return tables;
}

std::mutex g_rollOffLock;
SndRollOff g_defaultRollOff = {0x8000, SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE, SND_C_ROLLOFF_NONE};
std::atomic<std::int32_t> g_speedOfSound{0};

SndRollOff DefaultRollOff()
{
    std::lock_guard<std::mutex> hold(g_rollOffLock);
    return g_defaultRollOff;
}

SndReal Sum(std::int64_t value)
{
    // Keeps the low 32 bits, so a result out of range wraps without signed overflow.
    return static_cast<SndReal>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::int32_t SegmentIndex(int segment, SndReal ratio)
{
    const std::int64_t sum =
        static_cast<std::int64_t>(SND_fn_rMulRealRealSnd(Real(kMul[segment]), ratio)) + Real(kAdd[segment]);
    return static_cast<std::int32_t>(sum >> 16);
}

SndReal DistanceCurve(SndReal distance, SndReal saturation)
{
    if (saturation <= 0)
    {
        SND_fn_vDisplayErrorEx(30, "\nDistSatur must be greater than 0.\n)", 3);
        return SND_C_SILENCE_DB;
    }
    const SndReal ratio = SND_fn_rDivRealRealSnd(distance, saturation);
    const Tables& t = Constants();
    for (int s = 0; s < kSegments; ++s)
    {
        if (ratio <= Real(kThreshold[s]))
        {
            const std::int32_t k = SegmentIndex(s, ratio);
            // A ratio below 1 gives a negative index, which the clamp turns into entry 0, or 0 dB.
            return t.distance[s][k < 0 ? 0 : k > 127 ? 127 : k];
        }
    }
    const std::int32_t k = SegmentIndex(kSegments - 1, ratio);
    // A ratio just above the last threshold still gives index 127, so the table serves until the
    // index reaches 128.
    if (k <= 127)
    {
        return t.distance[kSegments - 1][k < 0 ? 0 : k];
    }
    const SndReal volume = Sum(static_cast<std::int64_t>(SND_fn_rMulRealRealSnd(kLinMul, ratio)) + kLinAdd);
    return volume < SND_C_SILENCE_DB ? SND_C_SILENCE_DB : volume;
}

SndVector Difference(const SndVector& a, const SndVector& b)
{
    return {Sum(std::int64_t{a.x} - b.x), Sum(std::int64_t{a.y} - b.y), Sum(std::int64_t{a.z} - b.z)};
}

// Pan-like value of a source against an axis: 0 (against) .. 64 .. 128 (along).
std::uint8_t AxisValue(const SndVector& source, const SndMicrophonePosition& microphone, const SndVector& axis)
{
    const SndVector offset = Difference(source, microphone.position);
    const std::int64_t n = SND_fn_rPseudoNormeVectorSnd(&offset);
    const std::int64_t p = SND_fn_rPseudoScalaireNormeVectorSnd(&offset, &axis);
    // Zero when n is below 128 raw units (1/512): the source is then too near to have a direction,
    // and the division below would fail.
    const std::int64_t w = (2 * n) / 256;
    if (w == 0)
    {
        return 64;
    }
    if (p <= -n)
    {
        return 0;
    }
    if (p >= n)
    {
        return 128;
    }
    // This is 64 + 64 * p / n in integers. For offset (3, 4, 0) and axis (1, 0, 0), n is 5.5, p is
    // 3 and w is 2816, so the value is 64 + 98304 / 2816 = 98.
    const std::int64_t value = 64 + ((p / 256) * 128) / w;
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 128 ? 128 : value);
}
}

SndReal SND_DistanceCurveEntry(std::int32_t segment, std::int32_t index)
{
    // Neither argument is checked: segment must be 0 to 3 and index 0 to 127.
    return Constants().distance[segment][index];
}

SndReal SND_PanLawEntry(std::int32_t pan)
{
    return Constants().pan[pan];
}

extern "C" void SND_fn_vSetDefaultRollOff(const SndRollOff* r)
{
    if (!r)
    {
        return;
    }
    std::lock_guard<std::mutex> hold(g_rollOffLock);
    SndRollOff& d = g_defaultRollOff;
    // Must be stored before BackGround, whose test compares with the new saturation distance.
    d.DistSatur = r->DistSatur == SND_C_ROLLOFF_DEFAULT ? 0x8000 : r->DistSatur;
    d.BackGround = r->BackGround == SND_C_ROLLOFF_DEFAULT || r->BackGround < d.DistSatur ? SND_C_ROLLOFF_NONE
                                                                                          : r->BackGround;
    d.TransitLinear = r->TransitLinear == SND_C_ROLLOFF_DEFAULT ? SND_C_ROLLOFF_NONE : r->TransitLinear;
    d.DistInaudible = r->DistInaudible == SND_C_ROLLOFF_DEFAULT ? SND_C_ROLLOFF_NONE : r->DistInaudible;
}

extern "C" void SND_fn_vGetDefaultRollOff(SndRollOff* r)
{
    if (r)
    {
        *r = DefaultRollOff();
    }
}

extern "C" SndReal SND_fn_rDistanceToVolume(SndReal distance)
{
    return SND_fn_rDistanceToVolumeEx(distance, nullptr);
}

extern "C" SndReal SND_fn_rDistanceToVolumeEx(SndReal distance, const SndRollOff* rollOff)
{
    const SndRollOff defaults = DefaultRollOff();
    SndRollOff r = rollOff ? *rollOff : defaults;
    auto take = [](SndReal field, SndReal fallback) { return field == SND_C_ROLLOFF_DEFAULT ? fallback : field; };
    r.DistSatur = take(r.DistSatur, defaults.DistSatur);
    r.BackGround = take(r.BackGround, defaults.BackGround);
    r.TransitLinear = take(r.TransitLinear, defaults.TransitLinear);
    r.DistInaudible = take(r.DistInaudible, defaults.DistInaudible);

    // Holding the distance here keeps a far source audible: with DistSatur 1 and BackGround 10, a
    // source at 50 sounds as at 10, about -20 dB.
    if (r.BackGround != SND_C_ROLLOFF_NONE && distance > r.BackGround)
    {
        distance = r.BackGround;
    }
    if (distance < r.DistSatur)
    {
        return 0;
    }
    // The linear part needs both of its ends; otherwise the curve runs on to its own floor.
    if (r.TransitLinear == SND_C_ROLLOFF_NONE || r.DistInaudible == SND_C_ROLLOFF_NONE || distance < r.TransitLinear)
    {
        return DistanceCurve(distance, r.DistSatur);
    }
    if (distance >= r.DistInaudible)
    {
        return SND_C_SILENCE_DB;
    }
    const SndReal atTransit = DistanceCurve(r.TransitLinear, r.DistSatur);
    const SndReal amplitude = SND_fn_rDivRealRealSnd(SND_fn_rDbToAmplitudeShiftSnd(atTransit, 8), 128);
    // The distance is now at least TransitLinear and below DistInaudible, so the divisor is above
    // 0. With 10 and 20, a distance of 15 gives 0.5 and halves the amplitude reached at 10.
    const SndReal gone = SND_fn_rDivRealRealSnd(Sum(std::int64_t{distance} - r.TransitLinear),
                                                Sum(std::int64_t{r.DistInaudible} - r.TransitLinear));
    return SND_fn_rFadeCurveSnd(SND_fn_rMulRealRealSnd(amplitude, Sum(std::int64_t{SND_C_ONE} - gone)), 0);
}

extern "C" void SND_fn_vSetDopplerFactor(SndReal factor)
{
    if (factor == 0)
    {
        g_speedOfSound.store(0);
        return;
    }
    // Factor 1.0 gives speed 300 and 0.5 gives 600. The cut to a whole number means the getter can
    // return a slightly different factor, and a factor above 300 gives 0, which also turns Doppler
    // off.
    const double speed = std::trunc(300.0 / SND_RealToDouble(factor));
    g_speedOfSound.store(speed < INT32_MIN || speed > INT32_MAX ? 0 : static_cast<std::int32_t>(speed));
}

extern "C" SndReal SND_fn_rGetDopplerFactor()
{
    const std::int32_t speed = g_speedOfSound.load();
    return speed == 0 ? 0 : SND_RealFromDouble(300.0 / speed * 65536.0);
}

extern "C" SndReal SND_fn_rDopplerPitch(const SndVector* sourcePosition, const SndVector* sourceVelocity,
                                        const SndMicrophonePosition* microphone, const SndVector* microphoneVelocity)
{
    const std::int64_t speed = g_speedOfSound.load();
    if (speed == 0 || !sourcePosition || !sourceVelocity || !microphone || !microphoneVelocity)
    {
        return SND_C_ONE;
    }
    const SndVector offset = Difference(*sourcePosition, microphone->position);
    // The shift leaves 8 fraction bits, so n is the distance times 256; the limit below is 16384
    // units.
    const SndVector shifted = {offset.x >> 8, offset.y >> 8, offset.z >> 8};
    const std::int64_t n = SND_fn_rPseudoNormeVectorSnd(&shifted);
    if (n == 0 || n > 0x400000)
    {
        return SND_C_ONE;
    }
    // c, e and f all carry the distance as a common factor, which cancels in the quotient, so no
    // vector is normalised. At speed 300, a source 10 units away receding at 30 gives 768000 and
    // 76800, a pitch of 0.9.
    const SndReal c = Sum(speed * n);
    const SndReal e = SND_fn_rScalaireVectorSnd(sourceVelocity, &shifted);
    const SndReal f = SND_fn_rScalaireVectorSnd(microphoneVelocity, &shifted);
    // Both speeds along the line must stay below the speed of sound, which keeps dividend and
    // divisor above 0.
    if (e < c && f < c)
    {
        return SND_fn_rDivRealRealSnd(Sum(std::int64_t{c} - e), Sum(std::int64_t{c} - f));
    }
    return SND_C_ONE;
}

extern "C" std::uint8_t SND_fn_ucPositionToPan(const SndVector* sourcePosition, const SndMicrophonePosition* microphone,
                                               const SndVector*, const SndVector* top)
{
    if (!sourcePosition || !microphone || !top)
    {
        return 64;
    }
    return AxisValue(*sourcePosition, *microphone, *top);
}

extern "C" std::uint8_t SND_fn_ucPositionToDolby(const SndVector* sourcePosition,
                                                 const SndMicrophonePosition* microphone, const SndVector* front)
{
    if (!sourcePosition || !microphone || !front)
    {
        return 64;
    }
    // Mirrored, so 0 is straight along the front axis and 128 behind it.
    return static_cast<std::uint8_t>(128 - AxisValue(*sourcePosition, *microphone, *front));
}

extern "C" void SND_fn_vVolPanToVolLR(SndReal volume, std::int32_t pan, SndReal* left, SndReal* right)
{
    if (!left || !right)
    {
        return;
    }
    // Pan curves can overshoot the 0..128 range.
    const std::int32_t p = pan < 0 ? 0 : pan > 128 ? 128 : pan;
    const Tables& t = Constants();
    // The two sides read the table from opposite ends: at 64 neither loses volume, at 128 the left
    // side gets -100 dB and falls to the floor. 64-bit sums let the floor test see the true value.
    const std::int64_t r = std::int64_t{volume} + t.pan[p];
    const std::int64_t l = std::int64_t{volume} + t.pan[128 - p];
    *right = r < SND_C_SILENCE_DB ? SND_C_SILENCE_DB : Sum(r);
    *left = l < SND_C_SILENCE_DB ? SND_C_SILENCE_DB : Sum(l);
}

extern "C" std::int32_t SND_fn_lSoundAngleToDolbyAngle(std::int32_t current, std::int32_t target)
{
    const std::int64_t m = std::int64_t{current} % 360;
    std::int64_t diff = std::int64_t{target} - m;
    const std::int64_t size = diff < 0 ? -diff : diff;
    // Takes the shorter way round: from 350 to target 10 the difference -340 becomes +20, and the
    // result is 370, not 10. Staying on the second turn avoids a sign flip in the coefficients.
    if (size > 180)
    {
        diff = diff < 0 ? 360 - size : -(360 - size);
    }
    std::int64_t result = std::int64_t{current} + diff;
    // Wrapping by 720 lands on the same coefficients, so 730 becomes 10 without a jump.
    if (result < 0)
    {
        result += 720;
    }
    else if (result > 719)
    {
        result -= 720;
    }
    return Sum(result);
}

extern "C" float SND_fn_fGetDolbyLtCoef(std::int32_t angle)
{
    return Constants().lt[angle < 0 ? 0 : angle >= kDolbyEntries ? kDolbyEntries - 1 : angle];
}

extern "C" float SND_fn_fGetDolbyRtCoef(std::int32_t angle)
{
    return Constants().rt[angle < 0 ? 0 : angle >= kDolbyEntries ? kDolbyEntries - 1 : angle];
}

extern "C" SndReal SND_fn_rNormeVectorSnd(const SndVector* v)
{
    // Gives the squared length, with no root taken: (3, 4, 0) gives 25.0. Squares from 32768 up
    // wrap.
    const std::int64_t x = v->x >> 8;
    const std::int64_t y = v->y >> 8;
    const std::int64_t z = v->z >> 8;
    return Sum(x * x + y * y + z * z);
}

extern "C" SndReal SND_fn_rPseudoNormeVectorSnd(const SndVector* v)
{
    const std::int64_t x = std::llabs(std::int64_t{v->x});
    const std::int64_t y = std::llabs(std::int64_t{v->y});
    const std::int64_t z = std::llabs(std::int64_t{v->z});
    // Estimates the length as the larger part plus half the smaller, then does the same with z:
    // (3, 4, 0) gives 5.5 where the true length is 5.
    const std::int64_t m = x < y ? y + (x >> 1) : x + (y >> 1);
    return Sum(m < z ? z + (m >> 1) : m + (z >> 1));
}

extern "C" SndReal SND_fn_rScalaireVectorSnd(const SndVector* a, const SndVector* b)
{
    return Sum(std::int64_t{SND_fn_rMulRealRealSnd(a->x, b->x)} + SND_fn_rMulRealRealSnd(a->y, b->y) +
               SND_fn_rMulRealRealSnd(a->z, b->z));
}

extern "C" SndReal SND_fn_rPseudoScalaireNormeVectorSnd(const SndVector* a, const SndVector* b)
{
    return Sum(std::int64_t{SND_fn_rMulRealRealQuickSnd(a->x, b->x)} + SND_fn_rMulRealRealQuickSnd(a->y, b->y) +
               SND_fn_rMulRealRealQuickSnd(a->z, b->z));
}

extern "C" void SND_fn_vProduitVectorSnd(const SndVector* a, const SndVector* b, SndVector* out)
{
    // Built in a local first, so out may be the same vector as a or b.
    const SndVector result = {
        Sum(std::int64_t{SND_fn_rMulRealRealSnd(a->y, b->z)} - SND_fn_rMulRealRealSnd(a->z, b->y)),
        Sum(std::int64_t{SND_fn_rMulRealRealSnd(a->z, b->x)} - SND_fn_rMulRealRealSnd(a->x, b->z)),
        Sum(std::int64_t{SND_fn_rMulRealRealSnd(a->x, b->y)} - SND_fn_rMulRealRealSnd(a->y, b->x))};
    *out = result;
}

/*
 * Turns a sound's public parameters into the volume, pitch and direction that playback uses. A 2D
 * sound passes its values straight through; a 3D sound is measured against the first microphone
 * for attenuation, pan, surround, angle and Doppler pitch. The output mode decides which direction
 * fields are written. SND_fn_vBestConvertionForSndParToPrivSndPar chooses that mode from the
 * resource before it converts. Levels are 16.16 fixed point in decibels, and the angle arithmetic
 * is done in doubles.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndconvert.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>

namespace
{
constexpr SndReal kSilence = static_cast<SndReal>(0xFFA00000); // -96.0 dB
constexpr std::uint8_t kCentre = 64;

struct ArcEntry
{
    double fraction;
    double tangent;
};

// Entry i: i degrees as a fraction of a turn (four decimals) and its tangent.
std::array<ArcEntry, 91> MakeArcTable()
{
    std::array<ArcEntry, 91> table{};
    for (int i = 0; i < 90; ++i)
    {
        table[i] = {std::round(i / 360.0 * 10000.0) / 10000.0, std::tan(i * std::numbers::pi / 180.0)};
    }
    // Set by hand, since the tangent has no finite value at 90 degrees; the huge number stands
    // above any ordinary ratio.
    table[90] = {0.25, 1e30};
    return table;
}

const std::array<ArcEntry, 91>& ArcTable()
{
    static const std::array<ArcEntry, 91> table = MakeArcTable();
    return table;
}

// Looks the angle up in whole degrees instead of computing it, and gives the result the sign of x.
double ArcTangentFraction(double x)
{
    const auto& table = ArcTable();
    const double magnitude = std::abs(x);
    int index;
    if (magnitude <= table[0].tangent)
    {
        index = 0;
    }
    else if (magnitude >= table[90].tangent)
    {
        index = 90;
    }
    else
    {
        int low = 0;
        int high = 90;
        int middle = -1;
        // Halves the range while the magnitude stays above the tangent at low and not above the
        // one at high, ending at the last degree below it. For 0.5 it tries 45, 22, 33, 27, 24, 25
        // and 26, then stops at 26, a fraction of 0.0722.
        for (;;)
        {
            const int next = (low + high) / 2;
            if (next == middle)
            {
                break;
            }
            middle = next;
            if (magnitude > table[middle].tangent)
            {
                low = middle;
            }
            else
            {
                high = middle;
            }
        }
        // A magnitude above zero but under one degree counts as one degree; only an exact zero
        // gives index 0.
        index = middle == 0 ? 1 : middle;
    }
    return x < 0 ? -table[index].fraction : table[index].fraction;
}

double ToDouble(SndReal value)
{
    return value / 65536.0;
}

double Dot(const SndVector& a, const SndVector& b)
{
    return ToDouble(a.x) * ToDouble(b.x) + ToDouble(a.y) * ToDouble(b.y) + ToDouble(a.z) * ToDouble(b.z);
}

SndVector Offset(const SndVector& from, const SndVector& to)
{
    // In 64 bits: positions far apart would overflow a 32-bit difference.
    auto difference = [](SndReal a, SndReal b) {
        return static_cast<SndReal>(std::clamp<std::int64_t>(std::int64_t{a} - b, INT32_MIN, INT32_MAX));
    };
    return {difference(to.x, from.x), difference(to.y, from.y), difference(to.z, from.z)};
}

// Whether the sound names this microphone among its enabled entries.
bool HeardBy(const SndPar& par, const SndMicrophone* microphone)
{
    // The count comes from the caller, so it is held to the size of the array.
    const std::int32_t entries = std::clamp<std::int32_t>(par.microphoneCount, 0, std::size(par.microphones));
    for (std::int32_t i = 0; i < entries; ++i)
    {
        if (par.microphones[i].microphone == microphone)
        {
            // The first entry for this microphone decides; later ones are not looked at.
            return par.microphones[i].enabled != 0;
        }
    }
    return false;
}

// Depends on the distance alone. The sound's own roll-off is used when its flag is set, the
// general one otherwise.
SndReal Attenuation(const SndPar& par, const SndMicrophone& microphone)
{
    const SndVector offset = Offset(microphone.at.position, par.position);
    const SndReal distance = SND_fn_rPseudoNormeVectorSnd(&offset);
    return (par.flags & SND_C_PAR_OWN_ROLLOFF) ? SND_fn_rDistanceToVolumeEx(distance, &par.rollOff)
                                               : SND_fn_rDistanceToVolume(distance);
}

// Takes a 64-bit sum so that adding two levels cannot wrap: -60 dB plus -50 dB is raised to -96
// dB.
SndReal Floored(std::int64_t level)
{
    return static_cast<SndReal>(std::clamp<std::int64_t>(level, kSilence, INT32_MAX));
}

// Writes only the fields that the mode uses; the others keep their earlier values.
void SetDirection(PrivSndPar* priv, std::uint8_t pan, std::uint8_t surround, std::int32_t angle)
{
    switch (priv->mode)
    {
    case SND_C_MODE_PAN:
        priv->pan = pan;
        break;
    case SND_C_MODE_SURROUND:
        priv->pan = pan;
        priv->surround = surround;
        break;
    case SND_C_MODE_ANGLE:
        priv->angle = angle;
        break;
    default:
        break;
    }
}

std::atomic<bool> g_toldNoMicrophone{false};
}

double SND_DirectionFraction(const SndVector& offset, const SndVector& front, const SndVector& top)
{
    const double f = Dot(offset, front);
    const double s = Dot(offset, top);
    if (f == 0 && s == 0)
    {
        return 0;
    }
    // The axes are settled first, which also keeps the division below away from zero.
    if (f == 0)
    {
        return s > 0 ? 0.25 : 0.75;
    }
    if (s == 0)
    {
        return f > 0 ? 0 : 0.5;
    }
    const double r = ArcTangentFraction(s / f);
    if (r < 0 && s <= 0)
    {
        return r + 1;
    }
    if (r > 0 && s >= 0)
    {
        return r;
    }
    // The tangent repeats every half turn, so directions behind need half a turn added. With f =
    // -2 and s = 1, r is -0.0722 and the result 0.4278, which is 154 degrees.
    return r + 0.5;
}

extern "C" void SND_fn_vSndParToPrivSndPar(const SndPar* par, PrivSndPar* priv, std::int32_t mode)
{
    // A mode outside the range leaves priv->mode as it was, so the caller must then have set it
    // already.
    if (mode >= SND_C_MODE_PAN && mode <= SND_C_MODE_ANGLE)
    {
        priv->mode = mode;
    }
    if (par->flags & SND_C_PAR_2D)
    {
        priv->volume = par->volume;
        priv->pitch = par->pitch;
        SetDirection(priv, par->pan, 0, 0);
        return;
    }
    const SndMicrophone* microphone = SND_FirstMicrophone();
    if (SND_MicrophoneCount() == 0 || !microphone)
    {
        priv->volume = 0;
        priv->pitch = SND_C_ONE;
        // The exchange lets only the first such sound report, even when several threads arrive
        // together.
        if (!g_toldNoMicrophone.exchange(true))
        {
            SND_fn_vDisplayError(8, "You should define a microphone to play a 3D Sound");
        }
        SetDirection(priv, kCentre, 0, 0);
        return;
    }
    // These defaults stand when the microphone is unset or the sound does not name it as enabled:
    // no attenuation, centre pan, angle 0 and unchanged pitch.
    SndReal attenuation = 0;
    std::uint8_t pan = kCentre;
    std::uint8_t surround = 0;
    std::int32_t angle = 0;
    SndReal doppler = SND_C_ONE;
    if (!microphone->unset && HeardBy(*par, microphone))
    {
        attenuation = Attenuation(*par, *microphone);
        pan = SND_fn_ucPositionToPan(&par->position, &microphone->at, &microphone->front, &microphone->top);
        if (priv->mode == SND_C_MODE_SURROUND)
        {
            surround = SND_fn_ucPositionToDolby(&par->position, &microphone->at, &microphone->front);
        }
        if (priv->mode == SND_C_MODE_ANGLE)
        {
            const SndVector offset = Offset(microphone->at.position, par->position);
            angle = static_cast<std::int32_t>(SND_DirectionFraction(offset, microphone->front, microphone->top) * 360.0);
        }
        if (!(par->flags & SND_C_PAR_NO_DOPPLER))
        {
            doppler = SND_fn_rDopplerPitch(&par->position, &par->velocity, &microphone->at, &microphone->velocity);
        }
    }
    priv->pitch = SND_fn_rMulRealRealSnd(doppler, par->pitch);
    // The sum is made in 64 bits and floored at silence before it is stored.
    priv->volume = Floored(std::int64_t{attenuation} + par->volume);
    SetDirection(priv, pan, surround, angle);
}

// Gives the attenuation at the microphone that hears the sound loudest, going through the whole
// list and not just the first. The sound's own volume is not included, and a sound that no
// microphone hears gets silence.
extern "C" SndReal SND_fn_rGetNormeSxd(const SndPar* par)
{
    if (par->flags & SND_C_PAR_2D)
    {
        return 0;
    }
    if (SND_MicrophoneCount() == 0)
    {
        return kSilence;
    }
    SndReal loudest = kSilence;
    for (const SndMicrophone* microphone = SND_FirstMicrophone(); microphone; microphone = microphone->next)
    {
        if (!microphone->unset && HeardBy(*par, microphone))
        {
            loudest = std::max(loudest, Attenuation(*par, *microphone));
        }
    }
    return loudest;
}

extern "C" void SND_fn_vBestConvertionForSndParToPrivSndPar(const SndPar* par, PrivSndPar* priv,
                                                            std::int32_t wanted, const SndResource* resource)
{
    const std::int32_t channels = SND_fn_lGetChannelCountSnd(resource);
    std::int32_t mode = wanted;
    // Samples with several channels are placed by pan only. A 2D sound also falls back to pan,
    // because angle mode would store angle 0 and lose its pan value.
    if ((resource != nullptr && resource->type == SND_C_RES_SAMPLE && channels > 1) ||
        (wanted == SND_C_MODE_ANGLE && (par->flags & SND_C_PAR_2D)))
    {
        mode = SND_C_MODE_PAN;
    }
    SND_fn_vSndParToPrivSndPar(par, priv, mode);
    // Must follow the conversion, as it replaces the pan written there.
    if (channels > 1 && resource->sample.pan == 0)
    {
        priv->pan = kCentre;
    }
}

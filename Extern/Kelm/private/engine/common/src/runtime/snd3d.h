// 3-D sound maths: roll-off by distance, Doppler pitch, pan, Dolby surround and vectors.
#pragma once

#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

struct SndVector
{
    SndReal x;
    SndReal y;
    SndReal z;
};

// Distances in 16.16. A field set to SND_C_ROLLOFF_DEFAULT takes the value of the default roll-off
// when a volume is computed.
struct SndRollOff
{
    // Up to here the volume is 0 dB, and the curve works on multiples of it, so it must be above
    // 0.
    SndReal DistSatur;
    // Farther sources are treated as being at this distance.
    SndReal BackGround;
    // Start of the linear fade, used only when DistInaudible is set too.
    SndReal TransitLinear;
    // Silence from here on, if TransitLinear is set and reached.
    SndReal DistInaudible;
};

inline constexpr SndReal SND_C_ROLLOFF_NONE = -1;
inline constexpr SndReal SND_C_ROLLOFF_DEFAULT = -2;

// The microphone record's leading field; the rest belongs to the playback layer.
struct SndMicrophonePosition
{
    SndVector position;
};

extern "C"
{
void SND_fn_vSetDefaultRollOff(const SndRollOff* rollOff);
void SND_fn_vGetDefaultRollOff(SndRollOff* rollOff);
SndReal SND_fn_rDistanceToVolume(SndReal distance);
SndReal SND_fn_rDistanceToVolumeEx(SndReal distance, const SndRollOff* rollOff);
void SND_fn_vSetDopplerFactor(SndReal factor);
SndReal SND_fn_rGetDopplerFactor();
SndReal SND_fn_rDopplerPitch(const SndVector* sourcePosition, const SndVector* sourceVelocity,
                             const SndMicrophonePosition* microphone, const SndVector* microphoneVelocity);
// The front vector is not used and may be null; a null in another argument gives the centre, 64.
std::uint8_t SND_fn_ucPositionToPan(const SndVector* sourcePosition, const SndMicrophonePosition* microphone,
                                    const SndVector* front, const SndVector* top);
std::uint8_t SND_fn_ucPositionToDolby(const SndVector* sourcePosition, const SndMicrophonePosition* microphone,
                                      const SndVector* front);
void SND_fn_vVolPanToVolLR(SndReal volume, std::int32_t pan, SndReal* left, SndReal* right);
// Expects current in 0 to 719 and target in 0 to 359; feed the result back as the next current.
std::int32_t SND_fn_lSoundAngleToDolbyAngle(std::int32_t current, std::int32_t target);
float SND_fn_fGetDolbyLtCoef(std::int32_t angle);
float SND_fn_fGetDolbyRtCoef(std::int32_t angle);
SndReal SND_fn_rNormeVectorSnd(const SndVector* v);
SndReal SND_fn_rPseudoNormeVectorSnd(const SndVector* v);
SndReal SND_fn_rScalaireVectorSnd(const SndVector* a, const SndVector* b);
SndReal SND_fn_rPseudoScalaireNormeVectorSnd(const SndVector* a, const SndVector* b);
void SND_fn_vProduitVectorSnd(const SndVector* a, const SndVector* b, SndVector* out);
}

// Table entries, for checks against their formulas.
SndReal SND_DistanceCurveEntry(std::int32_t segment, std::int32_t index);
// The pan must be 0 to 128, as it is not checked.
SndReal SND_PanLawEntry(std::int32_t pan);

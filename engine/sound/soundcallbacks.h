// The engine's answers to the sound library's questions: the microphone follows the sound listener, and
// one set of object callbacks per engine channel reads a game object's position, motion, axes, sound data
// and state. Objects arrive as pointer-sized values, -1 for none.
#pragma once

#include "Extern/Kelm/private/engine/common/src/sound3d/sndobjecttype.h"

#include <cstdint>

struct OBJ_GameObject;

enum SNDG_TypeKind
{
    SNDG_kMusicType,
    SNDG_kVoiceType,
    SNDG_kCharacterType,
    SNDG_kFourthType,
};

struct SndSoundTypeSet
{
    SndObjectCallbacks objects;
    SndNameCallback name;
    SndRollOffCallback rollOff; // null: none
    SndPartCallbacks parts;
};

const SndSoundTypeSet& SNDG_TypeCallbacks(SNDG_TypeKind kind);

void SNDG_MicrophonePosition(float* vector);
void SNDG_MicrophoneVelocity(float* vector);
// The listener's front is the negated second row of its orientation object, its top the negated first.
void SNDG_MicrophoneFront(float* vector);
void SNDG_MicrophoneTop(float* vector);

// The in-memory resource record. Its identity comes first: the id and type copied from the descriptor,
// the volume offset and the loaded word (non-zero when usable); then the type's own data.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/sndsamplewords.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"

#include <cstdint>

struct SndHwSample;
struct SndRequestList;

// Where a resource's bytes are: in memory (kind 0, the data pointer) or streamed from a file of its own.
// Tools receive its address as the resource's data descriptor.
struct SndDataBlock
{
    std::uint32_t streamed;
    void* data; // in memory; the renderer's load slot for a sample, cleared at unload
    char fileName[SND_C_SAMPLE_FILE_NAME_LIMIT + 1];
    std::uint32_t fileOffset;
    std::uint32_t bufferSize;
    std::uint32_t sizeBytes;
    std::uint32_t sizeFrames;
};

struct SndSample
{
    std::int32_t is3D;
    std::int32_t looping;
    std::int32_t software;
    std::uint32_t attackBytes;
    std::uint32_t attackFrames;
    std::uint32_t frequency;
    std::uint32_t bits;
    std::uint32_t channels;
    SndDataBlock block;
    std::uint32_t decoder; // 1 PCM, 2 ADPCM, 3 IMA-ADPCM, 4 Ogg Vorbis
    std::uint32_t bytesPerSecond;
    std::uint32_t pan; // set: a stereo 3-D sound keeps the library's pan
    std::uint32_t reverb;
    // The pairs made when the data arrived, kept for this resource's own voices.
    SndHwSample** pairs;
    std::uint32_t pairCount;
    std::int32_t voiceLimit; // -1: none
    SndRequestList* requests; // with a voice limit
    // Set when the data was read from the sample's own file: its release frees it.
    std::int32_t ownsData;
};

struct SndResource;

struct SndSequence
{
    std::int32_t loop;
    std::int32_t loopStart;
    std::int32_t loopEnd;
    std::int32_t repeatCount; // 0: forever
    std::int32_t storedCount;
    SndReal duration;
    std::int32_t loopBack;
    SndResource** elements;
    std::int32_t elementCount;
};

struct SndSwitchEntry
{
    SndResource* resource;
    std::int32_t key;
};

struct SndSwitch
{
    SndSwitchEntry* elements;
    std::int32_t elementCount;
    std::int32_t storedCount;
    std::int32_t switchIndex; // into SndPar's switch values
    std::int32_t defaultKey;  // -1: none
    std::int32_t dynamic;
};

struct SndRandomEntry
{
    SndResource* resource;
    SndReal weight;
    std::int32_t mayRepeat;
    std::int32_t played;
};

struct SndRandom
{
    std::int32_t storedCount;
    SndReal silenceProbability;
    std::int32_t silenceMayRepeat;
    std::int32_t shuffle;
    std::int32_t previousPick; // -2 at load
    std::int32_t lastPick;     // -2 at load
    std::int32_t shuffleReset;
    std::int32_t picksLeft;
    SndRandomEntry* elements;
    std::int32_t elementCount;
};

struct SndThemePart
{
    SndResource* resource;
    std::int32_t sectionStart;
    std::int32_t sectionEnd;
    std::int32_t sectionRepeat;
    std::int32_t spare;
};

struct SndTheme
{
    std::int32_t startIndex;
    std::int32_t partCount;
    SndThemePart* extraPart; // null: none
    std::int32_t repeatCount; // 0: the theme loops
    SndReal duration;
    std::int32_t copied;
    std::int32_t trackMask;
    std::int32_t transitionMode;
    SndReal fadeInTime;
    std::int32_t fadeInCurve;
    SndReal fadeOutTime;
    std::int32_t fadeOutCurve;
    std::int32_t immediateFadeOut;
    SndThemePart* parts;
    std::int32_t partEntryCount;
};

// A MultiTrack holds at most this many tracks.
inline constexpr std::uint32_t SND_C_MAX_TRACKS = 8;

struct SndTrack
{
    std::uint32_t frequency;
    std::uint32_t word1;
    std::uint32_t channels;
    std::uint32_t word3;
    std::uint32_t word4;
    std::uint32_t frames;
};

struct SndMultiTrack
{
    std::int32_t channelId;
    std::int32_t trackCount;
    std::int32_t word24;
    std::int32_t looping;
    std::int32_t is3D;
    SndDataBlock block; // the file name when streamed, else the data
    SndTrack* tracks;
    std::int32_t trackEntryCount;
};

struct SndLayerPoint
{
    std::int32_t x; // parameter value
    std::int32_t y; // SndReal for volume and pitch, 0 to 127 for pan
};

struct SndLayerCurve
{
    std::int32_t target; // 0 volume, 1 pitch, 2 pan
    std::int32_t parameter; // 0 to 31
    SndLayerPoint* points;
    std::int32_t pointCount;
};

struct SndLayer
{
    SndResource* resource;
    std::int32_t conditionIndex; // -1: none, else 0 to 31
    std::int32_t conditionSense;
    SndLayerCurve* curves;
    std::int32_t curveCount;
};

struct SndMultiLayer
{
    SndLayer* layers;
    std::int32_t layerCount;
    std::int32_t storedCount;
};

// A synth slot as stored: a key (-1 free) with the mode set its sources ring (frequency, amplitude and
// decay triples of 32-bit floats) and the coefficients that colour its bursts (32-bit floats). The two
// arrays lie in the extra data block, checked at fix-up; they may be unaligned.
struct SndSynthEntry
{
    std::int32_t key;
    const std::uint8_t* modes;
    std::uint32_t modeCount;
    const std::uint8_t* coefficients;
    std::uint32_t coefficientCount;
};

// The synth in the record's order (R's 16 to 88); reals are 32-bit floats. The synth tool reads it.
struct SndSynth
{
    std::uint32_t frequency; // of the synth's own format
    std::uint32_t bits;
    std::int32_t is3D;
    std::int32_t burstVoice; // an impact also drives a burst voice
    std::int32_t lowPass;    // rolling goes through a low-pass filter
    float dampingOffset;     // added to the sound texture's damping
    float maxSpeed;          // an excitation's speed at full strength
    float objectGain;        // the gain of the modal banks
    float burstLevel;        // dB
    float noiseDecay;        // per second
    float burstGain;
    float grainMaxLevel; // the grain players' full level
    float rollingLevel;  // attenuation in dB
    float lowFrequency;  // the low-pass cutoff at speed 0
    float highFrequency; // the low-pass cutoff at full speed
    std::uint32_t channels;
    float scrapingLevel;     // attenuation in dB
    SndSynthEntry* entries;
    std::int32_t entryCount;
};

struct SndSilence
{
    SndReal duration;
};

struct SndResource
{
    std::uint32_t id;
    std::int32_t type;
    SndReal volume;
    std::uint32_t loaded;
    SndSample sample;
    SndSequence sequence;
    SndSwitch switcher;
    SndRandom random;
    SndTheme theme;
    SndMultiTrack multiTrack;
    SndMultiLayer multiLayer;
    SndSynth synth;
    SndSilence silence;
};

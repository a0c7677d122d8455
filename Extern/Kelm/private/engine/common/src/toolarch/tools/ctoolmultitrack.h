// The tool of a MultiTrack: one byte source read by the MultiTrack reader, one node chain per track (each
// converted to the largest track frequency and given a track fade), the tracks mixed, then pitch, pan and
// fade for the whole. Track levels come from the MultiTrack channel's table and from track fades.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

struct SndNodeChain;
class TFade;
class TGainPan;
class TMultiTrack;
class TPitch;

class CToolMultiTrack : public CToolStream
{
public:
    CToolMultiTrack();
    ~CToolMultiTrack();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal seconds) override;
    void FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*), void* argument) override;
    void SetVolume(SndReal level) override;
    SndReal GetPosition() override;
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    void SetParams(const SndPar& params) override;
    // `owner` carries the MultiTrack channel id.
    void FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner) override;
    void FadeTrackOther(SndReal target, SndReal duration, SndReal curve, int track, void* owner) override;
    void GetFadeState(SndFadeState& out) override;
    void SetFadeState(const SndFadeState& in) override;
    std::int32_t PrepareNextPart(const void* descriptor, SndResource* next) override;
    void StartNextPart(const void* descriptor, SndResource* next) override;

    // The nodes for the current resource and descriptor; false leaves nothing made.
    bool SetUp();
    void ReleaseAll();

    struct Track
    {
        TFade* fade;
        SndNodeChain* chain;
        int mixerInputId;
        int fadeInputId;
        int chainInputId;
        bool startLevelPending;
    };

    SndDataBlock part{};
    std::int32_t surroundAngle = 0;
    SSource* source = nullptr;
    SSource* nextSource = nullptr;
    TMultiTrack* reader = nullptr;
    TPitch* pitch = nullptr;
    SSource* mixer = nullptr;
    TGainPan* pan = nullptr;
    TFade* fade = nullptr;
    Track tracks[SND_C_MAX_TRACKS] = {};
    int readerInputId = -1;
    int pitchInputId = -1;
    int panInputId = -1;
    int fadeInputId = -1;
    std::uint32_t trackCount = 0;
    std::uint32_t largestFrequency = 0;
    std::int32_t channelId = 0;
    PrivSndPar params{SND_C_ONE, 0, SND_C_MODE_PAN, 64, 0, 0};
    bool paramsSet = false;

private:
    void ApplyOutputLevels();
    // The track fade's target when the track and the channel id are this tool's.
    TFade* TrackFade(int track, void* owner, bool ofChain) const;
    bool RemoveInputs();
    void ReleaseTrack(Track& track);
};

// Whether a resource's track table can be played: 2 to 8 tracks, each 16-bit PCM-carrying data of 1 or 2
// channels at 100 to 200000 Hz with a decoder type of 1 to 4.
bool SND_IsPlayableMultiTrack(const SndResource& resource);
int SND_CreateMultiTrackTool(CTool** out, const SndDataBlock& part, const SndFormat& format, SndResource* resource,
                             const SndPar& params);

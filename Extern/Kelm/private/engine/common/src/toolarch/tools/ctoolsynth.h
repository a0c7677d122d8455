// The synth tool: renders a synth resource for one playing synth sound. The exciters (an impact's damped
// sine and burst voice, the rolling and scraping grain players) are made on their kind's first excitation
// and feed the object mixer, whose modal banks ring with the mode set of the excitation's slot; then the
// mixer, the pitch node to the tool's format, the gain/pan node and the fade node, the output.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tallpole.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmodalbank.h"

#include <vector>

class TBurstVoice;
class TDampedSine;
class TFade;
class TGainPan;
class TGrainPlayer;
class TLowPass;
class TModalMixer;
class TPitch;

// Excitation kinds.
inline constexpr std::int32_t SND_C_SYNTH_IMPACT = 0;
inline constexpr std::int32_t SND_C_SYNTH_ROLLING = 1;
inline constexpr std::int32_t SND_C_SYNTH_SCRAPING = 2;

// An excitation's data words as the event layer gives them: the slot key, the sound texture, the strength
// (impact) or level (rolling, scraping), the speed, and a word that rolling carries along unread.
struct SndSynthExcitation
{
    std::int32_t key;
    std::int32_t texture;
    float strength;
    float speed;
    std::uint32_t extra;
};

class CToolSynth : public CToolStream
{
public:
    CToolSynth();
    ~CToolSynth();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal) override {}
    void FadeVolume(SndReal duration, int curve, SndReal target, void (*)(void*), void*) override;
    void SetVolume(SndReal level) override;
    SndReal GetPosition() override { return SND_kPositionUnknown; }
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    bool IsFinished() override;
    void SetParams(const SndPar& params) override;
    void GetFadeState(SndFadeState& out) override;
    void SetFadeState(const SndFadeState& in) override;
    std::int32_t PrepareNextPart(const void*, SndResource*) override { return 0; }
    void StartNextPart(const void*, SndResource*) override {}

    // False for an unknown kind, a slot that cannot be found, a damping that is not positive or an
    // exciter that cannot be made.
    bool Excite(std::int32_t kind, const SndSynthExcitation& excitation);
    bool UpdateRolling(const SndSynthExcitation& excitation);
    bool UpdateScraping(const SndSynthExcitation& excitation);
    // The kind's exciter's position; -1.0 without it.
    SndReal GetExciterPosition(std::int32_t kind);
    bool IsExciterPlaying(std::int32_t kind);
    void StopExciter(std::int32_t kind);
    // Whether a grain player loops that sample: its data must outlive the tool.
    bool PlaysSample(const SndResource* sample) const;
    // The nodes of the chain, from the synth's format to the tool's; false leaves the tool to destroy.
    bool Build();

    // A slot of the resource's table, its arrays copied (the stored ones may be unaligned).
    struct Slot
    {
        std::int32_t key; // -1: free
        SndModeSet modes;
        SndCoefficientSet coefficients;
        std::vector<float> modeValues;
        std::vector<float> coefficientValues;
    };
    // A grain player feeding the object mixer, through a low-pass filter when it has one.
    struct GrainExciter
    {
        TGrainPlayer* player;
        TLowPass* filter;
        std::int32_t key;  // of the player or of its filter in the object mixer
        int filterInputId; // of the player in its filter
    };

    // The slot whose key matches; else, for a key other than -1, the first free slot, which the key takes.
    Slot* FindSlot(std::int32_t key);

    SndFormat native{};
    std::vector<Slot> slots;
    bool burstOption = false;
    bool lowPassOption = false;
    TFade* fade = nullptr;
    TGainPan* gainPan = nullptr;
    TPitch* pitch = nullptr;
    SSource* mixer = nullptr;
    TModalMixer* objectMixer = nullptr;
    TDampedSine* sine = nullptr;
    TBurstVoice* burst = nullptr;
    GrainExciter rolling{nullptr, nullptr, -1, -1};
    GrainExciter scraping{nullptr, nullptr, -1, -1};
    std::int32_t sineKey = -1;
    int burstId = -1;
    std::int32_t surroundAngle = 0;

private:
    void PauseOrResume(bool pause);
    bool ExciteImpact(const SndSynthExcitation& e);
    bool ExciteGrain(GrainExciter& exciter, bool withFilter, float level, const SndSynthExcitation& e);
    bool UpdateGrain(GrainExciter& exciter, float level, const SndSynthExcitation& e);
    GrainExciter* Grain(std::int32_t kind);
};

// A null resource, a format the chain cannot carry or a node that cannot be made answers -1 with nothing
// left made.
int SND_CreateSynthTool(CTool** out, const SndFormat& format, SndResource* resource, const SndPar& params);
void SND_DestroySynthTool(CTool** tool);

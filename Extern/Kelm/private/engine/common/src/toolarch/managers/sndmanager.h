// The sound manager: owns the renderer, the request list that shares its hardware voices by priority, the
// software mixer with the output node that carries the mix into the renderer, and the tool voices. It
// decides for every sound whether the renderer plays it, a tool mixed in software, or a tool streamed
// into a hardware 3-D buffer of its own. Every operation takes the tool mutex.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndrequest.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/snddeferred.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

#include <cstdint>

class CTool;
class CToolSynth;
struct SndSampleTransfer;
struct SndSynthExcitation;

// Tool slot states.
inline constexpr std::int32_t SND_C_SLOT_NEW = 0;
inline constexpr std::int32_t SND_C_SLOT_CONNECTED = 1;
inline constexpr std::int32_t SND_C_SLOT_SILENCED = 2;

// Tool kinds.
inline constexpr std::int32_t SND_C_TOOL_ONE_SHOT = 0;
inline constexpr std::int32_t SND_C_TOOL_LOOPING = 1;
inline constexpr std::int32_t SND_C_TOOL_THEME = 2;
inline constexpr std::int32_t SND_C_TOOL_SYNTH = 3;

inline constexpr std::intptr_t SND_C_NO_MIXER_INPUT = -1;
inline constexpr std::intptr_t SND_C_NO_STREAM_BUFFER = 0xFFFF;

struct SndToolSlot
{
    std::int32_t state;
    std::int32_t kind;
    std::int32_t paused;
    CTool* tool;
    std::int32_t softwareMixed; // 0: streamed into a hardware 3-D buffer of its own
    std::intptr_t output;       // the mixer input id, or the stream tool
};

struct SndToolVoice
{
    SndRequest* request; // null: none
    std::int32_t usesTool;
    SndToolSlot slot;
    SndToolVoice* next;
    SndToolVoice* prev;
    void* owner;
};

inline SndToolVoice* const SND_C_INVALID_TOOL_VOICE = reinterpret_cast<SndToolVoice*>(~std::uintptr_t{0});

// The pointer and count of a list that the manager's callers keep.
struct SndList
{
    void* items;
    std::int32_t count;
};

class CSndManager
{
public:
    CSndManager();
    CSndManager(const CSndManager&) = delete;
    CSndManager& operator=(const CSndManager&) = delete;

    // 0, or -1 with nothing left behind (also when already initialised).
    std::int32_t Init(const SndFormat& format, const SndRendererParams* params);
    void DesInit();
    // 1 accepted, 0 refused.
    std::int32_t SetSpeakerConfig(std::int32_t configuration);
    std::int32_t GetSpeakerConfig();
    // The private-parameter mode the tools convert their parameters in.
    std::int32_t GetConversionMode() const { return conversionMode; }
    SndToolVoice* PlaySnd(SndResource* resource, const SndPar& par, std::int32_t priority, std::int32_t drop);
    // A theme's transition voice over its first (and next) part; parts must be mixed in software.
    SndToolVoice* PlayTransition(SndResource* transition, SndResource* first, SndResource* next, const SndPar& par,
                                 std::int32_t priority, std::int32_t drop, void* value);
    // Hands the next part to the transition's theme tool: its answer, 0 without one.
    std::int32_t SetNextTransition(SndToolVoice* voice, SndResource* next);
    // A synth voice (null or SND_C_INVALID_TOOL_VOICE: a new one) excited with the kind's data; the voice, or
    // SND_C_INVALID_TOOL_VOICE with a new voice freed.
    SndToolVoice* PlaySynth(SndToolVoice* voice, SndResource* resource, std::int32_t priority,
                            const SndPar& par, std::int32_t kind, const SndSynthExcitation& excitation,
                            std::int32_t drop);
    // The synth operations. A voice whose tool is no longer alive has its tool released: the exciter test
    // answers -1, the position false; the update and the exciter stop also free the voice and answer 0.
    std::int32_t IsSynthExciterPlaying(SndToolVoice* voice, std::int32_t kind);
    bool GetSynthExciterPosition(SndToolVoice* voice, std::int32_t kind, SndReal* position);
    // The rolling (1) or scraping (2) update: 1 while the tool is alive, whatever the update answered.
    std::int32_t UpdateSynthExciter(SndToolVoice* voice, std::int32_t kind,
                                    const SndSynthExcitation& excitation);
    // Resets the kind's exciter: 1 while the tool has not finished; else the voice is stopped and freed.
    std::int32_t StopSynthExciter(SndToolVoice* voice, std::int32_t kind);
    // Whether the voice's synth loops the sample in a grain player.
    bool SynthPlaysSample(SndToolVoice* voice, const SndResource* sample);
    std::int32_t UpdateSnd(SndToolVoice* voice, const SndPar& par);
    void StopSnd(SndToolVoice* voice);
    std::int32_t IsSndPlaying(SndToolVoice* voice);
    void PauseSnd(SndToolVoice* voice);
    void ResumeSnd(SndToolVoice* voice);
    SndReal GetSndStatus(SndToolVoice* voice);
    // Stores the target in the MultiTrack channel's per-track table, then fades that track on every tool.
    void SetTrackVolume(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                        std::int32_t channelId);
    // Fades that track's second level on every tool.
    void SetTrackOther(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                       std::int32_t channelId);
    void ReArbitrate();
    std::int32_t RefreshVoiceLimits();
    void EndLoading();
    void ClearList(SndList* list);
    void FreeList(SndList* list);

    void SetDistanceDefaults(const SndRollOff& rollOff);
    void SetDopplerFactor(SndReal factor);
    void EnableListener(const SndListener* listener);
    void SetListener(const SndListener* listener);
    void DisableListener();
    void SetReverbEffect(std::int32_t effect);
    bool SetProjectSettings(void* settings);
    SndSampleTransfer* CreateTransfer(const SndResDescriptor& source, SndResource* target,
                                      const std::uint8_t* block, std::uint64_t blockBytes);
    std::int32_t StepTransfer(SndSampleTransfer* transfer);
    void ReleaseResourceData(SndResource* resource);
    void SetThemeNearEndCallback(void (*callback)(void*));
    void SetThemePartCallback(void (*callback)(void*));

    void QueueDeferredCall(SndDeferredFunction function, void* user);
    void PurgeDeferredCalls(void* user);
    // Runs the deferred calls (the per-tick step, under the sound mutex).
    void RunDeferredCalls();

    // The renderer while there is one (the caller holds the tool mutex).
    RDSound3D* Renderer() const { return renderer; }
    bool IsInitialised() const { return initialised != 0; }
    std::int32_t ToolVoiceCount() const { return toolVoiceCount; }
    const SndRequestList& Requests() const { return requests; }

    // The manager's own rules, by resource and parameters.
    static std::int32_t UsesTool(const SndResource* resource);
    static std::int32_t ToolKind(const SndResource* resource);
    static bool IsHardware3D(const SndResource* resource, const SndPar& par);

private:
    SndToolVoice* CreateToolVoice(SndResource* resource, const SndPar& par);
    void FreeToolVoice(SndToolVoice* voice);
    bool CreateTool(SndToolVoice* voice, SndResource* resource, const SndPar& par);
    // The format and parameters a tool renders with: the mix's for software, the resource's own for a
    // hardware stream buffer, which applies the caller's parameters itself.
    void ToolFormat(const SndToolSlot& slot, const SndResource* resource, const SndPar& par, SndFormat* format,
                    SndPar* params) const;
    // Software: connects now; hardware: through a request (the request list connects it when it grants a
    // voice). False when that failed.
    bool StartTool(SndToolVoice* voice, SndResource* resource, const SndPar& par, std::int32_t priority,
                   std::int32_t drop);
    std::int32_t StartToolOutput(SndToolSlot& slot, SndResource* resource, std::int32_t priority);
    void DisconnectToolOutput(SndToolSlot& slot);
    void ReleaseTool(SndToolSlot& slot);
    std::int32_t IsToolAlive(SndToolSlot& slot);
    // The voice's synth tool while it is alive; null (the tool released) otherwise.
    CToolSynth* LiveSynth(SndToolVoice* voice);
    std::int32_t UpdateToolVoice(SndToolSlot& slot, const SndPar& par);
    void SetModes(std::int32_t outputMode);
    void Unbuild();

    static const SndVoiceCallbacks kCallbacks;

    std::int32_t initialised = 0;
    SndRequestList requests{};
    std::int32_t mixerVoice = -1;
    SSource* mixer = nullptr;
    SSource* outputNode = nullptr;
    std::uint32_t outputFrequency = 0;
    SndFormat outputFormat{};
    SndToolVoice* toolVoiceHead = nullptr;
    SndToolVoice* toolVoiceTail = nullptr;
    std::int32_t toolVoiceCount = 0;
    std::int32_t speakerConfiguration = 1;
    std::int32_t outputChannelsMode = 1;
    std::int32_t conversionMode = 0;
    RDSound3D* renderer = nullptr;
    SndDeferredQueue deferred;
};

// The one instance.
CSndManager& SND_GetManager();

extern "C"
{
// The per-tick step of the mixing timer: runs the deferred calls under the sound mutex; a tick that waited
// there while the library shut down finds the renderer stopped and leaves.
void SND_fn_vManagerStepSnd();
}

/*
 * Plays sound resources by giving each one a voice in a linked list and routing it one of three
 * ways: a tool mixed in software, a tool streamed through a hardware buffer, or a plain renderer
 * voice. Software tools go straight into the mixer, which feeds the output node and then the
 * renderer. The other two go through the request list, which calls back into kCallbacks to start,
 * silence and stop them. Init must succeed before anything plays, and DesInit stops the voices
 * before it takes down the chain they feed. The tool lock guards this state; deferred calls have a
 * lock of their own.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tmixer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tpitchlinear.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/chwstreamtoolpc.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdvoice.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/tmultitrack.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/ctoolsynth.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndthemetool.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr SndReal kNoStatus = static_cast<SndReal>(0xFFFF0000); // -1.0

SndToolVoice* AsToolVoice(void* user)
{
    return static_cast<SndToolVoice*>(user);
}

SndVoiceHandle* AsHandle(SndVoice voice)
{
    return reinterpret_cast<SndVoiceHandle*>(voice);
}

// Both sentinels stand in the place of a handle without being one, so this is asked before a voice
// value is cast and given to the renderer to stop.
bool Started(SndVoice voice)
{
    return voice != SND_C_VOICE_NEVER_STARTED && voice != SND_C_VOICE_FAILED;
}

void ReportNoVoices()
{
    SND_fn_vDisplayErrorEx(8, "Number of voices is set to \"0\" in your .ini file!", 3);
}
} // namespace

// The request list's view of a voice: a renderer voice handle, or the tool voice itself.
const SndVoiceCallbacks CSndManager::kCallbacks{
    [](void* user, SndResource* resource, const SndPar* par, std::int32_t priority,
       std::int32_t drop) -> SndVoice
    {
        CSndManager& m = SND_GetManager();
        // A voice with a tool comes here only when the hardware is to stream it, since StartTool
        // connects the software-mixed ones itself.
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            voice->slot.tool->word = 0;
            // The handle of a tool voice is the voice's own address. The tool branches of the
            // other callbacks ignore it and work from user.
            return m.StartToolOutput(voice->slot, resource, priority) ? reinterpret_cast<SndVoice>(voice)
                                                                      : SND_C_VOICE_FAILED;
        }
        if (m.renderer == nullptr)
        {
            return SND_C_VOICE_FAILED;
        }
        return reinterpret_cast<SndVoice>(m.renderer->StartVoice(resource, *par, priority, drop));
    },
    [](SndVoice handle, void* user, std::int32_t dead)
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            // A dead voice loses its tool along with its output. Otherwise it is only silenced:
            // the tool is kept and just the output is dropped, so that a later start can connect a
            // new one.
            if (dead)
            {
                m.ReleaseTool(voice->slot);
                return;
            }
            voice->slot.state = SND_C_SLOT_SILENCED;
            if (voice->slot.tool != nullptr)
            {
                voice->slot.tool->word = 1;
            }
            m.DisconnectToolOutput(voice->slot);
            return;
        }
        if (Started(handle) && m.renderer != nullptr)
        {
            m.renderer->StopVoice(AsHandle(handle));
        }
    },
    [](SndVoice handle, void* user, const SndPar* par) -> std::int32_t
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            return m.UpdateToolVoice(voice->slot, *par);
        }
        return m.renderer != nullptr ? m.renderer->UpdateVoice(AsHandle(handle), *par) : 0;
    },
    [](SndVoice handle, void* user)
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            if (voice->slot.tool != nullptr)
            {
                voice->slot.tool->Pause();
            }
            voice->slot.paused = 1;
        }
        else if (m.renderer != nullptr)
        {
            m.renderer->PauseVoice(AsHandle(handle));
        }
    },
    [](SndVoice handle, void* user)
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            if (voice->slot.tool != nullptr)
            {
                voice->slot.tool->Resume();
            }
            voice->slot.paused = 0;
        }
        else if (m.renderer != nullptr)
        {
            m.renderer->ResumeVoice(AsHandle(handle));
        }
    },
    [](SndVoice handle, void* user) -> SndReal
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            // A tool already released answers -1.0, the same as a missing renderer.
            return voice->slot.tool != nullptr ? voice->slot.tool->GetPosition() : kNoStatus;
        }
        return m.renderer != nullptr ? m.renderer->GetVoiceStatus(AsHandle(handle)) : kNoStatus;
    },
    [](SndVoice handle, void* user) -> std::int32_t
    {
        CSndManager& m = SND_GetManager();
        SndToolVoice* voice = AsToolVoice(user);
        if (voice->usesTool)
        {
            // Asking has a side effect: a finished tool is released by the question itself.
            return m.IsToolAlive(voice->slot);
        }
        return m.renderer != nullptr ? m.renderer->IsVoicePlaying(AsHandle(handle)) : 0;
    },
    [](void* user, SndResource* resource) -> std::int32_t
    {
        // Answers whether the voice repeats, from the loop flag of a sample or multitrack. A synth
        // answers 1 whatever its resource holds, and a negative tool kind answers 0.
        const SndToolVoice* voice = AsToolVoice(user);
        const std::int32_t looping = (resource->type == SND_C_RES_SAMPLE && resource->sample.looping) ||
                                             (resource->type == SND_C_RES_MULTITRACK && resource->multiTrack.looping)
                                         ? 1
                                         : 0;
        if (!voice->usesTool)
        {
            return looping;
        }
        if (voice->slot.kind < 0)
        {
            return 0;
        }
        return voice->slot.kind == SND_C_TOOL_SYNTH ? 1 : looping;
    },
    [](const SndRequest*, void*) -> std::int32_t { return 0; },
};

CSndManager::CSndManager()
{
    requests.Clear();
}

CSndManager& SND_GetManager()
{
    static CSndManager manager;
    return manager;
}

namespace
{
// Built at its step of the start-up order, not on first use, so that it outlives the objects of the later
// steps at exit.
const PLAT_StaticMark g_managerMark PLAT_STATIC_STEP(PLAT_kStepSoundManager){
    (SND_GetManager(), PLAT_kStepSoundManager)};
} // namespace

// Decides whether the voice needs a tool or goes to the renderer as a plain voice. For a sample
// the software flag decides; themes, multitracks, silences and synths use a tool in any case.
std::int32_t CSndManager::UsesTool(const SndResource* resource)
{
    switch (resource->type)
    {
    case SND_C_RES_SAMPLE:
        return resource->sample.software ? 1 : 0;
    case SND_C_RES_THEME:
    case SND_C_RES_MULTITRACK:
    case SND_C_RES_SILENCE:
    case SND_C_RES_SYNTH:
        return 1;
    default:
        return 0;
    }
}

// Silence and unlisted types fall to the one-shot kind. The loop flag counts for samples and
// multitracks, while themes and synths have kinds of their own, which CreateTool does not build.
std::int32_t CSndManager::ToolKind(const SndResource* resource)
{
    switch (resource->type)
    {
    case SND_C_RES_THEME:
        return SND_C_TOOL_THEME;
    case SND_C_RES_SYNTH:
        return SND_C_TOOL_SYNTH;
    case SND_C_RES_SAMPLE:
        return resource->sample.looping ? SND_C_TOOL_LOOPING : SND_C_TOOL_ONE_SHOT;
    case SND_C_RES_MULTITRACK:
        return resource->multiTrack.looping ? SND_C_TOOL_LOOPING : SND_C_TOOL_ONE_SHOT;
    default:
        return SND_C_TOOL_ONE_SHOT;
    }
}

// True when the sound can be placed by a hardware 3D buffer instead of being mixed here. It takes
// a 3D resource, parameters without the 2D flag, and mono data: a multitrack with channels 1, 1
// and 2 is refused because of its third track.
bool CSndManager::IsHardware3D(const SndResource* resource, const SndPar& par)
{
    if (par.flags & SND_C_PAR_2D)
    {
        return false;
    }
    if (resource->type == SND_C_RES_MULTITRACK)
    {
        const SndMultiTrack& mt = resource->multiTrack;
        // A count above the entries present would read past the table, so such a multitrack is
        // mixed in software.
        if (!mt.is3D || mt.tracks == nullptr || mt.trackCount > mt.trackEntryCount)
        {
            return false;
        }
        // A negative count is taken as zero, so that the end pointer never comes before the start.
        return std::all_of(mt.tracks, mt.tracks + std::max(mt.trackCount, 0),
                           [](const SndTrack& track) { return track.channels == 1; });
    }
    if (resource->type == SND_C_RES_SYNTH)
    {
        return resource->synth.is3D && resource->synth.channels == 1;
    }
    // Themes are mixed in software until their players come.
    return resource->type == SND_C_RES_SAMPLE && resource->sample.is3D && resource->sample.channels == 1;
}

// Output mode 3 gives channel mode 3 and conversion by angle; any other value gives channel mode 1
// and conversion by pan.
void CSndManager::SetModes(std::int32_t outputMode)
{
    outputChannelsMode = outputMode == 3 ? 3 : 1;
    conversionMode = outputMode == 3 ? SND_C_MODE_ANGLE : SND_C_MODE_PAN;
}

// Takes the chain down from the renderer's side: the output node is unplugged before it is
// destroyed, and the renderer goes last. A half-finished Init also ends here, which is why
// mixerVoice may still be -1.
void CSndManager::Unbuild()
{
    if (renderer != nullptr && mixerVoice != -1)
    {
        renderer->RemoveInput(mixerVoice);
    }
    mixerVoice = -1;
    SND_DestroyNode(&outputNode);
    SND_DestroyNode(&mixer);
    SND_DestroyRenderer(&renderer);
}

// Returns 0 on success and -1 when already initialised or when a step fails. After a failed step,
// what was built is taken down again and initialised stays 0, so Init may be tried once more.
std::int32_t CSndManager::Init(const SndFormat& format, const SndRendererParams* params)
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        return -1;
    }
    toolVoiceHead = toolVoiceTail = nullptr;
    toolVoiceCount = 0;
    if (renderer == nullptr && SND_CreateRenderer(&renderer, &format, params) != 0)
    {
        renderer = nullptr;
        return -1;
    }
    const std::int32_t voices = renderer->GetNbAudibleVoices();
    if (voices == 0)
    {
        ReportNoVoices();
    }
    const auto limit = static_cast<std::uint32_t>(std::max(voices, 0));
    // The total and the single group start with the same limit: with 32 audible voices both are
    // 32. RefreshVoiceLimits later replaces them with the renderer's own group limits.
    if (!requests.Attach(&kCallbacks, limit, &limit, 1))
    {
        SND_DestroyRenderer(&renderer);
        return -1;
    }
    outputFrequency = format.rate;
    renderer->GetFormat(outputFormat);
    // Each step runs only if the one before it worked: both nodes are made, then the output node
    // is plugged into the renderer and the mixer into the output node. The nodes use the format
    // read back from the renderer just above, which need not be the one requested.
    if (SND_CreatePitchNode(&outputNode, outputFormat) != 0 || SND_CreateMixer(&mixer, outputFormat) != 0 ||
        (mixerVoice = renderer->AddInput(outputNode)) == -1 || outputNode->AddInput(mixer) == -1)
    {
        requests.Free();
        Unbuild();
        return -1;
    }
    SetModes(renderer->GetOutputMode());
    initialised = 1;
    return 0;
}

void CSndManager::DesInit()
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return;
    }
    // StopSnd unlinks and frees the head, so the loop ends when the list is empty. It takes the
    // tool lock again, so that lock has to be re-entrant.
    while (toolVoiceHead != nullptr)
    {
        StopSnd(toolVoiceHead);
    }
    // The voices are gone before the request list they point into, and the mixer outlives the
    // tools plugged into it. Deferred calls still waiting are dropped without running.
    requests.Free();
    deferred.Clear();
    Unbuild();
    initialised = 0;
}

// Returns 0 and keeps the stored configuration when the renderer refuses the new one.
std::int32_t CSndManager::SetSpeakerConfig(std::int32_t configuration)
{
    SND_M_LOCK_TOOL();
    if (!initialised || !renderer->SetOutputMode(configuration))
    {
        return 0;
    }
    // The modes follow what the renderer reports after the change, not the number that was asked
    // for.
    SetModes(renderer->GetOutputMode());
    speakerConfiguration = configuration;
    return 1;
}

std::int32_t CSndManager::GetSpeakerConfig()
{
    SND_M_LOCK_TOOL();
    // Before Init the answer is 1, whatever is stored.
    return initialised ? speakerConfiguration : 1;
}

// Allocates a voice and links it at the tail of the list, with its tool still to be made. Returns
// null when memory runs out. If a later step fails, the caller must pass the voice to
// FreeToolVoice, or it would stay in the list.
SndToolVoice* CSndManager::CreateToolVoice(SndResource* resource, const SndPar& par)
{
    SndToolVoice* voice;
    try
    {
        voice = static_cast<SndToolVoice*>(SND_fn_pvMallocSnd(sizeof(SndToolVoice)));
    }
    catch (const cvn::MemoryException&)
    {
        return nullptr;
    }
    *voice = SndToolVoice{nullptr, UsesTool(resource), {}, nullptr, toolVoiceTail, &toolVoiceHead};
    if (voice->usesTool)
    {
        // The choice between mixing and hardware streaming is made once, here. Each path has its
        // own value for having no output, so softwareMixed must be looked at before output can be
        // understood.
        const std::int32_t software = IsHardware3D(resource, par) ? 0 : 1;
        voice->slot = SndToolSlot{
            SND_C_SLOT_NEW, ToolKind(resource), 0,
            nullptr,        software,           software ? SND_C_NO_MIXER_INPUT : SND_C_NO_STREAM_BUFFER};
    }
    (toolVoiceTail != nullptr ? toolVoiceTail->next : toolVoiceHead) = voice;
    toolVoiceTail = voice;
    ++toolVoiceCount;
    return voice;
}

// Releases the tool, unlinks the voice from an end or the middle of the list and frees it, so the
// pointer is dead afterwards. It does not stop the request; StopSnd does that before calling here.
void CSndManager::FreeToolVoice(SndToolVoice* voice)
{
    if (voice->usesTool)
    {
        ReleaseTool(voice->slot);
    }
    (voice->prev != nullptr ? voice->prev->next : toolVoiceHead) = voice->next;
    (voice->next != nullptr ? voice->next->prev : toolVoiceTail) = voice->prev;
    --toolVoiceCount;
    SND_fn_vFreeSnd(voice);
}

// Chooses what a tool is built with. A software-mixed tool works in the output format with the
// caller's parameters; a hardware-streamed one keeps the resource's own format and gets neutral
// parameters.
void CSndManager::ToolFormat(const SndToolSlot& slot, const SndResource* resource, const SndPar& par,
                             SndFormat* format, SndPar* params) const
{
    *format = outputFormat;
    *params = par;
    if (!slot.softwareMixed)
    {
        *format = SndFormat{1, resource->sample.bits, resource->sample.channels, resource->sample.frequency};
        if (resource->type == SND_C_RES_SYNTH)
        {
            *format = SndFormat{1, resource->synth.bits, resource->synth.channels, resource->synth.frequency};
        }
        if (resource->type == SND_C_RES_MULTITRACK)
        {
            *format = SndFormat{1, 0, 0, 0};
            const SndMultiTrack& mt = resource->multiTrack;
            // Each field takes its maximum separately, so the result may match no single track:
            // one of 22050 Hz and 16 bits with one of 44100 Hz and 8 bits gives 44100 Hz and 16
            // bits. The smaller of the two counts keeps the loop inside the table.
            for (std::int32_t t = 0; mt.tracks != nullptr && t < std::min(mt.trackCount, mt.trackEntryCount); ++t)
            {
                format->bits = std::max(format->bits, mt.tracks[t].word1);
                format->channels = std::max(format->channels, mt.tracks[t].channels);
                format->rate = std::max(format->rate, mt.tracks[t].frequency);
            }
        }
        // The hardware buffer applies volume, pitch and pan, which reach it through
        // SND_UpdateHWStreamTool, so the tool must not apply them a second time. Pitch 0x10000 is
        // 1.0 in 16.16 fixed point.
        params->volume = 0;
        params->pitch = 0x10000;
        params->pan = 64;
        params->flags = SND_C_PAR_2D;
    }
}

// Builds tools of the one-shot and looping kinds. For a theme or a synth the result stays -1 and
// false is returned, since PlayTransition and PlaySynth make those themselves.
bool CSndManager::CreateTool(SndToolVoice* voice, SndResource* resource, const SndPar& par)
{
    SndToolSlot& slot = voice->slot;
    SndFormat format{};
    SndPar params{};
    ToolFormat(slot, resource, par, &format, &params);
    int result = -1;
    if (slot.kind == SND_C_TOOL_ONE_SHOT)
    {
        result = SND_CreateMemorySampleTool(&slot.tool, &SND_DataDescriptor(*resource), format, resource, params);
    }
    else if (slot.kind == SND_C_TOOL_LOOPING)
    {
        result = SND_CreateLoopingSampleTool(&slot.tool, format, resource, params);
    }
    if (result != 0)
    {
        SND_DestroyToolVia(&slot.tool);
        slot.tool = nullptr;
        return false;
    }
    return true;
}

// A software-mixed voice is connected at once and never gets a request, so its request pointer
// stays null and drop has no effect on it. Other voices are handed to the request list, whose
// start callback does the connecting.
bool CSndManager::StartTool(SndToolVoice* voice, SndResource* resource, const SndPar& par,
                            std::int32_t priority, std::int32_t drop)
{
    if (voice->usesTool && voice->slot.softwareMixed)
    {
        return StartToolOutput(voice->slot, resource, priority) != 0;
    }
    voice->request = requests.Add(resource, voice, par, priority, drop);
    return voice->request != nullptr;
}

// Connects the tool to the mixer or to a new hardware stream and returns 1. If the connection
// fails the tool is released, so a caller that gets 0 has no tool left in the slot.
std::int32_t CSndManager::StartToolOutput(SndToolSlot& slot, SndResource* resource, std::int32_t priority)
{
    if (slot.tool == nullptr)
    {
        return 0;
    }
    SSource* output = slot.tool->GetOutput();
    if (slot.softwareMixed)
    {
        slot.output = mixer->AddInput(output);
    }
    else
    {
        // The same integer field holds either a mixer input number or a stream pointer;
        // softwareMixed tells which, and the cast back in DisconnectToolOutput depends on it.
        slot.output = static_cast<std::intptr_t>(SND_CreateHWStreamTool(output, resource, priority));
    }
    if (slot.output == (slot.softwareMixed ? SND_C_NO_MIXER_INPUT : SND_C_NO_STREAM_BUFFER))
    {
        ReleaseTool(slot);
        return 0;
    }
    slot.state = SND_C_SLOT_CONNECTED;
    return 1;
}

// Puts the no-output value back after disconnecting, so that a second call finds nothing to do.
// The tool itself is left alone.
void CSndManager::DisconnectToolOutput(SndToolSlot& slot)
{
    if (slot.softwareMixed)
    {
        if (slot.output != SND_C_NO_MIXER_INPUT)
        {
            mixer->RemoveInput(static_cast<int>(slot.output));
            slot.output = SND_C_NO_MIXER_INPUT;
        }
    }
    else if (slot.output != SND_C_NO_STREAM_BUFFER)
    {
        SND_DestroyHWStreamTool(reinterpret_cast<CHWStreamTool*>(slot.output));
        slot.output = SND_C_NO_STREAM_BUFFER;
    }
}

// The output goes first, because the mixer or the stream is still attached to the tool's source
// until then. A slot without a tool is left as it is, so the second release that FreeToolVoice
// makes after StopSnd changes nothing.
void CSndManager::ReleaseTool(SndToolSlot& slot)
{
    if (slot.tool == nullptr)
    {
        return;
    }
    DisconnectToolOutput(slot);
    SND_DestroyToolVia(&slot.tool);
    slot.tool = nullptr;
}

// A tool that has finished, or whose slot is still NEW because it was never connected, is released
// here. A silenced one still counts as alive: it has no output, but its state is no longer NEW.
std::int32_t CSndManager::IsToolAlive(SndToolSlot& slot)
{
    if (slot.state != SND_C_SLOT_NEW && slot.tool != nullptr && !slot.tool->IsFinished())
    {
        return 1;
    }
    ReleaseTool(slot);
    return 0;
}

// New parameters go to the tool when it is mixed in software and to the stream otherwise, since a
// streamed tool was built with neutral ones. Returns 0 when the sound is over, with the tool
// already released.
std::int32_t CSndManager::UpdateToolVoice(SndToolSlot& slot, const SndPar& par)
{
    if (!IsToolAlive(slot))
    {
        return 0;
    }
    if (slot.softwareMixed)
    {
        slot.tool->SetParams(par);
    }
    else
    {
        SND_UpdateHWStreamTool(reinterpret_cast<CHWStreamTool*>(slot.output), par);
    }
    return 1;
}

// Makes the voice, then its tool if it needs one, then starts it; the tool must come before the
// start, which connects its output. A failure frees the voice again and returns
// SND_C_INVALID_TOOL_VOICE, which is what callers must compare with.
SndToolVoice* CSndManager::PlaySnd(SndResource* resource, const SndPar& par, std::int32_t priority,
                                   std::int32_t drop)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return SND_C_INVALID_TOOL_VOICE;
    }
    SndToolVoice* voice = CreateToolVoice(resource, par);
    if (voice == nullptr)
    {
        return SND_C_INVALID_TOOL_VOICE;
    }
    if ((voice->usesTool && !CreateTool(voice, resource, par)) ||
        !StartTool(voice, resource, par, priority, drop))
    {
        FreeToolVoice(voice);
        return SND_C_INVALID_TOOL_VOICE;
    }
    return voice;
}

namespace
{
// A theme's parts are mixed in software: a sample that is not cannot be a part.
bool RefusedPart(const SndResource* part, const char* format)
{
    // A missing part is accepted, and so is a part that is not a sample; only a sample without the
    // software flag is reported and refused.
    if (part == nullptr || part->type != SND_C_RES_SAMPLE || part->sample.software)
    {
        return false;
    }
    char text[192];
    std::snprintf(text, sizeof text, format, SND_ResourceNumber(part->id), SND_ResourceGroup(part->id));
    SND_fn_vDisplayError(32, text);
    return true;
}

constexpr const char* kFirstPartRefused =
    "Theme only support resource part using tool software mixing, hardware "
    "resources are not supported.(resource %d from the group %d)";
constexpr const char* kNextPartRefused =
    "Theme only support resource part using tool software mixing, hardware "
    "resources are not supported. (resource %d from the group %d)";
} // namespace

// Starts a theme with its first part and the one to follow. The parts are checked before a voice
// is made, so a refusal leaves nothing to free. A transition resource that is not of the theme
// kind ends in the failure branch.
SndToolVoice* CSndManager::PlayTransition(SndResource* transition, SndResource* first, SndResource* next,
                                          const SndPar& par, std::int32_t priority, std::int32_t drop, void* value)
{
    SND_M_LOCK_TOOL();
    if (!initialised || RefusedPart(first, kFirstPartRefused) || RefusedPart(next, kNextPartRefused))
    {
        return SND_C_INVALID_TOOL_VOICE;
    }
    SndToolVoice* voice = CreateToolVoice(transition, par);
    if (voice == nullptr)
    {
        return SND_C_INVALID_TOOL_VOICE;
    }
    bool played = false;
    if (voice->usesTool && voice->slot.kind == SND_C_TOOL_THEME)
    {
        SndFormat format{};
        SndPar params{};
        ToolFormat(voice->slot, transition, par, &format, &params);
        played = SND_CreateThemeTool(&voice->slot.tool, format, first, next, params) == 0;
        if (played)
        {
            // The user data is set before the tool is connected, so that it is there from the
            // first mix on.
            static_cast<CToolTheme*>(voice->slot.tool)->SetUserData(value);
            played = StartTool(voice, transition, par, priority, drop);
        }
    }
    if (!played)
    {
        FreeToolVoice(voice);
        return SND_C_INVALID_TOOL_VOICE;
    }
    return voice;
}

// Gives a theme the part to play next. Returns 0 when the voice is no theme, its tool is gone, the
// part is refused or the tool does not take it.
std::int32_t CSndManager::SetNextTransition(SndToolVoice* voice, SndResource* next)
{
    SND_M_LOCK_TOOL();
    if (!initialised || RefusedPart(next, kNextPartRefused) || voice == nullptr ||
        voice == SND_C_INVALID_TOOL_VOICE || voice->slot.kind != SND_C_TOOL_THEME || voice->slot.tool == nullptr)
    {
        return 0;
    }
    return static_cast<CToolTheme*>(voice->slot.tool)->SetNextPart(next) ? 1 : 0;
}

// Adds an excitation to a synth voice, making the voice first when none is given. On failure a
// voice made here is freed, while one passed in stays in the list and remains the caller's,
// although both cases return the invalid marker.
SndToolVoice* CSndManager::PlaySynth(SndToolVoice* voice, SndResource* resource, std::int32_t priority,
                                     const SndPar& par, std::int32_t kind, const SndSynthExcitation& excitation,
                                     std::int32_t drop)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return SND_C_INVALID_TOOL_VOICE;
    }
    SndPar params = par;
    const bool made = voice == nullptr || voice == SND_C_INVALID_TOOL_VOICE;
    if (!made)
    {
        // The tool only has to exist: unlike LiveSynth, this does not ask whether it has finished,
        // so a finished synth is not released here and can be excited again.
        if (voice->slot.kind != SND_C_TOOL_SYNTH || voice->slot.tool == nullptr)
        {
            return SND_C_INVALID_TOOL_VOICE;
        }
        if (!voice->slot.softwareMixed)
        {
            // The hardware buffer applies the caller's parameters.
            params.volume = 0;
            params.pitch = SND_C_ONE;
            params.pan = 64;
            params.flags = SND_C_PAR_2D;
        }
    }
    else
    {
        voice = CreateToolVoice(resource, par);
        if (voice == nullptr)
        {
            return SND_C_INVALID_TOOL_VOICE;
        }
        bool built = voice->usesTool && voice->slot.kind == SND_C_TOOL_SYNTH;
        if (built)
        {
            SndFormat format{};
            ToolFormat(voice->slot, resource, par, &format, &params);
            built = SND_CreateSynthTool(&voice->slot.tool, format, resource, params) == 0;
        }
        if (!built)
        {
            FreeToolVoice(voice);
            return SND_C_INVALID_TOOL_VOICE;
        }
    }
    auto* tool = static_cast<CToolSynth*>(voice->slot.tool);
    tool->SetParams(params);
    // The exciter goes in before the start, so a new synth is not connected empty. For a voice
    // passed in, made is false and the start is skipped, because that was done when the voice was
    // made.
    if (!tool->Excite(kind, excitation) || (made && !StartTool(voice, resource, par, priority, drop)))
    {
        if (made)
        {
            FreeToolVoice(voice);
        }
        return SND_C_INVALID_TOOL_VOICE;
    }
    return voice;
}

// More than a lookup: IsToolAlive releases the tool if it has finished, and the voice then stays
// in the list without one. The invalid marker is turned away before the pointer is followed.
CToolSynth* CSndManager::LiveSynth(SndToolVoice* voice)
{
    if (voice == nullptr || voice == SND_C_INVALID_TOOL_VOICE || voice->slot.kind != SND_C_TOOL_SYNTH ||
        !IsToolAlive(voice->slot))
    {
        return nullptr;
    }
    return static_cast<CToolSynth*>(voice->slot.tool);
}

// Gives three answers: 1 when the exciter plays, 0 when the synth lives but this exciter does not
// play, and -1 when there is no live synth.
std::int32_t CSndManager::IsSynthExciterPlaying(SndToolVoice* voice, std::int32_t kind)
{
    SND_M_LOCK_TOOL();
    CToolSynth* tool = initialised ? LiveSynth(voice) : nullptr;
    if (tool == nullptr)
    {
        return -1;
    }
    return tool->IsExciterPlaying(kind) ? 1 : 0;
}

// The position is written in both cases; without a live synth it is -1.0 and the result is false.
bool CSndManager::GetSynthExciterPosition(SndToolVoice* voice, std::int32_t kind, SndReal* position)
{
    SND_M_LOCK_TOOL();
    CToolSynth* tool = initialised ? LiveSynth(voice) : nullptr;
    *position = tool != nullptr ? tool->GetExciterPosition(kind) : kNoStatus;
    return tool != nullptr;
}

std::int32_t CSndManager::UpdateSynthExciter(SndToolVoice* voice, std::int32_t kind,
                                             const SndSynthExcitation& excitation)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return 0;
    }
    CToolSynth* tool = LiveSynth(voice);
    if (tool == nullptr)
    {
        StopSnd(voice);
        return 0;
    }
    // Rolling and scraping are the kinds that can be changed while they sound. For another kind
    // nothing is done, yet 1 is returned because the synth is alive.
    if (kind == SND_C_SYNTH_ROLLING)
    {
        tool->UpdateRolling(excitation);
    }
    else if (kind == SND_C_SYNTH_SCRAPING)
    {
        tool->UpdateScraping(excitation);
    }
    return 1;
}

// Asks the tool directly, without checking whether it has finished, so this question never
// releases anything.
bool CSndManager::SynthPlaysSample(SndToolVoice* voice, const SndResource* sample)
{
    SND_M_LOCK_TOOL();
    return initialised && voice != nullptr && voice != SND_C_INVALID_TOOL_VOICE &&
           voice->slot.kind == SND_C_TOOL_SYNTH && voice->slot.tool != nullptr &&
           static_cast<const CToolSynth*>(voice->slot.tool)->PlaysSample(sample);
}

// Returns 1 while the synth is not finished after this exciter stops. Otherwise the whole voice is
// stopped and freed and 0 is returned, and the same happens to a voice that is no synth.
std::int32_t CSndManager::StopSynthExciter(SndToolVoice* voice, std::int32_t kind)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return 0;
    }
    CToolSynth* tool = voice->slot.kind == SND_C_TOOL_SYNTH ? static_cast<CToolSynth*>(voice->slot.tool) : nullptr;
    if (tool != nullptr)
    {
        tool->StopExciter(kind);
        if (!tool->IsFinished())
        {
            return 1;
        }
    }
    StopSnd(voice);
    return 0;
}

// Software-mixed tools answer for themselves; every other voice through its request.
std::int32_t CSndManager::UpdateSnd(SndToolVoice* voice, const SndPar& par)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return 0;
    }
    // A software-mixed voice has no request, so it must not be looked up in the request list.
    const std::int32_t alive = voice->usesTool && voice->slot.softwareMixed
                                   ? UpdateToolVoice(voice->slot, par)
                                   : (requests.Update(voice->request, par) ? 1 : 0);
    // When the sound has ended, the voice is freed before 0 is returned, so the caller must not
    // use the pointer again.
    if (!alive)
    {
        FreeToolVoice(voice);
    }
    return alive;
}

void CSndManager::StopSnd(SndToolVoice* voice)
{
    SND_M_LOCK_TOOL();
    if (voice->usesTool && voice->slot.softwareMixed)
    {
        ReleaseTool(voice->slot);
    }
    else if (voice->request != nullptr)
    {
        // The request is stopped before the voice is freed, because the callbacks get this voice
        // as their user data and read its slot.
        requests.Stop(voice->request);
    }
    FreeToolVoice(voice);
}

std::int32_t CSndManager::IsSndPlaying(SndToolVoice* voice)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return 0;
    }
    const std::int32_t alive = voice->usesTool && voice->slot.softwareMixed
                                   ? IsToolAlive(voice->slot)
                                   : (requests.IsPlaying(voice->request) ? 1 : 0);
    // The same rule as in UpdateSnd holds: merely asking frees a voice that has ended.
    if (!alive)
    {
        FreeToolVoice(voice);
    }
    return alive;
}

// Stores the target for the channel, then passes the fade to the tools already in the list. The
// channel id travels as the owner, a number cast to a pointer that must not be followed. An
// unknown channel or track stores nothing, but the fade is still passed on.
void CSndManager::SetTrackVolume(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                                 std::int32_t channelId)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return;
    }
    SndMttChannelState* state = SND_fn_pstGetMttChannelState(channelId);
    // The index comes from event data: past the most tracks a MultiTrack has, it stores nothing, as an
    // unknown channel, instead of growing the table to any size.
    if (state != nullptr && track >= 0 && static_cast<std::uint32_t>(track) < SND_kMultiTrackMostTracks)
    {
        const auto index = static_cast<std::uint32_t>(track);
        if (index >= state->count)
        {
            // With 2 entries and track 5 a table of 6 is made: entries 0 and 1 are copied, 2 to 4
            // are 0 and entry 5 gets the target below. The new table is allocated before the old
            // one is touched.
            auto* grown = static_cast<std::int32_t*>(SND_fn_pvMallocSnd(sizeof(std::int32_t) * (std::size_t{index} + 1)));
            std::fill(grown, grown + index + 1, 0);
            if (state->targets != nullptr)
            {
                std::copy(state->targets, state->targets + state->count, grown);
                SND_fn_vFreeSnd(state->targets);
            }
            state->targets = grown;
            state->count = index + 1;
        }
        state->targets[index] = target;
    }
    void* owner = reinterpret_cast<void*>(static_cast<std::intptr_t>(channelId));
    for (SndToolVoice* voice = toolVoiceHead; voice != nullptr; voice = voice->next)
    {
        if (voice->usesTool && voice->slot.tool != nullptr)
        {
            voice->slot.tool->FadeTrackVolume(target, duration, curve, track, owner);
        }
    }
}

// Unlike SetTrackVolume this stores nothing, so only the tools in the list at this moment get the
// fade.
void CSndManager::SetTrackOther(SndReal target, SndReal duration, std::int32_t curve, std::int32_t track,
                                std::int32_t channelId)
{
    SND_M_LOCK_TOOL();
    void* owner = reinterpret_cast<void*>(static_cast<std::intptr_t>(channelId));
    for (SndToolVoice* voice = toolVoiceHead; voice != nullptr; voice = voice->next)
    {
        if (voice->usesTool && voice->slot.tool != nullptr)
        {
            voice->slot.tool->FadeTrackOther(target, duration, curve, track, owner);
        }
    }
}

// A software-mixed voice is paused directly and is marked as paused even when its tool is gone.
// Other voices go through the request list, whose pause callback does the same for a streamed
// tool.
void CSndManager::PauseSnd(SndToolVoice* voice)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return;
    }
    if (voice->usesTool && voice->slot.softwareMixed)
    {
        if (voice->slot.tool != nullptr)
        {
            voice->slot.tool->Pause();
        }
        voice->slot.paused = 1;
    }
    else
    {
        requests.Pause(voice->request);
    }
}

void CSndManager::ResumeSnd(SndToolVoice* voice)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return;
    }
    if (voice->usesTool && voice->slot.softwareMixed)
    {
        if (voice->slot.tool != nullptr)
        {
            voice->slot.tool->Resume();
        }
        voice->slot.paused = 0;
    }
    else
    {
        requests.Resume(voice->request);
    }
}

// The value -1.0 means no status: not initialised, or a software-mixed voice whose tool is gone.
// Unlike UpdateSnd and IsSndPlaying, this does not free a voice that has ended.
SndReal CSndManager::GetSndStatus(SndToolVoice* voice)
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return kNoStatus;
    }
    if (voice->usesTool && voice->slot.softwareMixed)
    {
        return voice->slot.tool != nullptr ? voice->slot.tool->GetPosition() : kNoStatus;
    }
    return requests.GetStatus(voice->request);
}

// The request list decides anew first and the renderer synchronises second, so that the second
// step sees the voices the first one started or stopped.
void CSndManager::ReArbitrate()
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return;
    }
    requests.Arbitrate();
    renderer->Synchronize();
}

// Reads the limits from the renderer and hands them to the request list. Returns 1 only when the
// tool layer initialises and the renderer reports exactly 1; the new limits stay in force even
// when 0 is returned.
std::int32_t CSndManager::RefreshVoiceLimits()
{
    SND_M_LOCK_TOOL();
    if (!initialised)
    {
        return 0;
    }
    std::int32_t* limits = nullptr;
    std::int32_t count = 0;
    renderer->GetVoiceLimits(&limits, &count);
    const std::int32_t voices = renderer->GetNbAudibleVoices();
    if (voices == 0)
    {
        ReportNoVoices();
    }
    std::uint32_t groupLimits[32] = {};
    // The local table has 32 places, so a count of 40 is cut to 32 and a negative one to 0. A
    // negative limit likewise becomes 0 instead of a huge unsigned number.
    count = std::clamp(count, 0, 32);
    for (std::int32_t i = 0; i < count; ++i)
    {
        groupLimits[i] = static_cast<std::uint32_t>(std::max(limits[i], 0));
    }
    requests.SetLimits(static_cast<std::uint32_t>(std::max(voices, 0)), groupLimits, count);
    if (!SND_InitToolLayer())
    {
        return 0;
    }
    return renderer->IsReady() == 1 ? 1 : 0;
}

void CSndManager::EndLoading()
{
    SND_M_LOCK_TOOL();
    if (initialised && renderer != nullptr)
    {
        renderer->EndLoading();
    }
}

// Forgets the items without freeing them; FreeList is the one that gives the memory back.
void CSndManager::ClearList(SndList* list)
{
    SND_M_LOCK_TOOL();
    list->items = nullptr;
    list->count = 0;
}

// The fields are reset after the free, so that the list reads as empty and keeps no dangling
// pointer.
void CSndManager::FreeList(SndList* list)
{
    SND_M_LOCK_TOOL();
    SND_fn_vFreeSnd(list->items);
    list->items = nullptr;
    list->count = 0;
}

// Testing the flag alone is enough here and in the listener calls below: Init sets it after the
// renderer exists, and DesInit clears it under the same lock that covers the teardown.
void CSndManager::SetDistanceDefaults(const SndRollOff& rollOff)
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        renderer->SetDistanceDefaults(rollOff);
    }
}

void CSndManager::SetDopplerFactor(SndReal factor)
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        renderer->SetDopplerFactor(factor);
    }
}

void CSndManager::EnableListener(const SndListener* listener)
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        renderer->EnableListener(listener);
    }
}

void CSndManager::SetListener(const SndListener* listener)
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        renderer->SetListener(listener);
    }
}

void CSndManager::DisableListener()
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        renderer->DisableListener();
    }
}

// The error is shown only when the manager is initialised without a renderer; before Init the call
// is ignored silently.
void CSndManager::SetReverbEffect(std::int32_t effect)
{
    SND_M_LOCK_TOOL();
    if (initialised && renderer == nullptr)
    {
        SND_fn_vDisplayError(8, "Cannot set effect until Renderer has been initialized.");
        return;
    }
    if (initialised)
    {
        renderer->SetReverbEffect(&effect);
    }
}

bool CSndManager::SetProjectSettings(void* settings)
{
    SND_M_LOCK_TOOL();
    return initialised && renderer != nullptr && renderer->SetProjectSettings(settings);
}

// Returns null before Init. Otherwise the renderer makes the transfer, and StepTransfer passes it
// back to the renderer to be advanced.
SndSampleTransfer* CSndManager::CreateTransfer(const SndResDescriptor& source, SndResource* target,
                                               const std::uint8_t* block, std::uint64_t blockBytes)
{
    SND_M_LOCK_TOOL();
    return initialised ? renderer->CreateTransfer(source, target, block, blockBytes) : nullptr;
}

// Depends on the renderer itself, not on the initialised flag, and returns 0 when there is none.
std::int32_t CSndManager::StepTransfer(SndSampleTransfer* transfer)
{
    SND_M_LOCK_TOOL();
    return renderer != nullptr ? renderer->StepTransfer(transfer) : 0;
}

// With no renderer, as before Init and after DesInit, the call does nothing.
void CSndManager::ReleaseResourceData(SndResource* resource)
{
    SND_M_LOCK_TOOL();
    if (renderer != nullptr)
    {
        renderer->ReleaseResourceData(resource);
    }
}

// Ignored before Init, so the callback has to be set after it; the same goes for the part callback
// below.
void CSndManager::SetThemeNearEndCallback(void (*callback)(void*))
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        SND_SetThemeNearEndCallback(callback);
    }
}

void CSndManager::SetThemePartCallback(void (*callback)(void*))
{
    SND_M_LOCK_TOOL();
    if (initialised)
    {
        SND_SetThemePartCallback(callback);
    }
}

// Takes no tool lock, because the queue's own lock is enough, here and in the purge.
void CSndManager::QueueDeferredCall(SndDeferredFunction function, void* user)
{
    deferred.Queue(function, user);
}

void CSndManager::PurgeDeferredCalls(void* user)
{
    deferred.Purge(user);
}

// The tool lock is not taken here, so the functions that run can enter the manager and take it
// themselves.
void CSndManager::RunDeferredCalls()
{
    deferred.RunAll();
}

extern "C" void SND_fn_vManagerStepSnd()
{
    // The lock comes before the running check; a check made earlier could be out of date by the
    // time the lock is obtained.
    SND_M_LOCK_SOUND();
    // A tick that waited here while the library shut down finds the renderer stopped and leaves.
    if (!SND_IsRendererRunning())
    {
        return;
    }
    SND_GetManager().RunDeferredCalls();
}

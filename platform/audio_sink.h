// Where the device's mix goes. A sink owns the device's clock: the null sink follows the layer's clock and
// renders the periods due whenever the device is entered (and from a render thread of its own); the SDL
// sink renders from SDL's callback the frames SDL asks for. Sinks other than "null" live in the libraries
// that link their dependencies and register themselves here when linked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SoundDevice;

struct OutputFormat
{
    std::uint32_t rate = 44100;
    std::uint16_t channels = 2; // always 16-bit samples
};

class AudioSink
{
public:
    virtual ~AudioSink() = default;
    // Opens the output; false when there is none (no driver), with the reason. The device is not locked.
    virtual bool Open(SoundDevice& device, const OutputFormat& format, std::string* problem) = 0;
    // Closes the output and ends every thread of the sink. The device is not locked.
    virtual void Close() = 0;
    // With the device lock held, on every entry into the device: renders what the sink's clock says is due.
    virtual void CatchUp(SoundDevice& device) = 0;
    // With the device lock held: the output format or the period changed.
    virtual void Reformat(SoundDevice& device, const OutputFormat& format) = 0;
    // With the device lock held (test control): the sink takes nothing for the next `milliseconds`.
    virtual void Stall(std::uint32_t milliseconds) = 0;
};

using AudioSinkFactory = std::unique_ptr<AudioSink> (*)();

// Registers a sink under a name ("sdl"); a later registration of the same name replaces the earlier one.
void PLAT_RegisterAudioSink(const char* name, AudioSinkFactory factory);
// Whether TVM_AUDIO names a sink of this program (unset or empty: the default); false with the reason
// (the name and the choices). A program checks it at its start, as it checks the backend.
bool PLAT_CheckAudioChoice(std::string* problem);
// The sink chosen by TVM_AUDIO ("null" or a registered name; by default "null" with the headless backend
// and "sdl" with the others). Null, with the reason of PLAT_CheckAudioChoice, when the name is unknown or
// not linked into this program.
std::unique_ptr<AudioSink> PLAT_CreateAudioSink(std::string* problem);
// Told why the sound output cannot start, each time the sound device fails to start (while the device's
// lifetime lock is held: the hook must not call the sound device). The game's shell says it on stderr
// and in its log; without a hook the reason goes to stderr.
void PLAT_SetSoundOutputFailureHook(void (*hook)(const char* cause));
// The sink that follows the layer's clock.
std::unique_ptr<AudioSink> PLAT_CreateNullAudioSink();

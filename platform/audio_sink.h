// Where the device's mix goes. A sink owns the device's clock: the null sink follows the layer's clock and
// renders the periods due whenever the device is entered (and from a render thread of its own); the SDL
// sink renders from SDL's callback the frames SDL asks for. Sinks other than "null" live in the libraries
// that link their dependencies and register themselves here when linked.
#pragma once

#include <cstdint>
#include <memory>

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
    // Opens the output; false when there is none (no driver). The device is not locked.
    virtual bool Open(SoundDevice& device, const OutputFormat& format) = 0;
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
// The sink chosen by TVM_AUDIO ("null" or a registered name; by default "null" with the headless backend
// and "sdl" with the others). Null when the name is unknown or not linked into this program.
std::unique_ptr<AudioSink> PLAT_CreateAudioSink();
// The sink that follows the layer's clock.
std::unique_ptr<AudioSink> PLAT_CreateNullAudioSink();

// The SDL2 audio sink: opens SDL's default output device at 44100 Hz, 16-bit, stereo with a period of 512
// frames, and renders from SDL's callback, under the device lock, the frames SDL asks for; the device's
// clock is then the frames consumed. A mix at another format is converted by an SDL audio stream. The
// sink registers itself under the name "sdl" in every program that links this library.
#pragma once

// The anchor that makes the linker keep the registering object (see the top CMakeLists.txt).
extern "C" int PLAT_Sdl_AudioSinkAnchor;

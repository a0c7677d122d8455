// The theme tool: the parts of a theme played one after another without a gap. The current part is
// rendered by a one-shot sub-tool feeding a part player; near the end of a part the next one is prepared
// (in the same sub-tool when the types match), and at its end it takes the current part's place. The two
// library-wide user callbacks announce part changes through the sound manager's deferred calls, never
// inside the mixing read.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ctool.h"

class SPartPlayer;

// A stream tool only so that one destroy helper serves every tool the manager keeps; it takes no part
// through the stream slots.
class CToolTheme : public CToolStream
{
public:
    CToolTheme();
    ~CToolTheme();

    void Pause() override;
    void Resume() override;
    void SetPosition(SndReal seconds) override;
    // Once `duration` of sound has been read the theme stops and done(argument) is called.
    void FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*), void* argument) override;
    void SetVolume(SndReal) override {}
    SndReal GetPosition() override;
    void GetGains(SndReal& left, SndReal& right) override;
    SSource* GetOutput() override;
    void SetParams(const SndPar& params) override;
    void FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner) override;
    void FadeTrackOther(SndReal a, SndReal b, SndReal c, int track, void* owner) override;
    void GetFadeState(SndFadeState&) override {}
    void SetFadeState(const SndFadeState&) override {}
    std::int32_t PrepareNextPart(const void*, SndResource*) override { return 0; }
    void StartNextPart(const void*, SndResource*) override {}

    // The part after the ones already given; false when it cannot start.
    bool SetNextPart(SndResource* part);
    void SetUserData(void* user) { userData = user; }

    static void NearEnd(void* user);
    static void EndOfPart(void* user);
    static void Stop(void* user, std::int32_t value);
    static void PartStarted(void* user);

    void* userData = nullptr;
    SPartPlayer* player = nullptr;
    int playerInputId = -1;
    CTool* current = nullptr;
    CTool* next = nullptr;
    SndResource* currentPart = nullptr;
    SndResource* nextPart = nullptr;
    SndResource* afterPart = nullptr;
    bool nearEnd = false;
    bool fadeRequested = false;
    void (*fadeDone)(void*) = nullptr;
    void* fadeDoneArgument = nullptr;
    SndPar params{};

    // A one-shot sub-tool for the part.
    bool MakeSubTool(CTool** out, SndResource* part);
    // The tool's output becomes the player's input.
    bool Connect(CTool* tool);

private:
    bool Prepare();
};

// A null first part answers -1; the next part may be null.
int SND_CreateThemeTool(CTool** out, const SndFormat& format, SndResource* firstPart, SndResource* nextPart,
                        const SndPar& params);
void SND_DestroyThemeTool(CTool** tool);
void SND_SetThemeNearEndCallback(void (*callback)(void* user));
void SND_SetThemePartCallback(void (*callback)(void* user));
// Sub-tools the theme tools have made since the start (for tests).
std::int32_t SND_ThemeSubToolsMade();

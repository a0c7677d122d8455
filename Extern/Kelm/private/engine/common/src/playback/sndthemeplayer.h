// The theme player: drives one transition voice through the parts of a theme sequence, moves from the
// current theme to a newly requested one at part boundaries, and fades a MultiTrack part's masked tracks
// out and back around those changes. A theme sequence is the list of parts that one play of a theme
// plays, built from its passes, sections and start part.
#pragma once

#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"

#include <cstdint>
#include <deque>
#include <vector>

struct SndPlayHandle;
struct SndResource;

inline constexpr std::int32_t SND_C_NO_NEXT_PART = 4095;
inline constexpr SndReal SND_C_SEQUENCE_ENDED = static_cast<SndReal>(0xFFFE0000); // -2.0

struct SndThemeSequence
{
    SndResource* theme;
    SndResource* extraPart;
    std::vector<SndResource*> parts;
    SndReal time;
    std::int32_t playing;
    std::int32_t currentIndex;
    std::int32_t nextIndex;
};

// A part of a sequence: its position in the list, or the extra part.
struct SndThemePartRef
{
    SndThemeSequence* sequence = nullptr;
    std::int32_t position = 0;
    static constexpr std::int32_t kExtra = -1;
    SndResource* Resource() const;
    explicit operator bool() const { return sequence != nullptr; }
};

SndThemeSequence* SND_BuildThemeSequence(SndResource* theme);
void SND_DestroyThemeSequence(SndThemeSequence* sequence);
// The part at position i (position 0 when i is not below the count) and the durations before it.
SndThemePartRef SND_ThemePartAt(SndThemeSequence* sequence, std::int32_t i, SndReal& before);
// The part after it; after the last, the start part of a looping theme; none otherwise.
SndThemePartRef SND_NextThemePart(const SndThemePartRef& part);
// Moves the sequence on as the part begins (index, time).
void SND_AdvanceThemeSequence(SndThemeSequence* sequence, const SndThemePartRef& part);

struct SndThemePlayer
{
    std::int32_t state = 1; // 1 new; 2 to 5 the kind of the last change; 6 ended
    SndPlayHandle* voice;
    std::int32_t linkKey = -1;
    SndReal timeCorrection = 0;
    SndThemeSequence* current = nullptr;
    SndThemeSequence* sounding = nullptr;
    SndThemeSequence* next = nullptr;
    SndThemeSequence* previous = nullptr;
    std::vector<SndThemeSequence*> retired;
    SndThemePartRef previousPart;
    SndThemePartRef currentPart;
    struct Queued
    {
        SndThemePartRef part;
        SndThemeSequence* sequence;
    };
    std::deque<Queued> queued;
    bool fadePending = false;
    bool tracksFaded = false;
    bool fadeDeferred = false;
    bool linkable = false;

    SndThemePlayer(std::int32_t key, bool softwareMixed);
    ~SndThemePlayer();

    void Add(SndThemeSequence* sequence, const SndPar& par);
    SndPlayHandle* Start(const SndPar& par, std::int32_t priority, std::int32_t drop);
    void PartEnded();
    void PartStarted();
    SndReal Status(const SndThemeSequence* sequence) const;
    void Pause();
    std::int32_t Resume();
    std::int32_t Update(SndThemeSequence* sequence);
    std::int32_t UpdateParameters(SndThemeSequence* sequence, const SndPar& par);
    void Stop(SndThemeSequence* sequence);
    bool Holds(const SndThemeSequence* sequence) const;
    bool Finished() const;
    void Release();
    // The per-frame pending track fade.
    void CheckPendingFade();

private:
    // The next part and the kind of change (2 to 5); none leaves the kind 0.
    SndThemePartRef ChooseNext(std::int32_t& kind);
    void Retire(SndThemeSequence*& sequence);
    bool IsRetired(const SndThemeSequence* sequence) const;
    // Whether a sequence has played its last part and is no longer heard.
    bool HasEnded(const SndThemeSequence* sequence) const;
    // Destroys the sequence and forgets every reference to it.
    void Destroy(SndThemeSequence* sequence);
    SndPar WithThemeVolume(const SndPar& par) const;
    const SndResource* Theme() const;
    void FadeTracks(SndReal target, SndReal time, std::int32_t curve, bool maskedOnly, bool unmaskedAtOnce);
    void FadeIn();
    void FadeOut();
    SndReal TimeLeftInPart() const;
};

/*
 * Plays themes as a chain of parts on one transition voice. A theme is first flattened into a
 * sequence, and Start plays its first part. PartEnded chooses the following part and hands it to
 * the voice ahead of time; PartStarted later moves the index, the time and the sounding sequence
 * on. The queue links those two steps. A sequence is owned through current, next or the retired
 * list, while sounding, previous, the queue and the part references just point at it, so deletion
 * goes through Destroy.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndthemeplayer.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresquery.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The fix-up bounds a theme at this many parts; a sequence of repeated sections stays within it too.
constexpr std::size_t kMostParts = 65536;
// Transition mode in which a new theme takes over at the index after the current one's, instead of
// at its own beginning.
constexpr std::int32_t kSynchronised = 3;

std::int32_t PartCount(const SndTheme& theme)
{
    // The smaller of the two counts keeps indexes inside the part table; a missing table gives
    // zero.
    return theme.parts ? std::min(theme.partCount, theme.partEntryCount) : 0;
}

void AddPart(SndThemeSequence& sequence, SndResource* part, std::int32_t times)
{
    // A zero or negative count adds nothing, and the size check keeps large repeat counts from
    // growing the list without limit.
    for (std::int32_t i = 0; i < times && sequence.parts.size() < kMostParts; ++i)
    {
        sequence.parts.push_back(part);
    }
}

bool Taken(const SndThemePart& entry)
{
    return entry.resource && entry.resource->loaded;
}

SndReal Duration(const SndResource* part)
{
    return part ? SND_fn_rGetDurationSnd(part) : 0;
}

bool Loops(const SndThemeSequence& sequence)
{
    return sequence.theme->theme.repeatCount == 0;
}

SndReal Level(double decibels)
{
    return static_cast<SndReal>(decibels * 65536.0);
}
} // namespace

SndResource* SndThemePartRef::Resource() const
{
    if (!sequence)
    {
        return nullptr;
    }
    if (position == kExtra)
    {
        return sequence->extraPart;
    }
    return position >= 0 && static_cast<std::size_t>(position) < sequence->parts.size() ? sequence->parts[position]
                                                                                       : nullptr;
}

SndThemeSequence* SND_BuildThemeSequence(SndResource* resource)
{
    auto* sequence = new SndThemeSequence{resource, nullptr, {}, 0, 0, 0, SND_C_NO_NEXT_PART};
    const SndTheme& theme = resource->theme;
    const std::int32_t count = PartCount(theme);
    // A repeat count of 0 means an endless theme: one pass is laid out and SND_NextThemePart wraps
    // around in it. The start index shortens the first pass alone: with parts A and B, start 1 and
    // count 3, the list is B, A, B, A, B.
    const std::int32_t passes = theme.repeatCount == 0 ? 1 : theme.repeatCount;
    for (std::int32_t pass = 0; pass < passes; ++pass)
    {
        for (std::int32_t i = pass == 0 ? std::max(theme.startIndex, 0) : 0; i < count; ++i)
        {
            const SndThemePart& entry = theme.parts[i];
            if (!entry.sectionStart)
            {
                AddPart(*sequence, Taken(entry) ? entry.resource : nullptr, Taken(entry) ? 1 : 0);
                continue;
            }
            // An entry that both opens and closes a section is a section of one part, repeated on
            // its own.
            if (entry.sectionEnd)
            {
                AddPart(*sequence, entry.resource, Taken(entry) ? entry.sectionRepeat : 0);
                continue;
            }
            if (entry.sectionRepeat <= 0)
            {
                continue;
            }
            std::int32_t end = i + 1;
            // The section runs to its end mark or, without one, to the last part. With A (start,
            // repeat 2), B, C (end) and D the list becomes A, B, C, A, B, C, D: i is moved to C
            // and the loop goes on with D.
            while (end < count - 1 && !theme.parts[end].sectionEnd)
            {
                ++end;
            }
            // A section that opens on the last entry begins its search at count, which is pulled
            // back into range here.
            end = std::min(end, count - 1);
            for (std::int32_t r = 0; r < entry.sectionRepeat; ++r)
            {
                for (std::int32_t j = i; j <= end; ++j)
                {
                    AddPart(*sequence, theme.parts[j].resource, Taken(theme.parts[j]) ? 1 : 0);
                }
            }
            i = end;
        }
    }
    if (theme.extraPart)
    {
        sequence->extraPart = theme.extraPart->resource;
    }
    return sequence;
}

void SND_DestroyThemeSequence(SndThemeSequence* sequence)
{
    delete sequence;
}

SndThemePartRef SND_ThemePartAt(SndThemeSequence* sequence, std::int32_t i, SndReal& before)
{
    before = 0;
    if (!sequence || sequence->parts.empty())
    {
        return {};
    }
    const std::int32_t count = static_cast<std::int32_t>(sequence->parts.size());
    // An index out of range falls back to the first part. With durations of 2.0, 3.0 and 4.0,
    // index 2 gives 5.0 before it, while index 3 gives position 0 and a time of 0.
    const std::int32_t position = i >= 0 && i < count ? i : 0;
    for (std::int32_t k = 0; k < position; ++k)
    {
        before += Duration(sequence->parts[k]);
    }
    return {sequence, position};
}

SndThemePartRef SND_NextThemePart(const SndThemePartRef& part)
{
    if (!part || part.position == SndThemePartRef::kExtra)
    {
        return {};
    }
    const std::int32_t count = static_cast<std::int32_t>(part.sequence->parts.size());
    if (part.position + 1 < count)
    {
        return {part.sequence, part.position + 1};
    }
    const std::int32_t start = part.sequence->theme->theme.startIndex;
    if (Loops(*part.sequence) && start >= 0 && start < count)
    {
        return {part.sequence, start};
    }
    return {};
}

// The part's duration goes into time, so that Status just adds the voice's position on top. After
// the last part a looping sequence returns to its start index and the time that lies before it,
// one with an extra part counts on, and any other is marked ended.
void SND_AdvanceThemeSequence(SndThemeSequence* sequence, const SndThemePartRef& part)
{
    const std::int32_t count = static_cast<std::int32_t>(sequence->parts.size());
    if (count > 0)
    {
        sequence->currentIndex = (sequence->currentIndex + 1) % count;
    }
    if (part.position == SndThemePartRef::kExtra)
    {
        sequence->time = SND_C_SEQUENCE_ENDED;
    }
    else if (part.position == count - 1)
    {
        if (Loops(*sequence))
        {
            sequence->currentIndex = sequence->theme->theme.startIndex;
            SND_ThemePartAt(sequence, sequence->currentIndex, sequence->time);
        }
        else if (sequence->extraPart)
        {
            sequence->time += Duration(part.Resource());
        }
        else
        {
            sequence->time = SND_C_SEQUENCE_ENDED;
        }
    }
    else
    {
        sequence->time += Duration(part.Resource());
    }
}

SndThemePlayer::SndThemePlayer(std::int32_t key, bool softwareMixed)
    : voice(SND_C_INVALID_PLAY_HANDLE), linkKey(key), linkable(softwareMixed)
{
}

SndThemePlayer::~SndThemePlayer()
{
    Release();
    // The two pointers are copied before the loop runs, so Destroy may null the members meanwhile.
    for (SndThemeSequence* sequence : {current, next})
    {
        if (sequence)
        {
            Destroy(sequence);
        }
    }
}

const SndResource* SndThemePlayer::Theme() const
{
    // Once the last theme is retired, the one still sounding supplies the volume and the fade
    // settings.
    const SndThemeSequence* sequence = current ? current : sounding;
    return sequence ? sequence->theme : nullptr;
}

// Takes the holder by reference and nulls it, so that the sequence keeps a single owner. It is not
// freed yet because its request can still be used; a later Update, UpdateParameters or Stop for
// it, or the player's release, frees it.
void SndThemePlayer::Retire(SndThemeSequence*& sequence)
{
    if (sequence && !IsRetired(sequence))
    {
        retired.push_back(sequence);
    }
    sequence = nullptr;
}

bool SndThemePlayer::IsRetired(const SndThemeSequence* sequence) const
{
    return std::find(retired.begin(), retired.end(), sequence) != retired.end();
}

bool SndThemePlayer::HasEnded(const SndThemeSequence* sequence) const
{
    // The ended mark alone is not enough for the sounding sequence, whose voice may still be
    // playing the last part out.
    return sequence->time == SND_C_SEQUENCE_ENDED &&
           (sequence != sounding || voice == SND_C_INVALID_PLAY_HANDLE || !SND_fn_vIsSndPlaying(voice));
}

// The pointer is passed by value, so a caller may name an element of retired, which the first step
// erases. Queue entries must go too, or a later PartStarted would advance a freed sequence.
void SndThemePlayer::Destroy(SndThemeSequence* sequence)
{
    retired.erase(std::remove(retired.begin(), retired.end(), sequence), retired.end());
    queued.erase(std::remove_if(queued.begin(), queued.end(),
                                [&](const Queued& q) { return q.sequence == sequence || q.part.sequence == sequence; }),
                 queued.end());
    for (SndThemeSequence** held : {&current, &sounding, &next, &previous})
    {
        if (*held == sequence)
        {
            *held = nullptr;
        }
    }
    for (SndThemePartRef* part : {&previousPart, &currentPart})
    {
        if (part->sequence == sequence)
        {
            *part = {};
        }
    }
    SND_DestroyThemeSequence(sequence);
}

SndPar SndThemePlayer::WithThemeVolume(const SndPar& par) const
{
    const SndResource* theme = Theme();
    // Just a negative theme volume is applied; at 0 or above the parameters pass through
    // unchanged.
    return theme && theme->volume < 0 ? SND_ChildPar(par, theme->volume) : par;
}

void SndThemePlayer::Add(SndThemeSequence* sequence, const SndPar& par)
{
    if (!current)
    {
        current = sequence;
    }
    else
    {
        // One theme at most can wait: a later request displaces the earlier one.
        Retire(next);
        next = sequence;
        if (current->theme->theme.transitionMode == kSynchronised)
        {
            FadeOut();
        }
    }
    std::int32_t entry = 0;
    // The first four bytes of the event tail carry the entry part; 4095 leaves the choice to the
    // player. Copying the bytes makes no demand on the tail's alignment.
    std::memcpy(&entry, par.eventTail, sizeof entry);
    sequence->nextIndex = entry;
}

// Kind 2 goes on within the current theme, 3 enters the waiting theme, 4 plays the current theme's
// extra part as a way out, and 5 enters the waiting theme in step with the current one. PartEnded
// performs the switch itself.
SndThemePartRef SndThemePlayer::ChooseNext(std::int32_t& kind)
{
    kind = 0;
    if (state == 6 || !current)
    {
        return {};
    }
    const bool synchronised = current->theme->theme.transitionMode == kSynchronised;
    SndReal before = 0;
    if (next)
    {
        SndThemePartRef part;
        if (next->nextIndex == SND_C_NO_NEXT_PART)
        {
            if (synchronised)
            {
                // With the current theme at index 2 the new one enters at 3, or at 0 if it has no
                // more than three parts.
                part = SND_ThemePartAt(next, current->currentIndex + 1, before);
                kind = 5;
            }
            else if (current->extraPart && !(currentPart.sequence == current &&
                                              currentPart.position == SndThemePartRef::kExtra))
            {
                // The new theme stays in next while the extra part plays. At the following call
                // currentPart is that extra part, so this branch is passed over and kind 3
                // follows.
                part = {current, SndThemePartRef::kExtra};
                kind = 4;
            }
            else
            {
                part = SND_ThemePartAt(next, 0, before);
                kind = 3;
            }
        }
        else
        {
            part = SND_ThemePartAt(next, next->nextIndex, before);
            kind = synchronised ? 5 : 3;
        }
        // The durations skipped in the new sequence; PartStarted makes them its starting time when
        // it takes over.
        timeCorrection += before;
        return part;
    }
    if (currentPart)
    {
        SndThemePartRef part = SND_NextThemePart(currentPart);
        // When no part follows in the list, the extra part closes the theme; after the extra part
        // itself nothing follows.
        if (!part && currentPart.position != SndThemePartRef::kExtra && currentPart.sequence->extraPart)
        {
            part = {currentPart.sequence, SndThemePartRef::kExtra};
        }
        kind = part ? 2 : 0;
        return part;
    }
    const SndThemePartRef part = SND_ThemePartAt(current, 0, before);
    kind = part ? 2 : 0;
    return part;
}

SndPlayHandle* SndThemePlayer::Start(const SndPar& par, std::int32_t priority, std::int32_t drop)
{
    if (!current)
    {
        return SND_C_INVALID_PLAY_HANDLE;
    }
    // An ended player starts again with the new theme.
    if (state == 6)
    {
        // This has to come before ChooseNext, which returns nothing in state 6.
        state = 1;
        currentPart = previousPart = {};
    }
    SndReal before = 0;
    SndThemePartRef part;
    if (current->nextIndex == SND_C_NO_NEXT_PART)
    {
        part = SND_ThemePartAt(current, 0, before);
    }
    else
    {
        part = SND_ThemePartAt(current, current->nextIndex, before);
        current->currentIndex = part.position;
        timeCorrection += before;
    }
    if (!part)
    {
        return SND_C_INVALID_PLAY_HANDLE;
    }
    std::int32_t kind = 0;
    ChooseNext(kind);
    state = kind != 0 ? kind : state;
    if (kind == 5)
    {
        FadeOut();
    }
    const SndPar copy = WithThemeVolume(par);
    if (voice == SND_C_INVALID_PLAY_HANDLE)
    {
        // The player goes along as user data, by which the two callbacks find it again.
        voice = SND_fn_vPlayTransitionSnd(current->theme, part.Resource(), nullptr, &copy, priority, drop, this);
    }
    else
    {
        // A voice left from an ended theme is reused: it takes the new parameters and gets the
        // first part as its next transition.
        if (!SND_fn_vUpdateSnd(voice, &copy, nullptr))
        {
            voice = SND_C_INVALID_PLAY_HANDLE;
            return voice;
        }
        if (!SND_SetNextTransition(voice, part.Resource()))
        {
            Retire(current);
            state = 6;
        }
    }
    sounding = current;
    if (sounding)
    {
        sounding->playing = 1;
    }
    // The first part is queued as well, so that PartStarted finds it at the head when the second
    // one takes over.
    queued.push_back({part, current});
    previousPart = currentPart = part;
    return voice;
}

void SndThemePlayer::PartEnded()
{
    std::int32_t kind = 0;
    const SndThemePartRef part = ChooseNext(kind);
    if (!part)
    {
        // The voice is not stopped here; it plays its part out while the sequence waits in the
        // retired list.
        Retire(current);
        state = 6;
        return;
    }
    state = kind;
    if (!current)
    {
        return;
    }
    if ((kind == 3 || kind == 5) && next)
    {
        if (next->nextIndex != SND_C_NO_NEXT_PART)
        {
            next->currentIndex = next->nextIndex;
        }
        else if (kind == 5)
        {
            next->currentIndex = current->currentIndex + 1;
        }
        previousPart = currentPart;
        currentPart = part;
        // Must be read before Retire, which nulls current.
        previous = current;
        Retire(current);
        current = next;
        next = nullptr;
    }
    else
    {
        previousPart = currentPart;
        currentPart = part;
    }
    if (SND_SetNextTransition(voice, part.Resource()))
    {
        // With a new part handed over, a fade that FadeOut held back may go ahead, now measured
        // against this part.
        fadeDeferred = false;
        queued.push_back({part, current});
    }
    else
    {
        Retire(current);
        state = 6;
    }
}

void SndThemePlayer::PartStarted()
{
    if (queued.empty())
    {
        return;
    }
    const Queued head = queued.front();
    if (head.sequence)
    {
        SND_AdvanceThemeSequence(head.sequence, head.part);
    }
    // The head gives way to the second entry, and the theme changes where the two belong to
    // different sequences. The old one is marked ended, which lets Update free it once it is
    // retired.
    if (queued.size() > 1 && queued[1].sequence != head.sequence)
    {
        if (tracksFaded)
        {
            FadeIn();
        }
        if (head.sequence)
        {
            head.sequence->playing = 0;
            head.sequence->time = SND_C_SEQUENCE_ENDED;
        }
        sounding = queued[1].sequence;
        if (sounding)
        {
            sounding->playing = 1;
            if (timeCorrection != 0)
            {
                sounding->time = timeCorrection;
                timeCorrection = 0;
            }
        }
    }
    queued.pop_front();
}

// After parts of 4.0 and 3.0, with the voice at 1.5, the sounding sequence reports 8.5. Any other
// reports its own time, which is -2.0 once it has ended.
SndReal SndThemePlayer::Status(const SndThemeSequence* sequence) const
{
    if (sequence != sounding)
    {
        return sequence->time;
    }
    return voice == SND_C_INVALID_PLAY_HANDLE ? static_cast<SndReal>(0xFFFF0000)
                                              : SND_fn_rGetSndStatus(voice) + sequence->time;
}

void SndThemePlayer::Pause()
{
    if (voice != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vPauseSnd(voice);
    }
}

std::int32_t SndThemePlayer::Resume()
{
    if (voice == SND_C_INVALID_PLAY_HANDLE)
    {
        return -1;
    }
    SND_fn_vResumeSnd(voice);
    return 1;
}

// Polling is what frees a retired sequence: the call that finds it ended returns 0, and the player
// no longer holds the request afterwards.
std::int32_t SndThemePlayer::Update(SndThemeSequence* sequence)
{
    if (IsRetired(sequence) && HasEnded(sequence))
    {
        Destroy(sequence);
        return 0;
    }
    return 1;
}

std::int32_t SndThemePlayer::UpdateParameters(SndThemeSequence* sequence, const SndPar& par)
{
    if (IsRetired(sequence) && HasEnded(sequence))
    {
        Destroy(sequence);
        return 0;
    }
    // A waiting theme is not heard yet, so its parameters must not reach the voice, which still
    // plays the current one.
    if (sequence == next)
    {
        return 1;
    }
    const SndPar copy = WithThemeVolume(par);
    if (voice != SND_C_INVALID_PLAY_HANDLE)
    {
        if (const std::int32_t result = SND_fn_vUpdateSnd(voice, &copy, nullptr))
        {
            return result;
        }
    }
    voice = SND_C_INVALID_PLAY_HANDLE;
    sequence->playing = 0;
    Destroy(sequence);
    return 0;
}

void SndThemePlayer::Stop(SndThemeSequence* sequence)
{
    if (voice != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vStopSnd(voice);
        voice = SND_C_INVALID_PLAY_HANDLE;
    }
    // With no sounding sequence and the ended mark set, HasEnded is true for what is retired
    // below, so the next poll of the other request frees it.
    sounding = nullptr;
    for (SndThemeSequence** held : {&current, &next})
    {
        if (*held)
        {
            (*held)->playing = 0;
            (*held)->time = SND_C_SEQUENCE_ENDED;
            Retire(*held);
        }
    }
    queued.clear();
    if (Holds(sequence))
    {
        Destroy(sequence);
    }
    // State 6 sends the next theme on this link through Start again.
    state = 6;
}

bool SndThemePlayer::Holds(const SndThemeSequence* sequence) const
{
    return sequence && (sequence == current || sequence == next || IsRetired(sequence));
}

bool SndThemePlayer::Finished() const
{
    // Retired sequences count, since their requests may still be asked about.
    return !current && !next && retired.empty();
}

void SndThemePlayer::Release()
{
    if (voice != SND_C_INVALID_PLAY_HANDLE)
    {
        SND_fn_vStopSnd(voice);
        voice = SND_C_INVALID_PLAY_HANDLE;
    }
    queued.clear();
    while (!retired.empty())
    {
        Destroy(retired.back());
    }
}

SndReal SndThemePlayer::TimeLeftInPart() const
{
    const SndReal status = voice == SND_C_INVALID_PLAY_HANDLE ? 0 : SND_fn_rGetSndStatus(voice);
    // A negative status counts as 0, so the result does not exceed the part's duration.
    return Duration(currentPart.Resource()) - std::max<SndReal>(status, 0);
}

void SndThemePlayer::FadeTracks(SndReal target, SndReal time, std::int32_t curve, bool maskedOnly,
                                bool unmaskedAtOnce)
{
    const SndResource* part = currentPart.Resource();
    const SndResource* theme = Theme();
    if (!part || !theme || part->type != SND_C_RES_MULTITRACK)
    {
        return;
    }
    const SndMultiTrack& mt = part->multiTrack;
    // The mask has 32 bits, so higher tracks are left alone. A mask of 5 selects tracks 0 and 2.
    for (std::int32_t t = 0; t < std::min<std::int32_t>(mt.trackCount, 32); ++t)
    {
        const bool masked = (static_cast<std::uint32_t>(theme->theme.trackMask) >> t & 1) != 0;
        if (masked)
        {
            SND_GetManager().SetTrackVolume(target, time, curve, t, mt.channelId);
        }
        else if (!maskedOnly && unmaskedAtOnce)
        {
            SND_GetManager().SetTrackVolume(0, 0, curve, t, mt.channelId);
        }
    }
}

void SndThemePlayer::FadeIn()
{
    if (const SndResource* theme = Theme())
    {
        // Masked tracks return to 0 dB over the fade time; the others are set to it at once.
        FadeTracks(0, theme->theme.fadeInTime, theme->theme.fadeInCurve, false, true);
    }
    tracksFaded = false;
}

void SndThemePlayer::FadeOut()
{
    const SndResource* theme = Theme();
    if (!theme)
    {
        return;
    }
    const SndTheme& t = theme->theme;
    if (t.immediateFadeOut)
    {
        FadeTracks(Level(-96.0), t.fadeOutTime, t.fadeOutCurve, true, false);
        tracksFaded = true;
        return;
    }
    const SndReal left = TimeLeftInPart();
    // The fade should finish together with the part. With a fade time of 2.0 and 10.0 left it
    // stays pending, and CheckPendingFade starts it when 2.0 remain.
    if (t.fadeOutTime < left)
    {
        fadePending = true;
    }
    else if (!queued.empty())
    {
        fadePending = true;
        // The part has no more than the fade time left, so the fade is held back until PartEnded
        // has handed over the next part.
        fadeDeferred = true;
    }
    else
    {
        FadeTracks(Level(-96.0), left, t.fadeOutCurve, true, false);
        tracksFaded = true;
    }
}

void SndThemePlayer::CheckPendingFade()
{
    const SndResource* theme = Theme();
    if (!fadePending || fadeDeferred || !theme)
    {
        return;
    }
    const SndReal left = TimeLeftInPart();
    if (theme->theme.fadeOutTime >= left)
    {
        // Fading over the time left, not the configured time, ends the fade with the part even
        // when the step comes late.
        FadeTracks(Level(-96.0), left, theme->theme.fadeOutCurve, true, false);
        tracksFaded = true;
        fadePending = false;
    }
}

/*
 * Holds the player's settings and passes changes on to the sound system, the engine and the menu
 * bridge. Setters bring a value into range, store it in the current record and forward it, while a
 * second, committed record serves comparing and going back. Reverting and loading run the stored
 * values through the same setters, so the outside state follows the record. The save and load
 * pairs must agree on field order and chunk version, and a damaged audio or game chunk falls back
 * to defaults. Game options and the video record are committed together.
 */
#include "pc/app/gamesettings.h"

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"
#include "engine/base/memorybuffer.h"
#include "engine/sound/soundglue.h"
#include "engine/world/worldinfo.h"
#include "pc/app/log.h"
#include "pc/app/menubridge.h"
#include "platform/directories.h"

#include <cmath>

namespace
{
// Stands for silence and is also the lowest level sent to a channel, since the logarithm of 0 has
// no finite value.
constexpr float kSilentDecibels = -96.0f;

bool SoundOn()
{
    return SNDG_IsSoundActive();
}

int Bit(std::int32_t value)
{
    return value != 0 ? 1 : 0;
}

// Scales 0..1 to four bits and cuts off the fraction: 1.0 gives 15 and 0.5 gives 7. It relies on
// the range that SetVolume keeps; the mask would wrap a larger volume, not limit it.
std::uint32_t VolumeNibble(float volume)
{
    return static_cast<std::uint32_t>(volume * 15.0f) & 0xF;
}

// A field loaded from a file keeps the setters' range: anything else takes the field's default.
std::int32_t InRange(std::int32_t value, std::int32_t high, std::int32_t fallback)
{
    return value >= 0 && value <= high ? value : fallback;
}
} // namespace

GameSettingsMgr::GameSettingsMgr()
{
    char folder[MAX_PATH] = {};
    if (GetCurrentDirectoryA(sizeof folder, folder) != 0)
    {
        m_startFolder = folder;
    }
    // If the folder could not be read, m_startFolder stays empty and the reset still runs.
    ResetAll();
}

void GameSettingsMgr::ResetAll()
{
    // The video record has to be reset first, because ResetGameSettings ends by committing it
    // along with the game options.
    ResetVideo();
    m_audio = GameAudioSettings{};
    m_committedAudio = GameAudioSettings{};
    ResetGameSettings();
    m_capabilities = 0;
    m_capabilities2 = 0;
    m_hardwareOptions = 0;
    for (std::uint32_t& word : m_features)
    {
        word = 0;
    }
}

void GameSettingsMgr::SetVolume(int channel, float value)
{
    if (channel < 0 || channel > 2)
    {
        return;
    }
    // Not "value <= 0": a NaN must end up as silence too, never in log10.
    const float stored = !(value > 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value;
    // Stored even while sound is off, so that the choice can still be saved and shown.
    m_audio.volume[channel] = stored;
    if (SoundOn())
    {
        // Turns the linear volume into decibels: 0.5 becomes about -6. A tiny volume such as
        // 0.00001 would be -100 and is raised to the -96 floor.
        const float decibels = stored > 0.0f ? 20.0f * std::log10(stored) : kSilentDecibels;
        SNDG_SetChannelVolume(channel, decibels < kSilentDecibels ? kSilentDecibels : decibels);
    }
}

float GameSettingsMgr::GetVolume(int channel) const
{
    return channel >= 0 && channel <= 2 ? m_audio.volume[channel] : 0.0f;
}

void GameSettingsMgr::Set3DAudio(int on)
{
    m_audio.audio3D = on;
    if (!SoundOn())
    {
        return;
    }
    // EAX depends on 3D audio, so turning 3D off drops EAX too. Turning 3D on does not bring EAX
    // back; that takes a call to SetEAX.
    if (!on)
    {
        m_audio.eax = 0;
        SND_EnableEAX(0);
    }
    SND_SetSoftware3D(on ? 0 : 1);
}

// Stores what can really be used, not what was asked: the result is 1 only if EAX is usable, 3D
// audio is on and the caller wants it. While sound is off the request is dropped and the stored
// value stays.
void GameSettingsMgr::SetEAX(int on)
{
    if (!SoundOn())
    {
        return;
    }
    m_audio.eax = SND_IsEAXUsable() && m_audio.audio3D && on ? 1 : 0;
    SND_EnableEAX(m_audio.eax);
}

bool GameSettingsMgr::IsEAXAvailable() const
{
    return SoundOn() && SND_IsEAXUsable() && m_audio.audio3D;
}

void GameSettingsMgr::SetVirtualization(int level)
{
    if (level < 0 || level > 2)
    {
        return;
    }
    if (SoundOn())
    {
        // The sound library's scale is handed over reversed: level 0 passes 2, level 1 passes 1
        // and level 2 passes 0.
        SND_SetAlgorithm3D(2 - level);
    }
    m_audio.virtualization = level;
}

void GameSettingsMgr::CommitAudio()
{
    m_committedAudio = m_audio;
}

void GameSettingsMgr::RevertAudio()
{
    const GameAudioSettings committed = m_committedAudio;
    for (int channel = 0; channel < 3; ++channel)
    {
        SetVolume(channel, committed.volume[channel]);
    }
    // 3D audio goes before EAX because SetEAX tests the stored 3D flag; the other way round, a
    // committed EAX could be refused.
    Set3DAudio(committed.audio3D);
    SetEAX(committed.eax);
    SetVirtualization(committed.virtualization);
    // The setters may have stored something other than the committed value, such as EAX 0 where it
    // is not usable. Taking the result as committed keeps IsAudioChanged from reporting a change
    // the player did not make.
    m_committedAudio = m_audio;
}

bool GameSettingsMgr::IsAudioChanged() const
{
    return !(m_audio == m_committedAudio);
}

// Replaces the records without calling the setters, so the sound system is not told.
void GameSettingsMgr::ResetAudio()
{
    m_audio = GameAudioSettings{};
    m_committedAudio = GameAudioSettings{};
}

void GameSettingsMgr::SetInvert(int which, int on)
{
    if (which == 0)
    {
        // The game gets the opposite of the stored value: switching invert on stores 1 and posts
        // 0. An index other than 0 or 1 is ignored.
        MENU_PostCameraInvert(on ? 0 : 1);
        m_game.cameraInvert = Bit(on);
    }
    else if (which == 1)
    {
        MENU_PostNavigationInvert(on ? 0 : 1);
        m_game.navigationInvert = Bit(on);
    }
}

int GameSettingsMgr::GetInvert(int which) const
{
    return which == 0 ? m_game.cameraInvert : which == 1 ? m_game.navigationInvert : 0;
}

void GameSettingsMgr::SetHintFrequency(int level)
{
    // Unsigned: a negative level from a file is out of range as well.
    const int stored = static_cast<unsigned int>(level) > 3 ? 2 : level;
    MENU_PostHintFrequency(stored);
    m_game.hintFrequency = stored;
}

void GameSettingsMgr::SetTutorials(int on)
{
    MENU_PostTutorials(Bit(on));
    m_game.tutorials = Bit(on);
}

void GameSettingsMgr::SetSubtitles(int on)
{
    MENU_PostSubtitles(Bit(on));
    m_game.subtitles = Bit(on);
}

void GameSettingsMgr::SetBloodOff(int off)
{
    // Despite its name the engine call is given the "off" value: off = 1 passes 1 while the stored
    // blood becomes 0. The change notice carries no value, so it is posted after both are set.
    ENG_SetBloodOn(Bit(off));
    m_game.blood = off ? 0 : 1;
    MENU_PostBloodChanged();
}

void GameSettingsMgr::ApplyGameSettings()
{
    const GameOptionSettings loaded = m_game;
    SetInvert(0, loaded.cameraInvert);
    SetInvert(1, loaded.navigationInvert);
    SetHintFrequency(loaded.hintFrequency);
    SetTutorials(loaded.tutorials);
    SetSubtitles(loaded.subtitles);
    // Anything but 1 counts as off, as in IsBloodOff: a loaded 3 is stored as 0.
    SetBloodOff(loaded.blood != 1);
}

void GameSettingsMgr::RevertGameSettings()
{
    const GameOptionSettings committed = m_committedGame;
    SetHintFrequency(committed.hintFrequency);
    SetInvert(0, committed.cameraInvert);
    SetInvert(1, committed.navigationInvert);
    SetTutorials(committed.tutorials);
    SetSubtitles(committed.subtitles);
    SetBloodOff(committed.blood != 1);
    // Commits the setters' results, and the current video record with them.
    CommitVideoSettings();
}

bool GameSettingsMgr::IsGameSettingsChanged() const
{
    return !(m_game == m_committedGame);
}

void GameSettingsMgr::ResetGameSettings()
{
    m_game = GameOptionSettings{};
    // Blood is the one option passed on here; 0 matches the default blood of 1. The other defaults
    // are stored without being posted, so a caller that wants the game to know them must apply
    // them, as LoadGameSettingsData does.
    ENG_SetBloodOn(0);
    MENU_PostBloodChanged();
    CommitVideoSettings();
}

void GameSettingsMgr::CommitVideoSettings()
{
    m_committedVideo = m_video;
    m_committedGame = m_game;
}

std::uint32_t GameSettingsMgr::PackOptionsWord(std::uint32_t base) const
{
    // Keeps bits 4-8 and 12-15 of the base and rebuilds the rest. Bits 0-1 hold the hint level,
    // and the flag bits are set when an option is off, not on. Music, voices and effects take four
    // bits each from bit 24, 20 and 16. With default settings and a base of 0 the result is
    // 0x0FFF0002.
    std::uint32_t word = (base & 0xF1F0) | (static_cast<std::uint32_t>(m_game.hintFrequency) & 3);
    word |= m_game.cameraInvert == 0 ? 0x4 : 0;
    word |= m_game.navigationInvert == 0 ? 0x8 : 0;
    word |= m_game.tutorials == 0 ? 0x200 : 0;
    word |= m_game.blood == 0 ? 0x400 : 0;
    word |= m_game.subtitles == 0 ? 0x800 : 0;
    word |= VolumeNibble(m_audio.volume[0]) << 24;
    word |= VolumeNibble(m_audio.volume[1]) << 20;
    word |= VolumeNibble(m_audio.volume[2]) << 16;
    return word;
}

void GameSettingsMgr::SaveAudioData(MemoryWriteBuffer* stream) const
{
    MemoryWriteBuffer_WriteValue(stream, SETTINGS_AUDIO_CHUNK_VERSION);
    for (float volume : m_audio.volume)
    {
        MemoryWriteBuffer_WriteValue(stream, volume);
    }
    MemoryWriteBuffer_WriteValue(stream, m_audio.audio3D);
    MemoryWriteBuffer_WriteValue(stream, m_audio.eax);
    MemoryWriteBuffer_WriteValue(stream, m_audio.virtualization);
}

void GameSettingsMgr::SaveGameSettingsData(MemoryWriteBuffer* stream) const
{
    MemoryWriteBuffer_WriteValue(stream, SETTINGS_GAME_CHUNK_VERSION);
    // The order is part of the chunk format, and LoadGameSettingsData reads the fields back in the
    // same sequence.
    for (std::int32_t value : {m_game.cameraInvert, m_game.navigationInvert, m_game.hintFrequency, m_game.tutorials,
                               m_game.subtitles, m_game.blood})
    {
        MemoryWriteBuffer_WriteValue(stream, value);
    }
}

void GameSettingsMgr::SaveFeaturesData(MemoryWriteBuffer* stream) const
{
    MemoryWriteBuffer_WriteValue(stream, SETTINGS_FEATURES_CHUNK_VERSION);
    for (std::uint32_t word : m_features)
    {
        MemoryWriteBuffer_WriteValue(stream, word);
    }
}

void GameSettingsMgr::LoadAudioData(MemoryReadBuffer* stream)
{
    std::uint16_t version = 0;
    GameAudioSettings loaded;
    bool complete = MemoryReadBuffer_ReadValue(stream, &version);
    // An unknown version skips the fields but leaves the complete flag true, which lets the checks
    // below tell it from a short stream.
    if (complete && version == SETTINGS_AUDIO_CHUNK_VERSION)
    {
        for (float& volume : loaded.volume)
        {
            // After one failed read the condition stops further reads.
            complete = complete && MemoryReadBuffer_ReadValue(stream, &volume);
        }
        complete = complete && MemoryReadBuffer_ReadValue(stream, &loaded.audio3D) &&
                   MemoryReadBuffer_ReadValue(stream, &loaded.eax) &&
                   MemoryReadBuffer_ReadValue(stream, &loaded.virtualization);
    }
    if (!complete)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadAudioData() - Error while loading the profile\n");
        loaded = GameAudioSettings{};
    }
    else if (version != SETTINGS_AUDIO_CHUNK_VERSION)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadAudioData() - Unknown version\n");
        loaded = GameAudioSettings{};
    }
    const GameAudioSettings defaults;
    for (int channel = 0; channel < 3; ++channel)
    {
        // Only infinite and NaN volumes are replaced here. A finite one outside 0..1 is left to
        // SetVolume, which turns 3.0 into 1.0.
        if (!std::isfinite(loaded.volume[channel]))
        {
            loaded.volume[channel] = defaults.volume[channel];
        }
    }
    loaded.audio3D = InRange(loaded.audio3D, 1, defaults.audio3D);
    loaded.eax = InRange(loaded.eax, 1, defaults.eax);
    loaded.virtualization = InRange(loaded.virtualization, 2, defaults.virtualization);
    m_audio = loaded;
    // Making the loaded record the committed one lets RevertAudio send it through the setters, so
    // loading and reverting share one path.
    m_committedAudio = loaded;
    RevertAudio();
}

void GameSettingsMgr::LoadGameSettingsData(MemoryReadBuffer* stream)
{
    std::uint16_t version = 0;
    GameOptionSettings loaded;
    bool complete = MemoryReadBuffer_ReadValue(stream, &version);
    const bool known = version >= 256 && version <= SETTINGS_GAME_CHUNK_VERSION;
    if (complete && known)
    {
        // Version 256 holds the first four fields, 257 adds blood, and 258 puts subtitles before
        // blood. A null entry is a field that the version does not have: nothing is read for it
        // and the default stays.
        std::int32_t* fields[] = {&loaded.cameraInvert,
                                  &loaded.navigationInvert,
                                  &loaded.hintFrequency,
                                  &loaded.tutorials,
                                  version == 258 ? &loaded.subtitles : nullptr,
                                  version >= 257 ? &loaded.blood : nullptr};
        for (std::int32_t* field : fields)
        {
            complete = complete && (!field || MemoryReadBuffer_ReadValue(stream, field));
        }
    }
    // Tested before the version, since a failed version read would otherwise be reported as an
    // unknown version.
    if (!complete)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadGameSettingsData() - Error while loading the profile\n");
        ResetGameSettings();
    }
    else if (!known)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadGameSettingsData() - Unknown version\n");
        ResetGameSettings();
    }
    else
    {
        m_game = loaded;
    }
    // Runs on the failure paths too, because the reset posts nothing but the blood change.
    ApplyGameSettings();
}

void GameSettingsMgr::LoadFeaturesData(MemoryReadBuffer* stream)
{
    std::uint16_t version = 0;
    bool complete = MemoryReadBuffer_ReadValue(stream, &version);
    if (complete && version != SETTINGS_FEATURES_CHUNK_VERSION)
    {
        // An unknown version leaves the present feature words as they are.
        return;
    }
    for (std::uint32_t& word : m_features)
    {
        // Reads straight into the live words, so those read before a failure keep their new values
        // and the rest their old ones.
        complete = complete && MemoryReadBuffer_ReadValue(stream, &word);
    }
    if (!complete)
    {
        APP_LogPrintf("[Error] GameSettingsMgr::LoadFeaturesData() - Error while loading the profile\n");
    }
}

void GameSettingsMgr::TakeDeviceAnalysis(std::uint32_t capabilities, std::uint32_t capabilities2, std::uint32_t options)
{
    // Replaces just the analysed bits and keeps the others. For the hardware options, a stored 0x5
    // and an incoming 0xFFF give 0xC05.
    m_capabilities = (m_capabilities & ~0x4000000u) | (capabilities & 0x4000000u);
    m_capabilities2 = (m_capabilities2 & ~0x8u) | (capabilities2 & 0x8u);
    m_hardwareOptions = (m_hardwareOptions & ~0xC00u) | (options & 0xC00u);
}

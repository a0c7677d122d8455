/*
 * Keeps the settings in two forms, the live values (sound channels, universe variables, input,
 * text and game natives) and one packed 32-bit word in the universe's block, and converts between
 * them. The pack procedures read live values and replace their own bits of the word; applying
 * writes the whole word first, then lets the unpackers read their bits out of it. Commands whose
 * setting has a place in the word repack that field after changing the live value, and raise
 * mb_OptionsChanged in the menu's own block.
 */
#include "scripts/camera/menuingame_options.h"

#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::MenuInGame
{
namespace
{
constexpr auto OptionsUniv_ProfileBits = VarOf<std::int32_t>(Universe::kVars, "Univ_ProfileBits");
constexpr auto Univ_Inverse_Rotation = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_Rotation");
constexpr auto Univ_Option2005 = VarOf<std::int32_t>(Universe::kVars, "Univ_Option2005");
constexpr auto mb_InterfaceEnabled = VarOf<std::int32_t>(Universe::kVars, "mb_InterfaceEnabled");
constexpr auto Univ_Option2006 = VarOf<std::int32_t>(Universe::kVars, "Univ_Option2006");
constexpr auto Univ_Option2003 = VarOf<std::int32_t>(Universe::kVars, "Univ_Option2003");
constexpr auto Univ_Option2008 = VarOf<std::int32_t>(Universe::kVars, "Univ_Option2008");
constexpr auto Univ_Inverse_FreeLook = VarOf<std::int32_t>(Universe::kVars, "Univ_Inverse_FreeLook");
constexpr auto OptionsUniv_OptionsWord = VarOf<std::int32_t>(Universe::kVars, "Univ_OptionsWord");
constexpr auto Univ_CameraInsertFrequency = VarOf<std::int32_t>(Universe::kVars, "Univ_CameraInsertFrequency");

constexpr float kSilent = -96.0f;
// Chosen so that the top level comes out at 0 dB: 20 * 4.8 = 96, which kSilent then takes off.
constexpr float kFullScale = 63095.734375f; // the float nearest to 10^4.8
constexpr std::int32_t kTopLevel = 9;
// Bits 0 and 1 hold the insert frequency, bit 2 the free look inversion, bit 3 the rotation
// inversion.
constexpr std::uint32_t kCameraBits = 0xF;
constexpr std::uint32_t kFreeLookBit = 0x4;
constexpr std::uint32_t kRotationBit = 0x8;
constexpr std::uint32_t kFrequencyBits = 0x3;
constexpr std::uint32_t kLanguageBits = 0xF0;
constexpr int kLanguageShift = 4;
constexpr std::uint32_t kPadBit = 0x100;
// The two OffBits are inverted: set means the option is 0, so a word of zeros leaves both options
// on. The blood bit is not inverted.
constexpr std::uint32_t kOption2006OffBit = 0x200;
constexpr std::uint32_t kBloodBit = 0x400;
constexpr std::uint32_t kOption2008OffBit = 0x800;
constexpr std::uint32_t kFlagBits = kOption2006OffBit | kBloodBit | kOption2008OffBit;
constexpr std::uint32_t kProfileBits = 0xF000;
constexpr std::uint32_t kVolumeBits = 0x0FFF0000;
// The bits of the universe's word that the profile's word does not bring: the language, the pad option
// and the profile bits.
constexpr std::uint32_t kKeptOnApply = 0xF1F0;
// Channel 0's level in bits 24-27, channel 1's in 20-23, channel 2's in 16-19.
constexpr int VolumeShift(int channel)
{
    return 24 - 4 * channel;
}

// The universe's block, as every option procedure reads and writes it.
class Options
{
public:
    // The procedure frame is a member and so stays open as long as the object lives; it is
    // declared first and therefore opened before the state is fetched.
    explicit Options(ObjRef menu) : m_frame(menu), m_state(camera::GameState()) {}
    // The variable is a signed int; the unsigned copy keeps shifts and masks free of sign trouble.
    std::uint32_t Word() const { return static_cast<std::uint32_t>(Get(m_state, OptionsUniv_OptionsWord)); }
    void SetWord(std::uint32_t word) const { Set(m_state, OptionsUniv_OptionsWord, static_cast<std::int32_t>(word)); }
    // The word with the bits cleared and the value ORed in.
    void Replace(std::uint32_t clear, std::uint32_t value) const { SetWord((Word() & ~clear) | value); }
    AI_Instance* state() const { return m_state; }

private:
    Procedure m_frame;
    AI_Instance* m_state;
};

// The flag lives in the menu's block, not in the universe's, hence a frame with the menu's model.
void MarkChanged(ObjRef menu)
{
    const Procedure frame(menu, kModel);
    Set(frame.instance(), mb_OptionsChanged, 1);
}

void SetFlag(AI_Instance* state, Var<std::int32_t> flag, std::int32_t argument)
{
    Set(state, flag, argument != 0 ? 1 : 0);
}
} // namespace

float LevelDecibels(std::int32_t level)
{
    if (level <= 0)
    {
        return kSilent;
    }
    // Returns exactly 0 here instead of the small rounding rest the formula could leave at level
    // 9.
    if (level >= kTopLevel)
    {
        return 0.0f;
    }
    // Level 3 gives 3 / 9 * 63095.73 = 21031.9, whose 20 log10 is 86.46, so about -9.54 dB.
    return 20.0f * std::log10(static_cast<float>(level) / static_cast<float>(kTopLevel) * kFullScale) + kSilent;
}

std::int32_t DecibelLevel(float decibels)
{
    // Undoes the formula of LevelDecibels and adds 0.4 before the rounding, so a fraction above
    // 0.1 already goes to the next level. A level's own decibels still return it: -9.54 dB gives
    // 3.4, rounded to 3.
    const float v = std::pow(10.0f, (decibels - kSilent) / 20.0f) / kFullScale * static_cast<float>(kTopLevel) + 0.4f;
    // Written as a negated "less than" so that a NaN also ends here; neither it nor an infinite
    // value reaches the integer cast below.
    if (!(v < static_cast<float>(kTopLevel)))
    {
        return kTopLevel;
    }
    // Nearest, ties to even, as the game rounds.
    return std::clamp(static_cast<std::int32_t>(std::nearbyint(std::max(v, 0.0f))), 0, kTopLevel);
}

void fn_SetVolumeLevel(ObjRef menu, std::int32_t* ok, std::int32_t channel, std::int32_t level)
{
    Procedure frame(menu);
    SNDG_SetChannelVolume(channel, LevelDecibels(level));
    *ok = level >= 0 && level <= kTopLevel ? 1 : 0;
}

void fn_GetVolumeLevel(ObjRef menu, std::int32_t* level, std::int32_t channel)
{
    Procedure frame(menu);
    *level = DecibelLevel(SNDG_GetChannelVolume(channel));
}

void fn_PackVolumes(ObjRef menu)
{
    const Options options(menu);
    std::uint32_t levels = 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        std::int32_t level = 0;
        fn_GetVolumeLevel(menu, &level, channel);
        // Levels run from 0 to 9 and fit their four bits. Levels 9, 5 and 0 for channels 0 to 2
        // give 0x09500000.
        levels |= static_cast<std::uint32_t>(level) << VolumeShift(channel);
    }
    options.Replace(kVolumeBits, levels);
}

void fn_ApplyVolumes(ObjRef menu)
{
    const Options options(menu);
    const std::uint32_t word = options.Word();
    for (int channel = 0; channel < 3; ++channel)
    {
        std::int32_t ok = 0;
        // Four bits can hold 10 to 15 as well; LevelDecibels turns those into 0 dB, and the ok
        // result is dropped.
        fn_SetVolumeLevel(menu, &ok, channel, static_cast<std::int32_t>((word >> VolumeShift(channel)) & 0xF));
    }
}

void fn_PackCamera(ObjRef menu)
{
    const Options options(menu);
    AI_Instance* state = options.state();
    const std::int32_t frequency = Get(state, Univ_CameraInsertFrequency);
    // A bad frequency is logged and clamped for the word alone; the live variable keeps its value.
    if (frequency < 0 || frequency > 3)
    {
        Diag_Hook("Camera insert frequency out of range", {static_cast<float>(frequency)});
    }
    // Frequency 2 with free look inverted and rotation not gives 2 | 4 = 6; a frequency of 7 is
    // packed as 3. Without the clamp it would spill into the inversion bits.
    std::uint32_t bits = static_cast<std::uint32_t>(std::clamp(frequency, 0, 3));
    bits |= Get(state, Univ_Inverse_FreeLook) != 0 ? kFreeLookBit : 0;
    bits |= Get(state, Univ_Inverse_Rotation) != 0 ? kRotationBit : 0;
    options.Replace(kCameraBits, bits);
}

void fn_UnpackCamera(ObjRef menu)
{
    const Options options(menu);
    const std::uint32_t word = options.Word();
    Set(options.state(), Univ_Inverse_FreeLook, (word & kFreeLookBit) != 0 ? 1 : 0);
    Set(options.state(), Univ_Inverse_Rotation, (word & kRotationBit) != 0 ? 1 : 0);
    Set(options.state(), Univ_CameraInsertFrequency, static_cast<std::int32_t>(word & kFrequencyBits));
}

void fn_PackPadOption(ObjRef menu)
{
    const Options options(menu);
    // Whatever nonzero value the input option has becomes the single bit 8.
    options.Replace(kPadBit, AI_Inp_GetOptionWord() != 0 ? kPadBit : 0);
}

void fn_UnpackPadOption(ObjRef menu)
{
    const Options options(menu);
    // Hands over 0 or 0x100, not 0 or 1; fn_PackPadOption tests for nonzero, so the option
    // survives the round trip.
    AI_Inp_SetOptionWord(static_cast<std::int32_t>(options.Word() & kPadBit));
}

void fn_PackFlags(ObjRef menu)
{
    const Options options(menu);
    AI_Instance* state = options.state();
    // A zero variable sets the bit, matching the inverted test in fn_UnpackFlags; both sides have
    // to change together.
    std::uint32_t bits = Get(state, Univ_Option2006) == 0 ? kOption2006OffBit : 0;
    bits |= AI_Game_IsBloodOn() != 0 ? kBloodBit : 0;
    bits |= Get(state, Univ_Option2008) == 0 ? kOption2008OffBit : 0;
    options.Replace(kFlagBits, bits);
}

void fn_UnpackFlags(ObjRef menu)
{
    const Options options(menu);
    const std::uint32_t word = options.Word();
    Set(options.state(), Univ_Option2006, (word & kOption2006OffBit) == 0 ? 1 : 0);
    Set(options.state(), Univ_Option2008, (word & kOption2008OffBit) == 0 ? 1 : 0);
    // Passes 0 or 0x400, not 0 or 1.
    AI_Game_SetBloodOn(static_cast<std::int32_t>(word & kBloodBit));
}

void fn_PackLanguage(ObjRef menu)
{
    const Options options(menu);
    std::int32_t language = AI_Txt_GetEditionLanguage();
    // An index outside the language list is logged and packed as 0.
    if (language < 0 || language >= AI_Txt_GetLanguageCount())
    {
        Diag_Hook("Language not valid", {static_cast<float>(language)});
        language = 0;
    }
    // The shift binds tighter than the mask, so language 3 becomes 0x30 and nothing gets past bits
    // 4 to 7.
    options.Replace(kLanguageBits, static_cast<std::uint32_t>(language) << kLanguageShift & kLanguageBits);
}

void fn_PackOptions(ObjRef menu)
{
    // These five replace separate bits of the word, so their order among themselves does not
    // matter.
    fn_PackVolumes(menu);
    fn_PackCamera(menu);
    fn_PackPadOption(menu);
    fn_PackFlags(menu);
    fn_PackLanguage(menu);
    const Options options(menu);
    // Clears nothing: profile bits are added to those already in the word.
    options.Replace(0, static_cast<std::uint32_t>(Get(options.state(), OptionsUniv_ProfileBits)) & kProfileBits);
}

void fn_ApplyOptions(ObjRef menu)
{
    {
        // The inner block closes this frame before the procedures below open theirs.
        const Options options(menu);
        options.SetWord(static_cast<std::uint32_t>(AI_Gui_GetPackedSettings()) | (options.Word() & kKeptOnApply));
    }
    // The word must be written by now, since these four read their fields from it.
    fn_ApplyVolumes(menu);
    fn_UnpackCamera(menu);
    fn_UnpackPadOption(menu);
    fn_UnpackFlags(menu);
    const Options options(menu);
    // A float carries 24 significant bits, so a word with volume bits may be logged rounded.
    Diag_Hook("MenuInGame : options applied", {static_cast<float>(options.Word())});
}

void fn_OptionMessage(ObjRef menu, const AI_Message& message)
{
    const Options options(menu);
    AI_Instance* state = options.state();
    const std::int32_t argument = message.i2;
    switch (message.i1)
    {
    // The live value is set before packing, because fn_PackCamera reads it back from the state and
    // not from the message.
    case 2000:
        SetFlag(state, Univ_Inverse_FreeLook, argument);
        fn_PackCamera(menu);
        MarkChanged(menu);
        break;
    case 2001:
        SetFlag(state, Univ_Inverse_Rotation, argument);
        fn_PackCamera(menu);
        MarkChanged(menu);
        break;
    case 2002:
        // Stored as it comes; fn_PackCamera clamps what goes into the word.
        Set(state, Univ_CameraInsertFrequency, argument);
        fn_PackCamera(menu);
        MarkChanged(menu);
        break;
    // Commands 2003 to 2005 set variables without a place in the word, so they neither pack nor
    // mark a change.
    case 2003:
        SetFlag(state, Univ_Option2003, argument);
        break;
    case 2004:
        SetFlag(state, mb_InterfaceEnabled, argument);
        break;
    case 2005:
        SetFlag(state, Univ_Option2005, argument);
        break;
    case 2006:
        SetFlag(state, Univ_Option2006, argument);
        MarkChanged(menu);
        fn_PackFlags(menu);
        break;
    case 2008:
        SetFlag(state, Univ_Option2008, argument);
        fn_PackFlags(menu);
        MarkChanged(menu);
        break;
    case 3002:
        fn_PackOptions(menu);
        MarkChanged(menu);
        break;
    case 3003:
        // Storing the packed settings first means that the bits fn_ApplyOptions keeps come from
        // them too, so this command takes over the whole word.
        options.SetWord(static_cast<std::uint32_t>(AI_Gui_GetPackedSettings()));
        fn_ApplyOptions(menu);
        break;
    default:
        break;
    }
}

} // namespace scripts::MenuInGame

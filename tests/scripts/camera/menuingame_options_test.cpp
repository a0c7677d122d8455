// The options word: the volume levels' decibel rule, the camera, pad, flag and language fields packed and
// unpacked, the profile's word applied over the kept bits, the option commands, and the in-game menu's
// block offsets that other models read.
#include "scripts/camera/menuingame_options.h"

#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace scripts;

namespace menuingame_options_test
{
// Checks how the options are packed into one 32-bit word and taken out of it again. The fixture
// opens a scene with the menu and the universe and replaces some shell hooks, whose results come
// from the globals below. A test then sets the universe's variables or the word, calls the menu's
// pack, unpack, apply or message function directly, and reads the other side back. No frame has to
// run between the call and the check.
int g_language = 0;
std::uint32_t g_profileWord = 0;
// The shell's five input control words, the pad option among them.
std::uint32_t g_inputWords[5] = {};

class OptionsTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&MenuInGame::kModel, &Universe::kModel});
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        ENG_UniverseInstance = universe;
        menu = RefOf(QuietActor(MenuInGame::kModel));
        // Starts from the saved hooks, so the ones not replaced below keep their value.
        AI_ShellHooks hooks = m_saved;
        // Reads the global at call time, so a test can change the language after the hooks are
        // installed.
        hooks.editionLanguage = [] { return g_language; };
        // Six languages make 0 to 5 the valid indices; the 7 used further down lies past them.
        hooks.languageCount = [] { return 6; };
        // An OR can add bits to the base but not clear any, so a base bit missing from the result
        // was not dropped here.
        hooks.packSettings = [](std::uint32_t base) { return base | g_profileWord; };
        hooks.inputControlWord = [](int i) { return i >= 0 && i < 5 ? &g_inputWords[i] : nullptr; };
        // The input words are globals, so a pad option set by one test would otherwise reach the
        // next.
        std::fill(std::begin(g_inputWords), std::end(g_inputWords), 0u);
        AI_SetShellHooks(hooks);
        g_language = 0;
        g_profileWord = 0;
        // The blood setting is not part of the scene or the hooks, so it is saved and put back by
        // itself.
        m_blood = AI_Game_IsBloodOn();
    }
    void TearDown() override
    {
        AI_Game_SetBloodOn(m_blood);
        AI_SetShellHooks(m_saved);
        // The instance belongs to this test's scene, so the global must not go on pointing at it
        // once the base class tears down.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    std::int32_t U(const char* name) { return Get(universe, Var<std::int32_t>{UniverseOffset(name)}); }
    void SetU(const char* name, std::int32_t value) { Set(universe, Var<std::int32_t>{UniverseOffset(name)}, value); }
    // Looks the row up by the text of its name and returns its offset. The name must be one of the
    // table's rows, since the row found is read straight away.
    static std::uint32_t UniverseOffset(const char* name)
    {
        const auto row = std::find_if(std::begin(Universe::kVars), std::end(Universe::kVars),
                                      [&](const VarRow& v) { return std::string(v.name) == name; });
        return row->offset;
    }
    // The universe holds the word as a signed integer; unsigned, it can be compared with masks
    // without a sign getting in the way.
    std::uint32_t Word() { return static_cast<std::uint32_t>(U("Univ_OptionsWord")); }
    bool Reported(const char* text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
    // Hands the message straight to the handler, the command in i1 and its argument in i2, with
    // the remaining fields zero.
    void Command(std::int32_t command, std::int32_t argument)
    {
        AI_Message message{};
        message.i1 = command;
        message.i2 = argument;
        MenuInGame::fn_OptionMessage(menu, message);
    }

    AI_Instance* universe = nullptr;
    ObjRef menu = kNoObject;

private:
    // Initialised when the fixture is constructed, before SetUp installs the test's hooks, so
    // TearDown can put back what was there.
    const AI_ShellHooks m_saved = AI_GetShellHooks();
    std::int32_t m_blood = 0;
};

TEST(VolumeLevels, TheDecibelRuleAndItsWayBack)
{
    struct Case
    {
        std::int32_t level;
        float decibels;
    };
    // Between the ends the rule is 20 * log10(level / 9): level 3 gives about -9.54 dB and level 8
    // about -1.02 dB. Level 0 has no logarithm and takes the floor of -96 dB. Levels outside 0 to
    // 9 count as the nearer end, so -3 is -96 dB and 12 is 0 dB.
    const Case cases[] = {{-3, -96.0f},
                          {0, -96.0f},
                          {9, 0.0f},
                          {12, 0.0f},
                          {3, 20.0f * std::log10(3.0f / 9.0f)},
                          {8, 20.0f * std::log10(8.0f / 9.0f)}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(MenuInGame::LevelDecibels(c.level), c.decibels, 1e-3f) << c.level;
    }
    // The logarithm and its inverse work in floats and may miss the whole number slightly, so all
    // ten levels are checked for the round trip.
    for (std::int32_t level = 0; level <= 9; ++level)
    {
        EXPECT_EQ(MenuInGame::DecibelLevel(MenuInGame::LevelDecibels(level)), level) << "a level comes back as it was";
    }
    EXPECT_EQ(MenuInGame::DecibelLevel(20.0f), 9) << "louder than full";
    EXPECT_EQ(MenuInGame::DecibelLevel(-200.0f), 0);
    // Comparisons with NaN are false, so the result depends on how the clamp is written; this pins
    // it to full volume.
    EXPECT_EQ(MenuInGame::DecibelLevel(NAN), 9);
}

TEST_F(OptionsTest, TheCameraFieldsClampTheFrequencyAndKeepTheUniversesValue)
{
    struct Case
    {
        std::int32_t frequency;
        std::int32_t freeLook;
        std::int32_t rotation;
        std::uint32_t bits;
        bool reported;
    };
    // The frequency takes bits 0 and 1, free look bit 2 and rotation bit 3. In the second row 5 is
    // clamped to 3 and free look adds 4, which gives 0x7. In the third, -1 becomes 0 and the
    // rotation's 7 counts as plain on, which gives 0x8.
    const Case cases[] = {
        {2, 0, 0, 0x2, false},
        {5, 1, 0, 0x7, true},
        {-1, 0, 7, 0x8, true},
        {3, 1, 1, 0xF, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // Without this, the report from the second row would still be found in the last one.
        m_diagnostics.clear();
        // Bits 4 to 10 are set beforehand to show that packing the camera leaves its neighbours
        // alone.
        SetU("Univ_OptionsWord", 0x7F0);
        SetU("Univ_CameraInsertFrequency", c.frequency);
        SetU("Univ_Inverse_FreeLook", c.freeLook);
        SetU("Univ_Inverse_Rotation", c.rotation);
        MenuInGame::fn_PackCamera(menu);
        EXPECT_EQ(Word(), 0x7F0u | c.bits);
        EXPECT_EQ(Reported("Camera insert frequency out of range"), c.reported);
        EXPECT_EQ(U("Univ_CameraInsertFrequency"), c.frequency) << "the universe keeps its value";
        MenuInGame::fn_UnpackCamera(menu);
        // Packing left the 5 in the universe; unpacking replaces it with the clamped 3 from the
        // word.
        EXPECT_EQ(U("Univ_CameraInsertFrequency"), static_cast<std::int32_t>(c.bits & 3));
        EXPECT_EQ(U("Univ_Inverse_Rotation"), c.rotation != 0 ? 1 : 0);
    }
}

TEST_F(OptionsTest, PackingTheWholeWordAndApplyingTheProfilesOne)
{
    // Of these bits the word takes those under 0xF000, so 0x12345 contributes 0x2000.
    SetU("Univ_ProfileBits", 0x12345);
    SetU("Univ_Option2006", 1);
    SetU("Univ_Option2008", 0);
    AI_Game_SetBloodOn(0x400);
    AI_Inp_SetOptionWord(1);
    g_language = 2;
    MenuInGame::fn_PackOptions(menu);
    // Sound is off here: every channel reads 0 dB, level 9.
    EXPECT_EQ(Word(), 0x09990000u | 0x2000u | 0x800u | 0x400u | 0x100u | 0x20u);

    AI_Game_SetBloodOn(0);
    g_language = 7;
    MenuInGame::fn_PackOptions(menu);
    EXPECT_EQ(Word() & 0x4F0u, 0u) << "blood off, and a language past the edition's is 0";
    EXPECT_TRUE(Reported("Language not valid"));

    // The profile brings the camera, flags and volumes; the universe keeps language, pad and profile bits.
    SetU("Univ_OptionsWord", 0x0000A150);
    // Volumes 4, 5 and 6, blood on, option 2006 off, and 0x6 for free look with frequency 2.
    g_profileWord = 0x04560000u | 0x400u | 0x200u | 0x6u;
    MenuInGame::fn_ApplyOptions(menu);
    // The kept 0xA150 holds language 5, which stays although the language hook still answers 7.
    EXPECT_EQ(Word(), 0x04560000u | 0xA150u | 0x400u | 0x200u | 0x6u);
    EXPECT_EQ(U("Univ_Inverse_FreeLook"), 1);
    EXPECT_EQ(U("Univ_CameraInsertFrequency"), 2);
    EXPECT_EQ(U("Univ_Option2006"), 0) << "bit 9 set: the option is off";
    EXPECT_EQ(U("Univ_Option2008"), 1);
    EXPECT_NE(AI_Game_IsBloodOn(), 0);
    // The pad option comes back as the masked bit, not as 1, so it has to be tested for non-zero.
    EXPECT_EQ(AI_Inp_GetOptionWord(), 0x100) << "the pad option from the kept bit 8";
}

TEST_F(OptionsTest, TheOptionCommands)
{
    struct Case
    {
        std::int32_t command;
        std::int32_t argument;
        const char* variable;
        std::int32_t value;
        bool changed;
    };
    // The rows with true are the options that have a place in the word. Arguments are reduced to
    // on or off where the option is a switch, so 5 and 9 both store 1. Command 2007 must leave
    // option 2005 alone.
    const Case cases[] = {
        {2000, 5, "Univ_Inverse_FreeLook", 1, true},
        {2001, 1, "Univ_Inverse_Rotation", 1, true},
        {2002, 2, "Univ_CameraInsertFrequency", 2, true},
        {2003, 9, "Univ_Option2003", 1, false},
        {2004, 0, "mb_InterfaceEnabled", 0, false},
        {2005, 1, "Univ_Option2005", 1, false},
        {2006, 1, "Univ_Option2006", 1, true},
        {2008, 0, "Univ_Option2008", 0, true},
        {2007, 1, "Univ_Option2005", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // The row for 2005 leaves a 1 behind, which would spoil the later row for 2007.
        SetU("Univ_Option2005", 0);
        // Starts at 1 so that the 0 written by command 2004 shows as a change.
        SetU("mb_InterfaceEnabled", 1);
        setVar<std::int32_t>(ObjectOf(menu), "mb_OptionsChanged", 0);
        Command(c.command, c.argument);
        EXPECT_EQ(U(c.variable), c.value);
        EXPECT_EQ(var<std::int32_t>(ObjectOf(menu), "mb_OptionsChanged"), c.changed ? 1 : 0);
    }
    // Here the word itself is checked: an option command packs it again at once, without a
    // separate call.
    Command(2006, 1);
    EXPECT_EQ(Word() & 0x200u, 0u) << "option 2006 on clears bit 9";
    Command(2006, 0);
    EXPECT_EQ(Word() & 0x200u, 0x200u);
    Command(2002, 2);
    EXPECT_EQ(Word() & 3u, 2u);

    g_profileWord = 0x1u;
    // Applying alone would keep these profile bits, as the test above shows for 0xA000; command
    // 3003 must lose them.
    SetU("Univ_OptionsWord", 0xF000);
    Command(3003, 0);
    EXPECT_EQ(U("Univ_CameraInsertFrequency"), 1) << "the profile's word applied";
    EXPECT_EQ(Word() & 0xF000u, 0u) << "3003 takes the profile's word whole first";
}

TEST(MenuInGameLayout, TheOffsetsOtherModelsRead)
{
    const auto at = [](const char* name)
    {
        return std::find_if(std::begin(MenuInGame::kVars), std::end(MenuInGame::kVars),
                            [&](const VarRow& v) { return std::string(v.name) == name; })
            ->offset;
    };
    // These are fixed numbers on purpose: a variable added, removed or resized ahead of one of
    // them in the table moves it, and a model that reads by offset would then get another
    // variable.
    EXPECT_EQ(at("mai_SectorMask"), 76u);
    EXPECT_EQ(at("mai_SectorVisited"), 284u);
    EXPECT_EQ(at("mb_RewindWasRecording"), 416u);
    EXPECT_EQ(at("mf_SavedTimeScale"), 484u);
    EXPECT_EQ(at("mai_NavMapPeriod"), 500u);
}

} // namespace menuingame_options_test

/*
 * Writes the folder of data files, building the two data archives in memory before they are saved.
 * The local settings text becomes the one file of a named archive; the start world, a description
 * record and the AI files of an adjusted universe become the big archive. Menus, sound and
 * hardware settings are left to their own writers. WriteDemoDataSet drives it all and makes the
 * folders before the first file is saved.
 */
#include "tools/demo/demodata.h"

#include "pc/launcher/hardwareini.h"
#include "scripts/camera/universe_model.h"
#include "tools/ai/aimodeldesc.h"
#include "tools/archive/filebytes.h"
#include "tools/demo/demomenus.h"
#include "tools/demo/demosound.h"
#include "tools/demo/startworld.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tvm_tools
{
namespace
{
// The mouse's codes 0..9 and the game pad's 0..51 by their short and long names; the keyboard's names come
// from the input layer when input starts.
std::string ControlNames(bool longNames)
{
    static const char* const kAxes[] = {"X", "Y", "Z", "X Rot", "Y Rot", "Z Rot", "Slider 1", "Slider 2"};
    static const char* const kPov[] = {"Up", "Down", "Left", "Right"};
    std::string text;
    for (int code = 0; code < 10; ++code)
    {
        // Codes count from 0 but button names from 1: code 0 gives "Mouse 1" and code 7 "Mouse 8".
        // Codes 8 and 9 are the wheel's two directions.
        const std::string name = code < 8    ? (longNames ? "Mouse Button " : "Mouse ") + std::to_string(code + 1)
                                 : code == 8 ? (longNames ? "Mouse Wheel Forward" : "Wheel Fwd")
                                             : (longNames ? "Mouse Wheel Backward" : "Wheel Back");
        text += "IOD_1_" + std::to_string(code) + "=" + name + "\r\n";
    }
    for (int code = 0; code < 52; ++code)
    {
        std::string name;
        if (code < 32)
        {
            name = (longNames ? "Pad Button " : "B") + std::to_string(code + 1);
        }
        else if (code < 48)
        {
            // Each axis takes an even code for its minus side and the next odd one for its plus
            // side: code 37 gives (37 - 32) / 2 = 2, so "Z" with "+", which is "Pad Z+" in the
            // long form.
            name = std::string(longNames ? "Pad " : "") + kAxes[(code - 32) / 2] + ((code & 1) ? "+" : "-");
        }
        else
        {
            name = std::string(longNames ? "Pad Hat " : "Hat ") + kPov[code - 48];
        }
        text += "IOD_2_" + std::to_string(code) + "=" + name + "\r\n";
    }
    return text;
}

// Writes a line for each action from 0 to 47; one without a name of its own gets its number, so
// action 12 reads "Action_12=Action 12".
std::string ActionNames()
{
    std::string text;
    for (int action = 0; action < 48; ++action)
    {
        const std::string name = action == 37   ? "Move Left"
                                 : action == 38 ? "Move Right"
                                 : action == 39 ? "Move Forward"
                                 : action == 40 ? "Move Back"
                                 : action == 45 ? "Walk"
                                                : "Action " + std::to_string(action);
        text += "Action_" + std::to_string(action) + "=" + name + "\r\n";
    }
    return text;
}
} // namespace

std::string DemoLocalSettingsText()
{
    // The literals down to "[Keys]" join into one before the first +, and the generated tables
    // follow. Each table ends its own last line, so the "\r\n" before the next header leaves an
    // empty line. The %s marks stay in the text as they are, since nothing here formats it.
    return "; Local texts and options of the demo data set\r\n"
           "[General]\r\n"
           "Language=English\r\n"
           "Region=EMEA\r\n"
           "\r\n"
           "[P_MainMenu]\r\n"
           "Version=1.00.999 demo\r\n"
           "\r\n"
           "[Messages]\r\n"
           "SafeMode=The game did not end normally last time. Start with the safe mode settings?\r\n"
           "\r\n"
           "[P_CreateProfile]\r\nBack=Back\r\nQuit=Quit\r\n\r\n"
           "[MapNames]\r\nSL_000=Grid\r\nSL_001=Echo\r\nSL_002=Tracks\r\n\r\n"
           "[ProfileEmptyName]\r\nText=Please type a name.\r\nOK=OK\r\n\r\n"
           "[ProfileInvalidName]\r\nText=Use only letters and digits.\r\nOK=OK\r\n\r\n"
           "[ProfileAlreadyExists]\r\nText=The profile %s exists already.\r\n\r\n"
           "[ProfileReservedName]\r\nText=The name %s cannot be used.\r\nOK=OK\r\n\r\n"
           "[ProfileCreationFailed]\r\nText=The profile could not be created.\r\nOK=OK\r\n\r\n"
           "[ProfileLoadError]\r\nText=The profile could not be loaded.\r\nOK=OK\r\n\r\n"
           "[ProfileDeletingFailed]\r\nText=The profile could not be deleted.\r\nOK=OK\r\n\r\n"
           "[ConfirmQuit]\r\nText=Quit the game?\r\n\r\n"
           "[ConfirmProfileDelete]\r\nText=Delete the profile %s?\r\n\r\n"
           "[ConfirmInGameQuit]\r\nText=Leave this game?\r\n\r\n"
           "[P_SaveGame]\r\nEmptySlot=New save\r\n\r\n"
           "[P_GameOptions]\r\nIF_0=Never\r\nIF_1=Rarely\r\nIF_2=Often\r\nIF_3=Always\r\n\r\n"
           "[P_ControlsMenu]\r\nTitleKeyboard=Keyboard and mouse\r\nTitleGamepad=Game pad\r\n\r\n"
           "[P_VideoMenu]\r\nFiltering=Filtering\r\nFiltering1=High\r\nFiltering2=Medium\r\nFiltering3="
           "Low\r\n"
           "VSync=Vertical sync\r\nVSync1=Off\r\nVSync2=On\r\nSpecialFX=Effects\r\nSpecialFX1=High\r\n"
           "SpecialFX2=Medium\r\nSpecialFX3=Low\r\nShadow=Shadows\r\nShadow1=High\r\nShadow2=Medium\r\n"
           "Shadow3=Off\r\nWater=Water\r\nWater1=On\r\nWater2=Off\r\nFog=Fog\r\nFog1=On\r\nFog2=Off\r\n\r\n"
           "[VideoBackConfrim]\r\nText=Apply the new video settings?\r\nCancel=Cancel\r\n\r\n"
           "[VideoDefaultConfirm]\r\nText=Put the default video settings back?\r\n\r\n"
           "[VideoApplyValidation]\r\nText=Keep this display mode?\r\n\r\n"
           "[ControlsBackConfrim]\r\nText=Keep the new controls?\r\nCancel=Cancel\r\n\r\n"
           "[BindReplaceConfirm]\r\nText=%s is used by %s. Use it for %s?\r\n\r\n"
           "[GameSettingsDefaultConfirm]\r\nText=Put the default controls back?\r\n\r\n"
           "[ProfileSavingFailed]\r\nText=The profile could not be saved.\r\nOK=OK\r\n\r\n"
           "[SoundDefaultConfirm]\r\nText=Put the default sound settings back?\r\n\r\n"
           "[SoundApplyConfirm]\r\nText=Keep the new sound settings?\r\nCancel=Cancel\r\n\r\n"
           "[GameOptionsDefaultConfirm]\r\nText=Put the default game options back?\r\n\r\n"
           "[GameOptionsBackConfrim]\r\nText=Keep the new game options?\r\nCancel=Cancel\r\n\r\n"
           "[P_SaveConfirmation]\r\nTitle=Save the game?\r\n\r\n"
           "[SaveOverwriteConfirm]\r\nText=Save over this game?\r\n\r\n"
           "[SaveDeleteConfirm]\r\nText=Delete this saved game?\r\n\r\n"
           "[SaveFailed_ReadOnly]\r\nText=The saved game is read-only.\r\nOK=OK\r\n\r\n"
           "[SaveFailed_WriteFailed]\r\nText=The game could not be saved.\r\nOK=OK\r\n\r\n"
           "[LoadFailed_InvalidData]\r\nText=The saved game is damaged.\r\nOK=OK\r\n\r\n"
           "[LoadFailed_ReadFailed]\r\nText=The saved game could not be read.\r\nOK=OK\r\n\r\n"
           "[DeleteFailed_ReadOnly]\r\nText=The saved game is read-only and was not deleted.\r\nOK=OK\r\n\r\n"
           "[Keys]\r\n" +
           ControlNames(false) + "\r\n[KeysLong]\r\n" + ControlNames(true) + "\r\n[Actions]\r\n" + ActionNames();
}

namespace
{
// The universe as its description gives it, but with the in-game interface switched on (the options
// menu's setting), which the scenes' universe leaves off, and the game's progress past the main weapon's
// finding (the progress bit that shows it), where the demo's games start.
const scripts::ModelDescription& DemoUniverse()
{
    constexpr uint32_t kMainWeaponShown = 2;
    // Built once, on the first call, from a copy of the rows, so the shared description keeps its
    // own start values. As a static made before the model that takes it, it also lives as long as
    // that model.
    static const std::vector<scripts::VarRow> vars = []
    {
        std::vector<scripts::VarRow> rows(std::begin(scripts::Universe::kVars), std::end(scripts::Universe::kVars));
        for (scripts::VarRow& row : rows)
        {
            // The names are compared as text. A name that matches no row changes nothing and
            // raises no error, so a variable renamed in the description has to be renamed here
            // too.
            if (std::string_view(row.name) == "mb_InterfaceEnabled")
            {
                row.init = 1;
            }
            else if (std::string_view(row.name) == "Univ_GameStateBits")
            {
                // This replaces the whole start value instead of adding a bit to it: 2 is a mask,
                // so bit 1 starts set and the others clear.
                row.init = kMainWeaponShown;
            }
        }
        return rows;
    }();
    static const scripts::ModelDescription universe = []
    {
        scripts::ModelDescription model = scripts::Universe::kModel;
        model.vars = vars;
        return model;
    }();
    return universe;
}
} // namespace

NamedArchive DemoDataArchive()
{
    // Kept in a variable because both iterators below must come from the same string. The file
    // gets the characters without a closing zero byte.
    const std::string text = DemoLocalSettingsText();
    NamedArchive archive;
    archive.files.push_back({"tvm4pclocal.dat", std::vector<uint8_t>(text.begin(), text.end())});
    return archive;
}

BigArchive DemoEngineArchive(const std::vector<uint32_t>& startWorlds)
{
    WorldArchive world = DemoStartWorld(startWorlds);
    world.Add(kDescriptionKey, WrittenItem{DescriptionRecord("Talvan of Meravo demo data", 288).bytes, {}, {}});
    BigArchive archive = world.Build();
    archive.universeKey = kDemoUniverseKey;
    // The AI files go in after Build, straight into the finished archive, under the same key as
    // universeKey; the two have to agree for that key to name this universe.
    PlaceAiFilesAsItems(archive, AiFilesFromDescription(DemoUniverse(), kDemoUniverseKey));
    return archive;
}

void WriteDemoDataSet(const std::filesystem::path& folder, const std::vector<uint32_t>& startWorlds)
{
    // This makes the parent folder too when it is missing and leaves existing content alone, so
    // profiles from an earlier run stay. A failure throws filesystem_error, which is also a
    // std::runtime_error.
    std::filesystem::create_directories(folder / "Sound");
    std::filesystem::create_directories(folder / "TVMSBProfiles");
    SaveFile(folder / "TVMData.BF", LayOutNamed(DemoDataArchive(), NamedForm::SingleFile).indexFile);
    SaveFile(folder / "Talvan.bf", LayOutBig(DemoEngineArchive(startWorlds)).bytes);
    WriteDemoMenus(folder);
    WriteDemoSound(folder);
    const std::filesystem::path hardwareIni = folder / LCH_HARDWARE_INI;
    // An older file is removed first so that none of its settings can remain beside the defaults.
    // When there is no file, remove gives false and no error, so a new folder passes too.
    std::filesystem::remove(hardwareIni);
    if (!LCH_WriteDefaultHardwareIni(hardwareIni.c_str()))
    {
        // The writer reports failure by its result, which becomes an exception here as the header
        // promises. Files written before this point stay in the folder.
        throw std::runtime_error("cannot write " + hardwareIni.string());
    }
}

} // namespace tvm_tools

/*
 * Binds the keys of the level scripts' behaviours to the functions that carry them out, in one
 * table built at compile time and handed out by Registry. A row holds a position, a key and a
 * function. The model descriptions put the same keys in their tracks and events, as the music zone
 * does with kSetupKey at event 5, and the rows here give those keys their functions. The gates
 * share function templates, instantiated with each gate's own description, so a plain gate needs
 * rows but no code of its own. Some models take kAnyPosition, others fixed positions that their
 * rows must keep.
 */
#include "scripts/levels/registry.h"

#include "scripts/camera/anyobject.h"
#include "scripts/levels/caption_display.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate22.h"
#include "scripts/levels/gate62.h"
#include "scripts/levels/life_upgrade_display.h"
#include "scripts/levels/music_zone.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sunkenhall400.h"
#include "scripts/objects/objects.h"

namespace scripts::levels
{
namespace
{
// A gate's four frame functions at its fixed positions, in key order.
#define GATE_ROWS(m)                                                                                                   \
    {m.firstPosition, m.messageKey, gates::bhv_Messages<m>},                                                           \
        {m.firstPosition + 1, gates::SetupKey(m), gates::bhv_Setup<m>},                                                \
        {m.firstPosition + 2, gates::ActivateKey(m), gates::bhv_Activate<m>},                                          \
    {                                                                                                                  \
        m.firstPosition + 3, gates::DeactivateKey(m), gates::bhv_Deactivate<m>                                         \
    }

// GATE_ROWS fills offsets 0 to 3 from a gate's firstPosition, so a gate's further rows begin at 4:
// kGate62 has its map sector at 4 and its video at 5, while kGate32 stops at 3. The key at offset
// 4 does not always lead to the shared bhv_MapSector: kGate22 binds Gate22::bhv_Serve there and
// kGate114 camera::bhv_Empty. The macro ends without a comma, so the table supplies it after each
// use. SunkenHall400 counts its offsets by hand from 0 to 7, and a row put between them would
// shift the positions of those after it. A key and its function must stay paired when rows are
// moved.
constexpr Row kRows[] = {
    {kAnyPosition, Sector_Manager::kMessagesKey, Sector_Manager::bhv_Messages},
    {kAnyPosition, Sector_Manager::kDetectStartKey, Sector_Manager::bhv_DetectStart},
    {kAnyPosition, Sector_Manager::kDetectKey, Sector_Manager::bhv_Detect},
    {kAnyPosition, Sector_Manager::kSetupKey, Sector_Manager::bhv_Setup},
    {kAnyPosition, Sector_Manager::kStartKey, Sector_Manager::bhv_Start},
    {kAnyPosition, Sector_Manager::kRemoveKey, Sector_Manager::bhv_Remove},
    {kAnyPosition, Sector::kMessagesKey, Sector::bhv_Messages},
    {kAnyPosition, Sector::kEnterKey, Sector::bhv_Enter},
    {kAnyPosition, Sector::kLeaveKey, Sector::bhv_Leave},
    {kAnyPosition, Sector::kSyncKey, Sector::bhv_SyncMembership},
    {kAnyPosition, Sector::kSetupKey, Sector::bhv_Setup},
    {kAnyPosition, Sector::kStartKey, Sector::bhv_Start},
    {kAnyPosition, Sector::kRemoveKey, Sector::bhv_Remove},
    {kAnyPosition, Sector::kReannounceStartKey, Sector::bhv_ReannounceStart},
    {kAnyPosition, Sector::kNotifyKey, Sector::bhv_Notify},
    GATE_ROWS(gates::kGate12),
    {gates::kGate12.firstPosition + 4, gates::kGate12.mapSectorKey, gates::bhv_MapSector<gates::kGate12>},
    GATE_ROWS(gates::kGate17),
    {gates::kGate17.firstPosition + 4, gates::kGate17.mapSectorKey, gates::bhv_MapSector<gates::kGate17>},
    GATE_ROWS(gates::kGate27),
    {gates::kGate27.firstPosition + 4, gates::kGate27.mapSectorKey, gates::bhv_MapSector<gates::kGate27>},
    GATE_ROWS(gates::kGate32),
    GATE_ROWS(gates::kGate40),
    {gates::kGate40.firstPosition + 4, gates::kGate40.mapSectorKey, gates::bhv_MapSector<gates::kGate40>},
    GATE_ROWS(gates::kGate22),
    {gates::kGate22.firstPosition + 4, gates::kGate22.mapSectorKey, Gate22::bhv_Serve},
    GATE_ROWS(gates::kGate36),
    GATE_ROWS(gates::kGate45),
    GATE_ROWS(gates::kGate49),
    {gates::kGate49.firstPosition + 4, gates::kGate49.mapSectorKey, gates::bhv_MapSector<gates::kGate49>},
    GATE_ROWS(gates::kGate54),
    GATE_ROWS(gates::kGate58),
    GATE_ROWS(gates::kGate62),
    {gates::kGate62.firstPosition + 4, gates::kGate62.mapSectorKey, gates::bhv_MapSector<gates::kGate62>},
    {gates::kGate62.firstPosition + 5, Gate62::kVideoKey, Gate62::bhv_Video},
    GATE_ROWS(gates::kGate68),
    GATE_ROWS(gates::kGate72),
    {gates::kGate72.firstPosition + 4, gates::kGate72.mapSectorKey, gates::bhv_MapSector<gates::kGate72>},
    GATE_ROWS(gates::kGate77),
    GATE_ROWS(gates::kGate81),
    {gates::kGate81.firstPosition + 4, gates::kGate81.mapSectorKey, gates::bhv_MapSector<gates::kGate81>},
    GATE_ROWS(gates::kGate86),
    GATE_ROWS(gates::kGate90),
    {gates::kGate90.firstPosition + 4, gates::kGate90.mapSectorKey, gates::bhv_MapSector<gates::kGate90>},
    GATE_ROWS(gates::kGate95),
    {gates::kGate95.firstPosition + 4, gates::kGate95.mapSectorKey, gates::bhv_MapSector<gates::kGate95>},
    GATE_ROWS(gates::kGate100),
    {gates::kGate100.firstPosition + 4, gates::kGate100.mapSectorKey, gates::bhv_MapSector<gates::kGate100>},
    GATE_ROWS(gates::kGate105),
    GATE_ROWS(gates::kGate109),
    {gates::kGate109.firstPosition + 4, gates::kGate109.mapSectorKey, gates::bhv_MapSector<gates::kGate109>},
    GATE_ROWS(gates::kGate114),
    {gates::kGate114.firstPosition + 4, gates::kGate114.mapSectorKey, camera::bhv_Empty},
    GATE_ROWS(gates::kGate119),
    {gates::kGate119.firstPosition + 4, gates::kGate119.mapSectorKey, gates::bhv_MapSector<gates::kGate119>},
    GATE_ROWS(gates::kGate124),
    GATE_ROWS(gates::kGate128),
    GATE_ROWS(gates::kGate132),
    GATE_ROWS(gates::kGate136),
    GATE_ROWS(gates::kGate140),
    {gates::kGate140.firstPosition + 4, gates::kGate140.mapSectorKey, gates::bhv_MapSector<gates::kGate140>},
    {kAnyPosition, Caption_Display::kMessagesKey, Caption_Display::bhv_Messages},
    {kAnyPosition, Caption_Display::kEnableReceiveKey, objects::bhv_EnableReceive},
    {kAnyPosition, Caption_Display::kSetupKey, Caption_Display::bhv_Setup},
    {kAnyPosition, Caption_Display::kDisplayKey, Caption_Display::bhv_Display},
    {kAnyPosition, Caption_Display::kFadeInKey, Caption_Display::bhv_FadeIn},
    {kAnyPosition, Caption_Display::kFadeOutKey, Caption_Display::bhv_FadeOut},
    {kAnyPosition, Music_Zone::kMessagesKey, Music_Zone::bhv_Messages},
    {kAnyPosition, Music_Zone::kSetupKey, Music_Zone::bhv_Setup},
    {kAnyPosition, Music_Zone::kStartKey, Music_Zone::bhv_Start},
    {kAnyPosition, Music_Zone::kSaveKey, Music_Zone::bhv_Save},
    {kAnyPosition, Music_Zone::kZoneTestKey, Music_Zone::bhv_ZoneTest},
    {Life_Upgrade_Display::kPosition, Life_Upgrade_Display::kUpdateKey, Life_Upgrade_Display::bhv_Update},
    {SunkenHall400::kFirstPosition, SunkenHall400::kMessagesKey, SunkenHall400::bhv_Messages},
    {SunkenHall400::kFirstPosition + 1, SunkenHall400::kSetupKey, SunkenHall400::bhv_Setup},
    {SunkenHall400::kFirstPosition + 2, SunkenHall400::kStartKey, SunkenHall400::bhv_Start},
    {SunkenHall400::kFirstPosition + 3, SunkenHall400::kScanKey, SunkenHall400::bhv_Scan},
    {SunkenHall400::kFirstPosition + 4, SunkenHall400::kReleaseWaitKey, SunkenHall400::bhv_ReleaseWait},
    {SunkenHall400::kFirstPosition + 5, SunkenHall400::kReleaseResetKey, SunkenHall400::bhv_ReleaseReset},
    {SunkenHall400::kFirstPosition + 6, SunkenHall400::kAnswerWaitKey, SunkenHall400::bhv_AnswerWait},
    {SunkenHall400::kFirstPosition + 7, SunkenHall400::kSaveKey, SunkenHall400::bhv_Save},
};
#undef GATE_ROWS
} // namespace

// The way to the table from other files, since kRows lies in the unnamed namespace. No row count
// is written here or at the array, so a row added to kRows is passed on with no change to this
// function. The array has static storage, so its rows stay in place for the whole run, however
// long a caller keeps the result.
Table Registry()
{
    // The array converts to Table on return. Being constexpr, kRows is filled before any code
    // runs, so a call made while other files are still initialising their static objects already
    // finds the full set of rows.
    return kRows;
}

} // namespace scripts::levels

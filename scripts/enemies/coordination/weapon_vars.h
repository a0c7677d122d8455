// The handles of the weapon's variables, and what its files share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

// Forward declarations are enough here, since this header uses both types only through pointers; a
// file that looks inside them must include the engine headers itself.
struct AI_Function;
struct OBJ_GameObject;

namespace scripts::Weapon
{

// The prefix follows the stored type: mi_ is an int32, mf_ a float, mv_ a MATH_Vector, mo_ and ms_
// a uint32. Get and Set take the value type from the handle, so the template argument has to agree
// with how the variable is stored. Being inline constexpr, a handle can be defined in this header
// and shared by the files that include it.
inline constexpr auto mo_Holder = VarOf<std::uint32_t>(kVars, "mo_Holder", 0);
inline constexpr auto mf_RestTime = VarOf<float>(kVars, "mf_RestTime", 1);
inline constexpr auto mi_SpareHeld = VarOf<std::int32_t>(kVars, "mi_SpareHeld", 2);
inline constexpr auto mf_FlightProgress = VarOf<float>(kVars, "mf_FlightProgress", 3);
inline constexpr auto mi_WornHeld = VarOf<std::int32_t>(kVars, "mi_WornHeld", 4);
inline constexpr auto mf_BlinkTimer = VarOf<float>(kVars, "mf_BlinkTimer", 5);
inline constexpr auto mi_Durability = VarOf<std::int32_t>(kVars, "mi_Durability", 6);
inline constexpr auto mi_Registered = VarOf<std::int32_t>(kVars, "mi_Registered", 7);
inline constexpr auto mf_FlightTime = VarOf<float>(kVars, "mf_FlightTime", 8);
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 9);
inline constexpr auto mi_MainHeld = VarOf<std::int32_t>(kVars, "mi_MainHeld", 10);
inline constexpr auto mi_Thrown = VarOf<std::int32_t>(kVars, "mi_Thrown", 11);
inline constexpr auto mi_StrongThrow = VarOf<std::int32_t>(kVars, "mi_StrongThrow", 12);
inline constexpr auto mi_GripHeld = VarOf<std::int32_t>(kVars, "mi_GripHeld", 13);
inline constexpr auto mf_DropTime = VarOf<float>(kVars, "mf_DropTime", 14);
inline constexpr auto mv_ThrowDirection = VarOf<MATH_Vector>(kVars, "mv_ThrowDirection", 15);
inline constexpr auto mo_RestTarget = VarOf<std::uint32_t>(kVars, "mo_RestTarget", 16);
inline constexpr auto mi_WeaponType = VarOf<std::int32_t>(kVars, "mi_WeaponType", 17);
inline constexpr auto mi_CanFall = VarOf<std::int32_t>(kVars, "mi_CanFall", 18);
inline constexpr auto mo_WornHolder = VarOf<std::uint32_t>(kVars, "mo_WornHolder", 19);
inline constexpr auto mv_ImpactPoint = VarOf<MATH_Vector>(kVars, "mv_ImpactPoint", 20);
inline constexpr auto mi_SpareSlot = VarOf<std::int32_t>(kVars, "mi_SpareSlot", 21);
inline constexpr auto mf_SpinAngle = VarOf<float>(kVars, "mf_SpinAngle", 22);
inline constexpr auto mi_HurtParam = VarOf<std::int32_t>(kVars, "mi_HurtParam", 23);
inline constexpr auto mi_ThrowDamage = VarOf<std::int32_t>(kVars, "mi_ThrowDamage", 24);
inline constexpr auto mi_GripValue = VarOf<std::int32_t>(kVars, "mi_GripValue", 25);
inline constexpr auto mi_GripApplied = VarOf<std::int32_t>(kVars, "mi_GripApplied", 26);
// The closing numbers rise but are not consecutive: 27 is skipped here, and 33, 38, 40, 48, 51 and
// 56 further down. Do not work out a number from a handle's position in the list.
inline constexpr auto mi_SpareApplied = VarOf<std::int32_t>(kVars, "mi_SpareApplied", 28);
inline constexpr auto mi_FallStarted = VarOf<std::int32_t>(kVars, "mi_FallStarted", 29);
inline constexpr auto mi_HoldMode = VarOf<std::int32_t>(kVars, "mi_HoldMode", 30);
inline constexpr auto mi_Floating = VarOf<std::int32_t>(kVars, "mi_Floating", 31);
inline constexpr auto mo_Anchor = VarOf<std::uint32_t>(kVars, "mo_Anchor", 32);
inline constexpr auto mf_FloatSpin = VarOf<float>(kVars, "mf_FloatSpin", 34);
inline constexpr auto mv_ThrowStart = VarOf<MATH_Vector>(kVars, "mv_ThrowStart", 35);
inline constexpr auto mv_FlightStep = VarOf<MATH_Vector>(kVars, "mv_FlightStep", 36);
inline constexpr auto mi_MainApplied = VarOf<std::int32_t>(kVars, "mi_MainApplied", 37);
inline constexpr auto mf_ThrowSpeed = VarOf<float>(kVars, "mf_ThrowSpeed", 39);
inline constexpr auto mo_GripHolder = VarOf<std::uint32_t>(kVars, "mo_GripHolder", 41);
inline constexpr auto mi_Value216 = VarOf<std::int32_t>(kVars, "mi_Value216", 42);
inline constexpr auto mi_Value220 = VarOf<std::int32_t>(kVars, "mi_Value220", 43);
inline constexpr auto mv_ThrowTarget = VarOf<MATH_Vector>(kVars, "mv_ThrowTarget", 44);
inline constexpr auto mi_MainValue = VarOf<std::int32_t>(kVars, "mi_MainValue", 45);
inline constexpr auto mi_Value240 = VarOf<std::int32_t>(kVars, "mi_Value240", 46);
// Goes with mi_Registered as an applied copy goes with a held flag, but there is no holder for the
// pair, so it is not gathered in a HoldKind below.
inline constexpr auto mi_RegisteredApplied = VarOf<std::int32_t>(kVars, "mi_RegisteredApplied", 47);
// The one RunOf handle in this list: it names a run of values, so an entry is reached with an
// index as well as the handle.
inline constexpr auto mao_GlowObjects = RunOf<std::uint32_t>(kVars, "mao_GlowObjects", 49);
inline constexpr auto mf_BlinkThreshold = VarOf<float>(kVars, "mf_BlinkThreshold", 50);
inline constexpr auto mo_SpareHolder = VarOf<std::uint32_t>(kVars, "mo_SpareHolder", 52);
// A float, while mi_ThrowDamage is an int32: a value carried over by plain conversion loses its
// fraction, 12.9 becoming 12.
inline constexpr auto mf_ThrowDamageBase = VarOf<float>(kVars, "mf_ThrowDamageBase", 53);
inline constexpr auto mi_WeaponClass = VarOf<std::int32_t>(kVars, "mi_WeaponClass", 54);
inline constexpr auto mo_MainHolder = VarOf<std::uint32_t>(kVars, "mo_MainHolder", 55);
inline constexpr auto mi_WornApplied = VarOf<std::int32_t>(kVars, "mi_WornApplied", 57);
// Has the same uint32 type as the object handles, so the compiler does not notice when one is used
// in place of the other.
inline constexpr auto ms_BlockSound = VarOf<std::uint32_t>(kVars, "ms_BlockSound", 58);
inline constexpr auto mv_TipOffset = VarOf<MATH_Vector>(kVars, "mv_TipOffset", 59);
inline constexpr auto mf_BlinkPeriod = VarOf<float>(kVars, "mf_BlinkPeriod", 60);
inline constexpr auto mi_WarningLevel = VarOf<std::int32_t>(kVars, "mi_WarningLevel", 61);
inline constexpr auto mi_Value328 = VarOf<std::int32_t>(kVars, "mi_Value328", 62);
inline constexpr auto mi_DurabilityMax = VarOf<std::int32_t>(kVars, "mi_DurabilityMax", 63);
inline constexpr auto mi_CinematicId = VarOf<std::int32_t>(kVars, "mi_CinematicId", 64);

// A hold kind: its held flag, the copy the holders were last told, and its holder.
struct HoldKind
{
    Var<std::int32_t> held;
    // Kept apart from held so that a change can be noticed: held 1 with applied 0 is a hold the
    // holders have not yet been told of.
    Var<std::int32_t> applied;
    Var<std::uint32_t> holder;
};
// The initialisers go by position: held, applied, holder. The first two have the same type, so
// swapping them would still compile and would reverse the meaning of the pair. The four kinds copy
// handles defined above and must stay below them.
inline constexpr HoldKind kGrip = {mi_GripHeld, mi_GripApplied, mo_GripHolder};
inline constexpr HoldKind kWorn = {mi_WornHeld, mi_WornApplied, mo_WornHolder};
inline constexpr HoldKind kMain = {mi_MainHeld, mi_MainApplied, mo_MainHolder};
inline constexpr HoldKind kSpare = {mi_SpareHeld, mi_SpareApplied, mo_SpareHolder};

// The game state's flag: weapons register with the interactive-object manager while it is up.
inline constexpr auto kIOManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_IOManagerPresent", 28);

// Set while the weapon is parked (not being thrown, floated or dropped).
inline constexpr std::int32_t kParkedFlag = 0x4000;
// The track that the three functions declared next are meant for.
inline constexpr std::int32_t kTrackOfBehaviours = 2;

// The functions the weapon puts on its track 2, resolved once per world generation.
AI_Function* OnGroundFunction();
// As the functions are resolved per world generation, call this when the function is needed
// instead of keeping the pointer, which could outlive its generation.
AI_Function* FloatAndFallFunction();
AI_Function* ThrownFlightFunction();
// The objects the weapon talks to.
ObjRef CombatManagerObject();
// kIOManagerPresent is read from this object's instance and not from the weapon's, since that
// handle comes from Universe::kVars. Its number 28 therefore does not clash with mi_SpareApplied,
// which has 28 in the weapon's own table.
ObjRef GameStateObject();
ObjRef CinematicObject();
// Whether the world streaming loader is idle, so that a weapon may destroy itself.
bool StreamingIdle();
// The weapon's sight flattened to the ground plane and normalised; false for a zero or vertical sight.
bool FlatSight(OBJ_GameObject* weapon, MATH_Vector* out);

} // namespace scripts::Weapon

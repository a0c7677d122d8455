// The in-game interface manager: the compound effect (kind 24, id 20) whose components draw the life
// gauge in three stretches, the power gauge and icons, the held weapon with its durability and a boss's
// life bar; refreshed from the main actor every frame, shown while values change and faded out a while
// after. Procedures take the manager object first.
#pragma once

#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::GameInterfaceManager
{

inline constexpr std::int32_t kEffectKind = 24;
inline constexpr std::int32_t kEffectId = 20;

int bhv_Setup();
int bhv_Update();
int bhv_Messages();

void fn_Refresh(ObjRef manager, std::int32_t full);
void fn_UpdateVisibility(ObjRef manager);
void fni_IsSuppressed(ObjRef manager, std::int32_t* out);
void fni_IsModeThree(ObjRef manager, std::int32_t* out);
void fn_SetExternalValue(ObjRef manager, std::int32_t value);
// The activation counter: every model that pauses the game, opens a menu or changes the map hides the
// interface and shows it again afterwards; it shows only when every deactivation has been matched, half
// a second of AI time after the last activation. The first deactivation fades the interface out, stops
// drawing its effect 111, forgets its warning and hides it on track 2; every one counts.
void fn_Deactivated(ObjRef manager);
// Counts one deactivation off (never below 0, an extra one reported); at 0 track 2 brings it back.
void fn_Activated(ObjRef manager);
// Track 2 while hidden, and during the delay before the interface shows again.
int bhv_Hidden();
int bhv_Reappear();

// The gauges and icons.
void fn_LifeGauge_Update(ObjRef manager, std::int32_t full);
// step = 1.5 |d|, at least 0.1 when not 0, times the update's frame time.
void fn_GetStep(ObjRef manager, float* step, float difference);
// out the value moved towards the target by at most the step.
void fn_StepTowards(ObjRef manager, float* out, float from, float target, float step);
void fn_PowerGauge_Update(ObjRef manager);
void fn_SetIconRect(ObjRef manager, std::int32_t component, std::int32_t iconType, float frame1, float frame2);
void fn_PowerIcons_Update(ObjRef manager, std::int32_t full);
void fn_PowerIcons_Hide(ObjRef manager);
void fn_PowerIcons_Restart(ObjRef manager);
// The restart on the block of any object that keeps its effect id at the interface's byte (the objects' burst,
// objects::fn_RestartFxBurst); the indicator's first byte is the caller's.
void RestartPowerIcons(OBJ_GameObject* me, AI_Instance* self, float firstByte);
// Starts a power-gained animation; called by the player's scripts.
void fn_OnUpgradeEvent(ObjRef manager, std::int32_t code);
void fn_Upgrade_Update(ObjRef manager);
void fn_Weapon_Show(ObjRef manager, ObjRef weapon);
void fn_Weapon_UpdateDurability(ObjRef manager);
void fn_Weapon_Hide(ObjRef manager);
void fn_BossBar_Check(ObjRef manager, std::int32_t* shown);
void fn_BossBar_Update(ObjRef manager, std::int32_t full);
// The bar drawn on the block of any object that keeps the bar's variables at the interface's bytes (the
// objects' health glow, objects::fn_UpdateHealthGlow).
void DrawBossBar(OBJ_GameObject* me, AI_Instance* self, std::int32_t full);
// The text effect (kind 17, id 112) on the manager, made by objects::fn_CreateFxFlash; its id or -1.
void fn_CreateTextEffect(ObjRef manager, std::int32_t* out);

// The position on the gauge, in gauge units, of a life value with the difficulty's lives a (100 times
// the factor) and b (250 times).
float GaugePosition(float life, float a, float b);

} // namespace scripts::GameInterfaceManager

// The robe: when it comes online it makes a skirt and twelve soft-body effects from templates, binds the
// effects to the skirt, hangs the skirt on the robe's bone and keeps the cloth root on that bone every
// frame; a small mode switch takes it online, offline, to its clothing and to its end.
#pragma once

#include "scripts/enemies/brute/crowmaster_robe_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster_Robe
{

inline constexpr std::int32_t kOnline = 1;
inline constexpr std::int32_t kOffline = 2;
inline constexpr std::int32_t kCreated = 4;
inline constexpr std::int32_t kDestroyed = 5;

int bhv_Start();
int bhv_Destroy();
int bhv_FollowRobe();
int bhv_Online();

// Nothing for the mode the robe is in; otherwise the mode's work, then the robe is in that mode.
void fn_State_Set(ObjRef robe, std::int32_t mode);
void fn_Setup_Online(ObjRef robe);
void fn_Setup_Offline(ObjRef robe);
void fn_Create(ObjRef robe);
// Skirt and soft bodies destroyed in order; a destruction that does not go on stops it there.
void fn_Destroy(ObjRef robe);
void fn_SoftBody_Enable(ObjRef robe);
void fn_SoftBody_Disable(ObjRef robe);
// The skirt forgotten when it is the robe's: a skirt removed before its robe.
void fn_Clothing_Release(ObjRef robe, ObjRef skirt);

} // namespace scripts::CrowMaster_Robe

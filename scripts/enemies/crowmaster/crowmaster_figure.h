// The CrowMaster's visible parts: the whole figure, its robe smoke and trail, the skirt with its soft
// bodies, their particle entries, the particles of a hit, and what its spawner is told when it leaves.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// Shows (on not 0) or hides the figure with its smoke, cloth and weapon.
void fn_Visible_Set(ObjRef actor, std::int32_t on);
// The robe smoke moved to the pelvis and shown (on 1), or hidden (any other value); nothing unless the
// pelvis, the smoke and the trail all exist.
void fn_RobeSmoke_Toggle(ObjRef actor, std::int32_t on);
// Particle entry 100 of the object, the soul's pelvis and the cloth, only when on changes or is forced.
void fn_Body_SetParticles(ObjRef actor, ObjRef object, std::int32_t on, std::int32_t force);
// The soft bodies follow the skirt, the skirt hangs on the robe channel.
void fn_Cloth_Attach(ObjRef actor);
// Particle entry 30 (vanish) or 31 of the pelvis and the cloth.
void fn_Cloth_TriggerFX(ObjRef actor, std::int32_t vanish);
// The death look of the pelvis and the cloth (on), or their entry 50 reset.
void fn_Death_VisualStep(ObjRef actor, std::int32_t on);
// One particle of each generator at the last hit position.
void fn_Particles_Emit(ObjRef actor);
// The spawner loses its child, or hears that it was killed when no health is left.
void fn_Spawner_Notify(ObjRef actor);
// The skirt forgotten when it is the CrowMaster's own.
void fn_Clothing_Release(ObjRef crowMaster, ObjRef skirt);

} // namespace scripts::CrowMaster

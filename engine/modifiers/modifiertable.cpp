/*
 * Builds the modifier type table from nothing by clearing it and then calling one registration
 * function after another. Each function lives with its own modifier, and the music zone's shows
 * the pattern: it hands MDF_RegisterType a record of its type id and operations. The sequence has
 * no conditions and returns nothing, so a type takes part only if its call stands here.
 */
#include "engine/modifiers/animatormdf.h"
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/facingmdf.h"
#include "engine/modifiers/floatmdf.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/halomdf.h"
#include "engine/modifiers/heatsourcemdf.h"
#include "engine/modifiers/inertmdf.h"
#include "engine/modifiers/lagaxismdf.h"
#include "engine/modifiers/levelanim.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/noisescalemdf.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/pendulum.h"
#include "engine/modifiers/pendulumset.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/modifiers/springmdf.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/modifiers/voicemsgmdf.h"
#include "engine/modifiers/watermdf.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/modifiers/zonemdf.h"

// Adding a type takes a call here and the header that declares it. There are 34 calls for 32
// headers, so the two lists don't match one to one.
void MDF_RegisterModifierTypes()
{
    // The clearing has to come first, since after any registration it would drop the entries
    // already made.
    MDF_ClearTypeTable();
    MDF_Inert_Register();
    MDF_IK_Register();
    MDF_ForceSource_Register();
    MDF_Sector_Register();
    MDF_VoiceMessages_Register();
    MDF_MusicZone_Register();
    MDF_RenderRecord_Register();
    MDF_LevelAnim_Register();
    MDF_Strand_Register();
    MDF_Rope_Register();
    MDF_Water_Register();
    MDF_Float_Register();
    MDF_Wave_Register();
    MDF_Facing_Register();
    MDF_NoiseScale_Register();
    MDF_Swing_Register();
    MDF_Animator_Register();
    MDF_Pendulum_Register();
    MDF_PendulumSet_Register();
    MDF_Spring_Register();
    MDF_LagAxis_Register();
    MDF_Chain_Register();
    MDF_Emitter_Register();
    MDF_Burst_Register();
    MDF_EffectSeq_Register();
    MDF_Zone_Register();
    MDF_Gate_Register();
    MDF_Proximity_Register();
    MDF_Ribbon_Register();
    MDF_Effect_Register();
    MDF_Trail_Register();
    MDF_SpriteField_Register();
    MDF_Halo_Register();
    MDF_HeatSource_Register();
}

#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/inertmdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/modifiers/zonemdf.h"

void MDF_RegisterModifierTypes()
{
    MDF_ClearTypeTable();
    MDF_Inert_Register();
    MDF_IK_Register();
    MDF_ForceSource_Register();
    MDF_Sector_Register();
    MDF_MusicZone_Register();
    MDF_Emitter_Register();
    MDF_Burst_Register();
    MDF_EffectSeq_Register();
    MDF_Zone_Register();
    MDF_Gate_Register();
    MDF_Proximity_Register();
    MDF_Ribbon_Register();
}

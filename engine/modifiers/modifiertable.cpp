#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/inertmdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/twoboneik.h"

void MDF_RegisterModifierTypes()
{
    MDF_ClearTypeTable();
    MDF_Inert_Register();
    MDF_IK_Register();
    MDF_ForceSource_Register();
    MDF_Sector_Register();
    MDF_MusicZone_Register();
    MDF_Strand_Register();
    MDF_Rope_Register();
}

/*
 * Gathers the row tables of seven collision native groups into one array, pairing each table with
 * its length so that a reader can walk them in turn.
 */
#include "engine/ai/natives/aicolnatives.h"

#include "engine/ai/natives/aicoledges.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"

// Each entry binds a reference to the row count instead of copying it, so the value is read only
// when the table is used.
const AI_ColFamily AI_ColFamilies[7] = {
    {AI_ColZoneRows, AI_ColZoneRowCount},     {AI_ColReportRows, AI_ColReportRowCount},
    {AI_ColRayRows, AI_ColRayRowCount},       {AI_ColZoneTestRows, AI_ColZoneTestRowCount},
    {AI_ColEdgeRows, AI_ColEdgeRowCount},     {AI_ColNearRows, AI_ColNearRowCount},
    {AI_ColVolumeRows, AI_ColVolumeRowCount},
};

/*
 * Fills one flat array, AI_Registry, with the scripts, control nodes, types, operators and natives
 * that the AI runs, and answers lookups in it. Extra native tables are handed to AI_InstallNatives
 * first; AI_RegisterNatives then builds the node tables and the id map in one pass, after which a
 * new table is refused until AI_UnregisterNatives. Scripts are installed and cleared separately
 * and are found by key, not through the id map. A duplicate or out-of-range entry is reported
 * through PLAT_Fatal, not skipped.
 */
#include "engine/ai/airegistry.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aioperators.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aibits.h"
#include "engine/ai/natives/aicamera.h"
#include "engine/ai/natives/aicinema.h"
#include "engine/ai/natives/aicolnatives.h"
#include "engine/ai/natives/aicolour.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aieventtrack.h"
#include "engine/ai/natives/aifields.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiik.h"
#include "engine/ai/natives/aiinert.h"
#include "engine/ai/natives/aiinput.h"
#include "engine/ai/natives/ailight.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/ailistobj.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aimdfrows.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfsettings.h"
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aistubs.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aitextobject.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiview.h"
#include "engine/ai/natives/aivoice.h"
#include "engine/ai/natives/aiwaypoints.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "engine/ai/natives/aiworldlist.h"
#include "engine/gfx/effectnatives.h"
#include "engine/gfx/interfacenatives.h"
#include "platform/fatal.h"

#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"

#include <cstring>

AI_RegistryEntry AI_Registry[AI_kRegistrySize];
// The bases below must agree with the table sizes, as each table starts where the one before ends:
// 1038 + 22 control nodes = 1060, + 27 types = 1087, + 75 operators = 1162. Function natives then
// have the 1319 places up to 2481. A table that grows must push every later base along, or its
// last rows overwrite the next table.
AI_RegistryEntry* const AI_ControlNodes = AI_Registry + 1038;
AI_TypeInfo* const AI_Types = AI_Registry + 1060;
AI_RegistryEntry* const AI_Operators = AI_Registry + 1087;
AI_RegistryEntry* const AI_NativeTable = AI_Registry + 1162;
AI_RegistryEntry* const AI_FieldNatives = AI_Registry + 2481;
// Runs parallel to AI_NativeTable: the same position gives a function native's handler there and
// its vector getter here. Field natives have no such entry.
AI_VectorGetter AI_NativeVectors[AI_kFunctionNativeCount];
// Maps an id to its position inside its own table, not inside AI_Registry. Type 40 maps to 6,
// which is AI_Types[6] or AI_Registry[1066]. The position alone does not tell which table is
// meant; the caller must know that from the node kind.
std::uint16_t AI_IdMap[AI_kIdMapSize];
// Starts as compiled mode, in which the reference patch table records no nodes or out-pointers; it
// must be 0 before linking for them to be kept.
std::uint32_t AI_CompiledMode = 1;

namespace
{
// A type's id, its value size in bytes and the function that copies one value. The copy function
// must move exactly that many bytes.
struct TypeRow
{
    std::uint16_t id;
    std::uint16_t size;
    AI_CopyFn copy;
};

// Type 132 is a 4-byte type and copies 4 bytes: a 12-byte copy would read and write past its value.
constexpr TypeRow kTypes[AI_kTypeCount] = {
    {32, 4, AI_Copy4},    {33, 4, AI_Copy4},    {34, 4, AI_Copy4},         {37, 12, AI_Copy12},
    {38, 4, AI_Copy4},    {39, 4, AI_Copy4},    {40, 4, AI_CopyObjectRef}, {41, 52, AI_CopyMessage},
    {42, 4, AI_Copy4},    {43, 4, AI_Copy4},    {44, 8, AI_Copy8},         {45, 4, AI_Copy4},
    {46, 4, AI_Copy4},    {47, 4, AI_Copy4},    {48, 4, AI_Copy4},         {49, 4, AI_Copy4},
    {51, 8, AI_Copy8},    {124, 12, AI_Copy12}, {125, 12, AI_Copy12},      {126, 12, AI_Copy12},
    {127, 12, AI_Copy12}, {128, 12, AI_Copy12}, {129, 12, AI_Copy12},      {130, 12, AI_Copy12},
    {131, 12, AI_Copy12}, {132, 4, AI_Copy4},   {133, 12, AI_Copy12},
};

// Compares the sizes here with AI_kTypeSizes, which is indexed in the same order. Run by the
// static_assert below, so a row added, resized or reordered in one table alone stops the build if
// the sizes then differ.
constexpr bool SizesAgree()
{
    for (int i = 0; i < AI_kTypeCount; ++i)
    {
        if (kTypes[i].size != AI_kTypeSizes[i])
        {
            return false;
        }
    }
    return true;
}
static_assert(SizesAgree());

// Paired by index with AI_kControlIds, so the two lists must keep the same order; a swap in one
// alone would give a node kind another kind's handler.
constexpr AI_Handler kControlHandlers[AI_kControlCount] = {
    AI_Node_Constant,     AI_Node_Operator,    AI_Node_Native,      AI_Node_Field,
    AI_Node_LocalVar,     AI_Node_LocalArray1, AI_Node_LocalArray2, AI_Node_LocalArray3,
    AI_Node_InstVar,      AI_Node_InstArray1,  AI_Node_InstArray2,  AI_Node_InstArray3,
    AI_Node_TextConstant, AI_Node_TakeList,    AI_Node_EventValue,  AI_Node_CallDynFunction,
    AI_Node_Stay,         AI_Node_Skip,        AI_Node_Skip,        AI_Node_Stay,
    AI_Node_Stay,         AI_Node_Skip,
};

struct Family
{
    AI_NativeKind kind;
    const AI_NativeRow* rows;
    std::size_t count;
};

constexpr int kMaxFamilies = 64;
Family g_families[kMaxFamilies];
int g_familyCount = 0;
bool g_mapBuilt = false;
int g_scriptCount = 0;
int g_functionNatives = 0;
int g_fieldNatives = 0;

// Claims an id in the one map that control nodes, types, operators and natives share, so an id may
// be used once across all of them. The map must have been filled with AI_kNoPosition first: in its
// initial zeros each id would look taken.
void MapId(std::uint32_t id, int position)
{
    if (id >= AI_kIdMapSize || AI_IdMap[id] != AI_kNoPosition)
    {
        PLAT_Fatal("AI registry: native id %u registered twice or out of range", id);
    }
    AI_IdMap[id] = static_cast<std::uint16_t>(position);
}

// Appends a family's rows to the function or the field table, checking each id against that
// table's range. The counter is taken by reference and carries on between calls: after a family of
// 10 rows, the next of the same kind starts at position 10.
void EnterFamily(const Family& family)
{
    const bool field = family.kind == AI_NativeKind::Field;
    const std::uint32_t first = field ? AI_kFieldNativeFirst : AI_kFunctionNativeFirst;
    const std::uint32_t last = field ? AI_kFieldNativeLast : AI_kFunctionNativeLast;
    AI_RegistryEntry* table = field ? AI_FieldNatives : AI_NativeTable;
    int& used = field ? g_fieldNatives : g_functionNatives;
    const int capacity = field ? AI_kFieldNativeCount : AI_kFunctionNativeCount;
    for (std::size_t i = 0; i < family.count; ++i)
    {
        const AI_NativeRow& row = family.rows[i];
        if (row.id < first || row.id > last || !row.handler)
        {
            PLAT_Fatal("AI registry: native id %u outside its table's range", row.id);
        }
        if (used >= capacity)
        {
            PLAT_Fatal("AI registry: native table full at id %u", row.id);
        }
        MapId(row.id, used);
        table[used].key = row.id;
        table[used].fn.handler = row.handler;
        if (!field)
        {
            AI_NativeVectors[used] = row.vector;
        }
        ++used;
    }
}
} // namespace

// Gives the position in AI_Types, the same one the id map holds, or -1 for an unknown type: 40
// gives 6, 35 gives -1. It reads the constant rows, so it works before AI_RegisterNatives.
int AI_TypeIndexOf(std::uint32_t typeId)
{
    for (int i = 0; i < AI_kTypeCount; ++i)
    {
        if (kTypes[i].id == typeId)
        {
            return i;
        }
    }
    return -1;
}

// The position in AI_ControlNodes, or -1 for an id that is no node kind. Like AI_TypeIndexOf it
// needs no registration first.
int AI_ControlPositionOf(std::uint32_t kindId)
{
    for (int i = 0; i < AI_kControlCount; ++i)
    {
        if (AI_kControlIds[i] == kindId)
        {
            return i;
        }
    }
    return -1;
}

// Tells in which table the id carried by a node of this kind is to be looked up. The kinds that
// hold or reach a typed value share the type table; a kind not listed gives None, for which
// AI_IsRegisteredIn is false whatever the id.
AI_FieldTable AI_FieldTableOfKind(std::uint32_t kindId)
{
    switch (kindId)
    {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
    case 26:
        return AI_FieldTable::Types;
    case 2:
        return AI_FieldTable::Operators;
    case 3:
        return AI_FieldTable::FunctionNatives;
    case 4:
        return AI_FieldTable::FieldNatives;
    default:
        return AI_FieldTable::None;
    }
}

// Needs AI_RegisterNatives to have run, since the map's initial zeros read as position 0 and not
// as absent. Being in the map is not enough, as the tables share it: 40 is mapped as a type, so it
// passes for Types but fails for Operators, being below 2048.
bool AI_IsRegisteredIn(AI_FieldTable table, std::uint32_t id)
{
    if (id >= AI_kIdMapSize || AI_IdMap[id] == AI_kNoPosition)
    {
        return false;
    }
    switch (table)
    {
    case AI_FieldTable::Types:
        // A range test would not do here, because the type ids have gaps and share the low numbers
        // with other mapped ids.
        return AI_TypeIndexOf(id) >= 0;
    case AI_FieldTable::Operators:
        return id >= 2048 && id <= 2600;
    case AI_FieldTable::FunctionNatives:
        return id >= AI_kFunctionNativeFirst;
    case AI_FieldTable::FieldNatives:
        return id >= AI_kFieldNativeFirst && id <= AI_kFieldNativeLast;
    case AI_FieldTable::None:
        break;
    }
    return false;
}

// Adds to what is already installed, so several tables can be handed in one after another.
// Positions may not overlap; to replace a set, call AI_ClearScripts first.
void AI_InstallScripts(const AI_ScriptRow* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const AI_ScriptRow& row = rows[i];
        if (!AI_IsScriptPosition(row.position))
        {
            PLAT_Fatal("AI registry: script position %u outside 0-1036 and the extra positions", row.position);
        }
        // Key 0 marks an empty entry and 0xFFFFFFFF is the sentinel's key, so neither can name a
        // script.
        if (row.key == 0 || row.key == 0xFFFFFFFFu || !row.function)
        {
            PLAT_Fatal("AI registry: script position %u has no key or no function", row.position);
        }
        if (AI_Registry[row.position].fn.script)
        {
            PLAT_Fatal("AI registry: script position %u filled twice", row.position);
        }
        AI_Registry[row.position] = {row.key, {.script = row.function}};
        ++g_scriptCount;
    }
}

void AI_ClearScripts()
{
    // Slots number the ordinary and the extra script positions in one run, and
    // AI_ScriptSlotPosition turns a slot into its place in AI_Registry. The node tables are left
    // alone.
    for (int slot = 0; slot < AI_kScriptSlots; ++slot)
    {
        AI_Registry[AI_ScriptSlotPosition(slot)] = {0, {.script = nullptr}};
    }
    g_scriptCount = 0;
}

// One more than the number of installed scripts, so it is 1, not 0, when there are none.
int AI_GetRegistryCount()
{
    return g_scriptCount + 1;
}

// A linear search over the slots that returns null for an unknown key. Installing checks positions
// but not keys, so two entries may share a key and the first one met here wins.
AI_ScriptFn AI_FindScript(std::uint32_t key)
{
    if (g_scriptCount == 0)
    {
        return nullptr;
    }
    // The extra positions first: a function of this system's own tables (a test's) stands in for a game
    // function of the same key.
    for (int i = 0; i < AI_kScriptSlots; ++i)
    {
        // Starts at the first extra slot and wraps round to the ordinary ones. With 5 ordinary
        // slots and 2 extra, the order would be 5, 6, 0, 1, 2, 3, 4.
        const int slot = (i + AI_kScriptPositions) % AI_kScriptSlots;
        const AI_RegistryEntry& entry = AI_Registry[AI_ScriptSlotPosition(slot)];
        if (entry.fn.script && entry.key == key)
        {
            return entry.fn.script;
        }
    }
    return nullptr;
}

// Only queues the table; its rows are checked and entered by AI_RegisterNatives. The pointer is
// kept and the rows are not copied, so they must stay alive and unchanged until then.
void AI_InstallNatives(AI_NativeKind kind, const AI_NativeRow* rows, std::size_t count)
{
    for (int i = 0; i < g_familyCount; ++i)
    {
        // The same table handed in again (a shell installing its hooks twice) is entered once.
        if (g_families[i].rows == rows)
        {
            return;
        }
    }
    // Tested after the search for a repeat, so handing in a known table again does no harm even
    // once the map is built, while a new one would never be entered.
    if (g_mapBuilt)
    {
        PLAT_Fatal("AI registry: a native table was installed after the id map was built");
    }
    if (g_familyCount >= kMaxFamilies)
    {
        PLAT_Fatal("AI registry: too many native tables");
    }
    g_families[g_familyCount++] = {kind, rows, count};
}

// Builds the map and the node tables from scratch, so it can be run again; the queued tables are
// kept and entered anew. Script entries are not touched.
void AI_RegisterNatives()
{
    // Sets both bytes of each 16-bit entry, giving 0xFFFF, the value MapId takes as free. This
    // must come before the first MapId call.
    std::memset(AI_IdMap, 0xFF, sizeof AI_IdMap);
    AI_Registry[AI_kSentinelPosition] = {0xFFFFFFFFu, {.script = SND_fn_bIsScriptModeUsed}};
    for (int i = 0; i < AI_kControlCount; ++i)
    {
        AI_ControlNodes[i] = {AI_kControlIds[i], {.handler = kControlHandlers[i]}};
        MapId(AI_kControlIds[i], i);
    }
    for (int i = 0; i < AI_kTypeCount; ++i)
    {
        // The key packs the size into the high 16 bits and the id into the low 16. Type 37 with 12
        // bytes becomes 0x000C0025, so a reader must mask the key before comparing it with an id.
        AI_Types[i] = {std::uint32_t{kTypes[i].size} << 16 | kTypes[i].id, {.copy = kTypes[i].copy}};
        MapId(kTypes[i].id, i);
    }
    for (int i = 0; i < AI_kOperatorCount; ++i)
    {
        AI_Operators[i] = {AI_OperatorRows[i].id, {.handler = AI_OperatorRows[i].handler}};
        MapId(AI_OperatorRows[i].id, i);
    }
    // Emptied first because the families may not fill the table, and a repeated run with fewer
    // rows would leave old handlers behind the new ones.
    for (int i = 0; i < AI_kFunctionNativeCount; ++i)
    {
        AI_NativeTable[i] = {0, {.handler = nullptr}};
        AI_NativeVectors[i] = nullptr;
    }
    for (int i = 0; i < AI_kFieldNativeCount; ++i)
    {
        AI_FieldNatives[i] = {0, {.handler = nullptr}};
    }
    // Reset together with the tables; otherwise a second run would append after the first run's
    // rows and reach the capacity check.
    g_functionNatives = 0;
    g_fieldNatives = 0;
    // The order of these calls sets the natives' positions, but their ids stay the same, and the
    // map is rebuilt to match.
    EnterFamily({AI_NativeKind::Function, AI_StubRows, AI_StubRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MathRows, AI_MathRowCount});
    EnterFamily({AI_NativeKind::Function, AI_BitsRows, AI_BitsRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ListRows, AI_ListRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ListObjRows, AI_ListObjRowCount});
    EnterFamily({AI_NativeKind::Function, AI_TimeRows, AI_TimeRowCount});
    EnterFamily({AI_NativeKind::Function, AI_FlowRows, AI_FlowRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MessageRows, AI_MessageRowCount});
    EnterFamily({AI_NativeKind::Function, AI_RecordRows, AI_RecordRowCount});
    EnterFamily({AI_NativeKind::Function, AI_IkRows, AI_IkRowCount});
    EnterFamily({AI_NativeKind::Field, AI_FieldRows, AI_FieldRowCount});
    EnterFamily({AI_NativeKind::Function, AI_WorldDebugRows, AI_WorldDebugRowCount});
    EnterFamily({AI_NativeKind::Function, AI_WorldListRows, AI_WorldListRowCount});
    EnterFamily({AI_NativeKind::Function, AI_WorldRows, AI_WorldRowCount});
    EnterFamily({AI_NativeKind::Function, AI_InputRows, AI_InputRowCount});
    EnterFamily({AI_NativeKind::Function, AI_SoundRows, AI_SoundRowCount});
    EnterFamily({AI_NativeKind::Function, AI_CinemaRows, AI_CinemaRowCount});
    EnterFamily({AI_NativeKind::Function, AI_GuiRows, AI_GuiRowCount});
    EnterFamily({AI_NativeKind::Function, AI_VectorRows, AI_VectorRowCount});
    EnterFamily({AI_NativeKind::Function, AI_DynRows, AI_DynRowCount});
    EnterFamily({AI_NativeKind::Function, AI_SaveRows, AI_SaveRowCount});
    EnterFamily({AI_NativeKind::Function, AI_TextRows, AI_TextRowCount});
    EnterFamily({AI_NativeKind::Function, AI_TextObjectRows, AI_TextObjectRowCount});
    EnterFamily({AI_NativeKind::Function, AI_EffectRows, AI_EffectRowCount});
    EnterFamily({AI_NativeKind::Function, AI_InterfaceEffectRows, AI_InterfaceEffectRowCount});
    EnterFamily({AI_NativeKind::Function, AI_VcrRows, AI_VcrRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ObjPlaceRows, AI_ObjPlaceRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ObjLifeRows, AI_ObjLifeRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ObjFlagRows, AI_ObjFlagRowCount});
    EnterFamily({AI_NativeKind::Function, AI_InertRows, AI_InertRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ObjHierarchyRows, AI_ObjHierarchyRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfSwitchRows, AI_MdfSwitchRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfRowsRows, AI_MdfRowsRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfSettingsRows, AI_MdfSettingsRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfSeqRows, AI_MdfSeqRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfEffectRows, AI_MdfEffectRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfSpriteRows, AI_MdfSpriteRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfTrailRows, AI_MdfTrailRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfStrandRows, AI_MdfStrandRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MdfRopeRows, AI_MdfRopeRowCount});
    for (const AI_ColFamily& family : AI_ColFamilies)
    {
        EnterFamily({AI_NativeKind::Function, family.rows, family.count});
    }
    EnterFamily({AI_NativeKind::Function, AI_GridRows, AI_GridRowCount});
    EnterFamily({AI_NativeKind::Function, AI_WaypointRows, AI_WaypointRowCount});
    EnterFamily({AI_NativeKind::Function, AI_VoiceRows, AI_VoiceRowCount});
    EnterFamily({AI_NativeKind::Function, AI_CameraRows, AI_CameraRowCount});
    EnterFamily({AI_NativeKind::Function, AI_EventTrackRows, AI_EventTrackRowCount});
    EnterFamily({AI_NativeKind::Function, AI_LightRows, AI_LightRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ColourRows, AI_ColourRowCount});
    EnterFamily({AI_NativeKind::Function, AI_MaterialRows, AI_MaterialRowCount});
    EnterFamily({AI_NativeKind::Function, AI_DisplayLinkRows, AI_DisplayLinkRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ActionRows, AI_ActionRowCount});
    EnterFamily({AI_NativeKind::Function, AI_AnimationRows, AI_AnimationRowCount});
    EnterFamily({AI_NativeKind::Function, AI_PartGenRows, AI_PartGenRowCount});
    EnterFamily({AI_NativeKind::Function, AI_ViewRows, AI_ViewRowCount});
    // Queued tables go in last, so the built-in natives keep their positions whatever is
    // installed. An installed row cannot replace a built-in one: a repeated id is fatal in MapId.
    for (int i = 0; i < g_familyCount; ++i)
    {
        EnterFamily(g_families[i]);
    }
    g_mapBuilt = true;
}

// Forgets the queued tables and lets new ones be installed. The map and the filled tables keep
// their contents until the next AI_RegisterNatives, before which any extra tables must be handed
// in again.
void AI_UnregisterNatives()
{
    g_familyCount = 0;
    g_mapBuilt = false;
}

bool AI_NativesRegistered()
{
    return g_mapBuilt;
}

// The game object: a fixed record whose identity flags say which optional parts exist, each part a
// separately allocated sub-record; creation, duplication and removal, the deferred deletion of visuals,
// groups and the two whole-object passes run after a world has loaded.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct WOR_World;
struct OBJ_Visual;
struct ANI_AnimData;
struct DYN_DynamicsData;
struct AI_Instance;
struct AI_MessageQueue;
struct OBJ_CustomData;
struct OBJ_SoundData;
struct LST_TableRef;
struct LST_LinkTable;
struct DISP_GraphicObject;
struct MDF_Modifier;
struct EVE_TrackSet;
struct OBJ_PartRecord;
struct OBJ_CollisionRecord;
class ForceReceiver;

// Identity flags: which parts an object has.
inline constexpr std::uint32_t OBJ_ID_CHANNEL = 0x1;
inline constexpr std::uint32_t OBJ_ID_ANIMATED = 0x2;
inline constexpr std::uint32_t OBJ_ID_DYNAMIC = 0x4;
// The matrix block and the hierarchy record belong to another object.
inline constexpr std::uint32_t OBJ_ID_BORROWED_MATRICES = 0x8;
inline constexpr std::uint32_t OBJ_ID_GRAPHIC_OBJECT = 0x10;
inline constexpr std::uint32_t OBJ_ID_AI = 0x20;
inline constexpr std::uint32_t OBJ_ID_CUSTOM_DATA = 0x40;
inline constexpr std::uint32_t OBJ_ID_COLLISION_MAP = 0x100;
inline constexpr std::uint32_t OBJ_ID_ZONE_SET_A = 0x200;
inline constexpr std::uint32_t OBJ_ID_ZONE_SET_B = 0x400;
inline constexpr std::uint32_t OBJ_ID_ZONE_SETS = 0x600;
inline constexpr std::uint32_t OBJ_ID_LAYERED_CONTROLLER = 0x800;
inline constexpr std::uint32_t OBJ_ID_BASE_DATA = 0x1000;
inline constexpr std::uint32_t OBJ_ID_EXTENDED_DATA = 0x2000;
inline constexpr std::uint32_t OBJ_ID_VISUAL = 0x4000;
inline constexpr std::uint32_t OBJ_ID_MESSAGE_QUEUE = 0x8000;
inline constexpr std::uint32_t OBJ_ID_INITIAL_MATRIX = 0x10000;
inline constexpr std::uint32_t OBJ_ID_GENERATED = 0x20000;
inline constexpr std::uint32_t OBJ_ID_LINK_TABLE = 0x40000;
inline constexpr std::uint32_t OBJ_ID_LARGE_VOLUME = 0x80000;
inline constexpr std::uint32_t OBJ_ID_BONE_ARRAY = 0x200000;
inline constexpr std::uint32_t OBJ_ID_ATTACHED = 0x400000;
inline constexpr std::uint32_t OBJ_ID_GROUP = 0x800000;
inline constexpr std::uint32_t OBJ_ID_BONE_LINKS = 0x1000000;
inline constexpr std::uint32_t OBJ_ID_EVENT_TRACKS = 0x2000000;
inline constexpr std::uint32_t OBJ_ID_REFERENCE_MATRIX = 0x4000000;
inline constexpr std::uint32_t OBJ_ID_OBSOLETE = 0x8000000;
inline constexpr std::uint32_t OBJ_ID_EIGHT_LAYERS = 0x10000000;
inline constexpr std::uint32_t OBJ_ID_PART_RECORD = 0x20000000;
inline constexpr std::uint32_t OBJ_ID_PROCESSED_INACTIVE = 0x40000000;
// The parts that live in the base data and in the extended data.
inline constexpr std::uint32_t OBJ_ID_NEEDS_BASE_DATA = 0x1604006;
inline constexpr std::uint32_t OBJ_ID_NEEDS_EXTENDED_DATA = 0x2A048770;

// Second flags: run-time state.
inline constexpr std::uint32_t OBJ_SF_ACTIVE = 0x1;
inline constexpr std::uint32_t OBJ_SF_FILED = 0x2;
inline constexpr std::uint32_t OBJ_SF_NOT_SHOWN = 0x4;
inline constexpr std::uint32_t OBJ_SF_PAIR_LIST = 0x20;
inline constexpr std::uint32_t OBJ_SF_HAS_CHILDREN = 0x40;
inline constexpr std::uint32_t OBJ_SF_COLLISION_MAP = 0x80;
inline constexpr std::uint32_t OBJ_SF_IN_ROOM = 0x10000;
inline constexpr std::uint32_t OBJ_SF_PRESENT = 0x40000;
inline constexpr std::uint32_t OBJ_SF_WANTS_PAIR_LIST = 0x100000;
inline constexpr std::uint32_t OBJ_SF_HIDDEN = 0x200000;
inline constexpr std::uint32_t OBJ_SF_REMOVED = 0x400000;
inline constexpr std::uint32_t OBJ_SF_ACTIVATION_BLOCKED = 0x4000000;
// The object's block asked for it hidden or removed: a reset puts those bits back.
inline constexpr std::uint32_t OBJ_SF_HIDDEN_AT_LOAD = 0x20000000;
inline constexpr std::uint32_t OBJ_SF_REMOVED_AT_LOAD = 0x40000000;

// The hidden and removed bits that the "at load" bits of `secondFlags` ask for.
inline constexpr std::uint32_t OBJ_VisibilityAtLoad(std::uint32_t secondFlags)
{
    return ((secondFlags & OBJ_SF_HIDDEN_AT_LOAD) ? OBJ_SF_HIDDEN : 0u) |
           ((secondFlags & OBJ_SF_REMOVED_AT_LOAD) ? OBJ_SF_REMOVED : 0u);
}

// Pass bits: merged into the super world, whose tables then hold the object.
inline constexpr std::uint8_t OBJ_STATE_MERGED = 0x10;

inline constexpr std::uint16_t OBJ_NO_BROAD_PHASE_INDEX = 0xFFFF;

struct OBJ_GameObject
{
    std::uint32_t identityFlags;
    std::uint32_t secondFlags;
    // Upper four bits from the object block; run-time bits 0x1 one-shot AI initialisation, 0x2 prepared,
    // 0x4 set up, 0x8 left out of the fade measurement, 0x40 outside every room, 0x80 seen by the walk.
    std::uint8_t thirdFlags;
    std::uint8_t byte16; // 16 when the block gives 0
    std::uint16_t broadPhaseIndex;
    // The engine's own marks, out of the scripts' reach: the merge marker 0x10 and the parity of the
    // world's three pass counters (0x20 AI, 0x40 dynamics, 0x80 hierarchy).
    std::uint8_t passBits;
    // Current matrix, then the initial matrix (0x10000), then the reference matrix (0x4000000).
    MATH_Matrix* matrices;
    struct OBJ_BoundingVolume* volume;
    struct OBJ_BaseData* base;
    struct OBJ_ExtendedData* extended;
    std::uint8_t fadeLevel;
    std::uint8_t byteA;
    std::uint8_t byteB;
    // The scripts' byte ("second misc flags"): 0x0F loaded state bits, the rest free for scripts.
    std::uint8_t stateBits;
    std::int16_t worldCount;
    std::uint16_t passiveFlags;
    WOR_World* world;
};
static_assert(sizeof(OBJ_GameObject) == 64);

struct OBJ_HierarchyData
{
    OBJ_GameObject* initialFather;
    OBJ_GameObject* father;
    std::uint32_t reserved[2];
    MATH_Matrix local;
};

// An entry of a bone array that links to another object's bone instead of holding a matrix.
struct OBJ_BoneLink
{
    MATH_Matrix* matrix;
    OBJ_GameObject* owner;
    std::uint32_t boneIndex;
};

struct OBJ_BoneArray
{
    std::uint32_t count;
    void* entries; // MATH_Matrix, or OBJ_BoneLink with 0x1000000
};

struct OBJ_BaseData
{
    // The one slot holds a visual (0x4000) or an animation record (0x2), never both.
    union
    {
        OBJ_Visual* visual;
        ANI_AnimData* animation;
    };
    DYN_DynamicsData* dynamics;
    OBJ_HierarchyData* hierarchy;
    OBJ_BoneArray* bones;
    void* materialOverride;
};

// Twelve floats, or eighteen with 0x80000. A box while the sixth float's bits are below 0xFFFFFFFE (corners
// relative to the translation); otherwise a sphere: centre in object space and the fourth float its radius.
struct OBJ_BoundingVolume
{
    MATH_Vector min;
    MATH_Vector max;
    MATH_Vector loadedMin;
    MATH_Vector loadedMax;
    MATH_Vector large[2];
};
inline constexpr std::size_t OBJ_SMALL_VOLUME_SIZE = 4 * sizeof(MATH_Vector);
inline constexpr std::size_t OBJ_LARGE_VOLUME_SIZE = sizeof(OBJ_BoundingVolume);

struct OBJ_ExtendedData
{
    OBJ_CollisionRecord* collision;
    AI_Instance* ai;
    OBJ_CustomData* customData;
    LST_TableRef* group;
    DISP_GraphicObject* graphicObject;
    AI_MessageQueue* messageQueue;
    LST_LinkTable* linkTable;
    MDF_Modifier* modifiers;
    EVE_TrackSet* eventTracks;
    OBJ_PartRecord* partRecord;
    std::uint16_t extendedBits;
    std::uint16_t extendedBitsLoaded;
    std::uint8_t aiState; // 127 by default; orders the world's AI table
    std::uint8_t byte;
    // Any bit of 0xFFE3 makes removal drop the object's rewind entry.
    std::uint16_t extendedFlags;
    std::uint32_t word;
    std::uint32_t wordZero;
    std::uint16_t words[2]; // 0xFFFF after load and in duplicates
    float timeFactor;
    ForceReceiver* forceReceiver;
    std::uint32_t globalRegistration;
    // The sound callbacks' record of the object (roll-off distances and the sound flags word), owned.
    OBJ_SoundData* soundData;
    // The object's type-6 render record, which the renderer reads while drawing it.
    MDF_Modifier* renderRecord;
};

// Creation, duplication and removal.
OBJ_GameObject* OBJ_GameObject_Create(std::uint32_t identityFlags);
OBJ_GameObject* OBJ_GameObject_Duplicate(WOR_World* world, OBJ_GameObject* source, int registerInWorld, int copyExtra,
                                         const MATH_Vector* position);
void OBJ_GameObject_Remove(OBJ_GameObject* object, int yield);

// The extended data without touching the flags; the ensure form only when 0x2000 is clear, then sets it.
OBJ_ExtendedData* OBJ_CreateExtendedData(OBJ_GameObject* object);
void OBJ_EnsureExtendedData(OBJ_GameObject* object);
// A bone array of count zeroed entries: links with links set, else matrices.
void OBJ_AllocBoneArray(OBJ_GameObject* object, std::uint32_t count, bool links);

// The current, initial and reference matrices; null when the object has none of that kind.
MATH_Matrix* OBJ_GetInitialMatrix(OBJ_GameObject* object);
MATH_Matrix* OBJ_GetReferenceMatrix(OBJ_GameObject* object);
// One, two or three by the identity flags.
int OBJ_MatrixCount(std::uint32_t identityFlags);

// Deferred deletion of visuals: their last frames may still be on display.
void OBJ_SetDeferredVisualDeletion(bool on);
void OBJ_QueueVisualDeletion(OBJ_GameObject* object);
void OBJ_FlushDeferredVisuals(int force);
void OBJ_FreeVisual(OBJ_Visual* visual);
// The ring's indices and its count of waiting visuals, for the frame and for tests.
int OBJ_DeferredVisualCount();
int OBJ_DeferredReadIndex();
int OBJ_DeferredWriteIndex();

// The two whole-object passes run by the world loader.
void OBJ_Reinit(OBJ_GameObject* object);
void OBJ_InitAfterLoad(OBJ_GameObject* object);
// The object that OBJ_Reinit works on; null outside it.
OBJ_GameObject* OBJ_ReinitObject();

DISP_GraphicObject* OBJ_GetGraphicObject(const OBJ_GameObject* object);
// The visual of an object that has one (identity flag 0x4000 and a base part), else null.
inline OBJ_Visual* OBJ_VisualOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}
bool OBJ_HasFather(const OBJ_GameObject* object);

// The longest father chain the engine follows; a longer chain comes from a cycle in the data.
inline constexpr int OBJ_MAX_CHAIN = 256;

// The three sight-smoothing rates that the object orientation reads.
void OBJ_SetSightSmoothingRates(float first, float second, float third);
const float* OBJ_SightSmoothingRates();

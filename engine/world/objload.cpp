/*
 * Builds a game object from its block in the archive. The same reader goes over the bytes twice,
 * first without an object to check the layout and then with a newly created one to fill it, so
 * reads must happen in both passes and only stores depend on the object. The layout follows the
 * version and the identity flags in the header. Other objects and resources are requested by key
 * and arrive later in the slots given. A build that fails after the check withdraws its requests
 * and removes the object.
 */
#include "engine/world/objload.h"

#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/base/matrix.h"
#include "engine/collision/collision.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/eventtracks.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
// Changes only when a load succeeds; a refused block leaves the previous object here.
OBJ_GameObject* g_lastLoaded = nullptr;

// Stands for an absent key in the blocks, and is also compared with the position that
// BIG_GetFilePos gives.
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
// Bits of the block's mask that are copied straight into the second flags; SetSecondFlags adds or
// works out the others.
constexpr std::uint32_t kSecondFlagsFromMask = 0x7B900080;
constexpr std::uint32_t kMatrixSize = 68;
constexpr std::uint32_t kBoneNameSize = 64;
// Largest count that fits the 16-bit count fields of the element sets.
constexpr std::uint32_t kMaxSixteenBits = 0xFFFF;
constexpr std::uint8_t kRequestFlags = LOA_kReportMissingKey;
// The loader ignores 0x10; the blocks ask for it.
constexpr std::uint8_t kRequestFlags11 = 0x11;

// Refuses the rest of the block when the bytes are not there: the overrun flag then fails it.
bool Fits(LOA_Cursor* cursor, std::uint64_t bytes)
{
    // The size is compared with what remains before the cursor moves, and in 64 bits. A count of
    // 0x40000000 times 4 would be 0 in 32 bits and seem to fit.
    if (cursor->overrun || bytes > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return false;
    }
    return true;
}

void Request(std::uint32_t key, void* slot, LOA_LoaderCallback callback, std::uint8_t flags = kRequestFlags)
{
    LOA_AddLoadRequest(key, static_cast<void**>(slot), callback, flags);
}

// Zero counts as absent here. Places that compare with kNoKey alone, such as the father and the
// bone owners, still queue a request for zero.
bool IsNone(std::uint32_t key)
{
    return key == 0 || key == kNoKey;
}

// Reads the block; with a null object it only checks it. The layout follows the block's own flags.
class BlockReader
{
public:
    // The cursor is copied, so the checking and the building reader each start at the first byte
    // and move independently.
    BlockReader(LOA_Cursor cursor, OBJ_GameObject* object) : m_c(cursor), m_object(object) {}

    // The identity flags of a block whose header is sound; 0 with the cursor failed otherwise.
    bool ReadHeader()
    {
        char magic[4] = {};
        LOA_ReadData(&m_c, magic, 4, 0);
        if (m_c.overrun || std::memcmp(magic, ".gao", 4) != 0)
        {
            return false;
        }
        m_version = LOA_ReadInt(&m_c, 0);
        LOA_ReadInt(&m_c, 0);
        m_flags = LOA_ReadInt(&m_c, 0);
        // Both would live in the one visual-or-animation slot.
        return !m_c.overrun && !((m_flags & OBJ_ID_ANIMATED) && (m_flags & OBJ_ID_VISUAL));
    }

    std::uint32_t Flags() const { return m_flags; }

    // The block after its header; false when it is not whole.
    bool ReadBody()
    {
        // From version 2 the name stands before the fixed part; in earlier versions it closes the
        // block, after the collision keys.
        if (m_version >= 2 && !OBJ_SkipBlockName(&m_c))
        {
            return false;
        }
        ReadFixed();
        if (m_flags & OBJ_ID_BASE_DATA)
        {
            // The build pass relies on OBJ_GameObject_Create having made the base data, as it was
            // given these same identity flags.
            if ((m_flags & OBJ_ID_VISUAL) &&
                !OBJ_ReadVisualBlock(&m_c, m_object ? m_object->base->visual : nullptr, 0, m_version))
            {
                return false;
            }
            if (m_flags & OBJ_ID_ATTACHED)
            {
                ReadHierarchy();
            }
            if ((m_flags & OBJ_ID_ANIMATED) && !ReadAnimation())
            {
                return false;
            }
            if ((m_flags & OBJ_ID_BONE_ARRAY) && !ReadBones())
            {
                return false;
            }
        }
        if ((m_flags & OBJ_ID_EXTENDED_DATA) && !ReadExtended())
        {
            return false;
        }
        // The checking pass stopped at a modifier list, so the cursor no longer stands on known
        // data. What follows is judged by the build pass.
        if (m_unchecked)
        {
            return true;
        }
        ReadCollisionKeys();
        if (m_version < 2 && !OBJ_SkipBlockName(&m_c))
        {
            return false;
        }
        return !m_c.overrun;
    }

private:
    // Reads the part that blocks have whatever their flags. Values go into locals first, so the
    // checking pass moves the cursor just as far as the building pass.
    void ReadFixed()
    {
        const std::uint32_t mask = LOA_ReadInt(&m_c, 0);
        // Only the upper four bits are kept; the lower four bits of the byte are dropped.
        const std::uint8_t third = LOA_ReadByte(&m_c, 0) & 0xF0;
        const std::uint8_t byte16 = LOA_ReadByte(&m_c, 0);
        LOA_ReadShort(&m_c, LOA_kStreamedAbsent);
        const std::uint8_t fade = LOA_ReadByte(&m_c, 0);
        const std::uint8_t byteA = LOA_ReadByte(&m_c, 0);
        const std::uint8_t byteB = LOA_ReadByte(&m_c, 0);
        const std::uint8_t state = LOA_ReadByte(&m_c, 0);
        MATH_Matrix matrix = MATH_IdentityMatrix;
        LOA_ReadMatrix(&m_c, &matrix, 0);
        LOA_ReadInt(&m_c, LOA_kStreamedAbsent);
        MATH_Vector corners[4] = {};
        // Two corners give the volume's minimum and maximum; a block with the large volume flag
        // carries two more, which must be read even if the object does not store them.
        const int cornerCount = (m_flags & OBJ_ID_LARGE_VOLUME) ? 4 : 2;
        for (int i = 0; i < cornerCount; ++i)
        {
            LOA_ReadVector(&m_c, &corners[i], 0);
        }
        // Kept in the reader as well as in the object, because ReadReceiver needs it to know the
        // layout when there is no object.
        m_third = third;
        if (!m_object)
        {
            return;
        }
        OBJ_GameObject* o = m_object;
        o->thirdFlags = third;
        // Zero in the block means 16, and for the byte two lines below 255 means 0.
        o->byte16 = byte16 ? byte16 : 16;
        o->fadeLevel = fade;
        o->byteA = byteA == 255 ? 0 : byteA;
        o->byteB = byteB;
        // Copies bits 2 and 3 of the byte into both the lower and the upper pair of a four-bit
        // value. A state of 0x08 gives 2, and 2 times 5 is 10, binary 1010.
        o->stateBits = static_cast<std::uint8_t>(((state >> 2) & 3) * 5);
        // The matrix flags are brought up to date before the copies are made, so the current and
        // the initial matrix start out identical.
        MATH_MatrixUpdateFlags(&matrix);
        o->matrices[0] = matrix;
        if (MATH_Matrix* initial = OBJ_GetInitialMatrix(o))
        {
            *initial = matrix;
        }
        o->volume->min = o->volume->loadedMin = corners[0];
        o->volume->max = o->volume->loadedMax = corners[1];
        // The block's flag tells that the extra corners were read, and the object's own flag must
        // agree before they are stored.
        if ((m_flags & OBJ_ID_LARGE_VOLUME) && (o->identityFlags & OBJ_ID_LARGE_VOLUME))
        {
            o->volume->large[0] = corners[2];
            o->volume->large[1] = corners[3];
        }
        SetSecondFlags(mask);
    }

    // Composes the second flags from the block's mask and the object's state. For a mask of 0x12B4
    // the copied bits give 0x80 and the 0xFF00 part gives 0x1200, so 0x1280 before visibility and
    // the pair list are added.
    void SetSecondFlags(std::uint32_t mask)
    {
        OBJ_GameObject* o = m_object;
        std::uint32_t flags = kSecondFlagsFromMask & mask;
        const OBJ_CollisionRecord* collision = o->extended ? o->extended->collision : nullptr;
        // The pair list bit follows what the object really has, not what the mask says.
        if (collision && collision->pairs)
        {
            flags |= OBJ_SF_PAIR_LIST;
        }
        else
        {
            flags &= ~OBJ_SF_PAIR_LIST;
        }
        flags |= OBJ_VisibilityAtLoad(mask);
        flags |= mask & 0xFF00;
        o->secondFlags = flags;
        // An object that wants a pair list but has none gets one now. The flags are stored before
        // this call, so OBJ_CreatePairList sees them complete.
        if (!(flags & OBJ_SF_PAIR_LIST) && (flags & OBJ_SF_WANTS_PAIR_LIST))
        {
            o->secondFlags |= OBJ_SF_PAIR_LIST;
            OBJ_CreatePairList(o);
        }
    }

    // The father key and the local matrix are read even when the object has no hierarchy data to
    // receive them.
    void ReadHierarchy()
    {
        const std::uint32_t father = LOA_ReadInt(&m_c, 0);
        MATH_Matrix local = MATH_IdentityMatrix;
        LOA_ReadMatrix(&m_c, &local, 0);
        if (!m_object || !m_object->base || !m_object->base->hierarchy)
        {
            return;
        }
        OBJ_HierarchyData* hierarchy = m_object->base->hierarchy;
        hierarchy->local = local;
        if (father != kNoKey)
        {
            // The father is requested twice because each request fills one slot: the father at
            // load and the current one both end up as the same object.
            Request(father, &hierarchy->initialFather, OBJ_LoadGameObject);
            Request(father, &hierarchy->father, OBJ_LoadGameObject);
        }
    }

    // The three keys are only stored here. The action kit, whose key comes after the channel
    // visuals, is the one item requested directly.
    bool ReadAnimation()
    {
        ANI_AnimData* animation = m_object ? m_object->base->animation : nullptr;
        const std::uint32_t defaultKey = LOA_ReadInt(&m_c, 0);
        const std::uint32_t channelKey = LOA_ReadInt(&m_c, 0);
        const std::uint32_t skeletonKey = LOA_ReadInt(&m_c, 0);
        if (animation)
        {
            animation->defaultAnimationKey = defaultKey;
            animation->channelTableKey = channelKey;
            animation->skeletonKey = skeletonKey;
        }
        if (m_version >= 2)
        {
            const std::uint32_t n = LOA_ReadInt(&m_c, 0);
            // A channel takes at least its 4-byte marker, which bounds the count before the array
            // is allocated.
            if (!Fits(&m_c, std::uint64_t{n} * 4))
            {
                return false;
            }
            if (animation && n)
            {
                animation->channelVisuals = static_cast<OBJ_Visual**>(OBJ_AllocZeroed(sizeof(OBJ_Visual*) * n));
                animation->channelVisualCount = n;
            }
            for (std::uint32_t i = 0; i < n; ++i)
            {
                // A zero marker has no visual block behind it. The slot stays null but still
                // counts, so indexes keep matching the channels.
                if (!LOA_ReadInt(&m_c, 0))
                {
                    continue;
                }
                OBJ_Visual* visual = nullptr;
                if (animation)
                {
                    // The visual is put in the array before it is read, so that a refused block
                    // leaves it reachable from the object that is then removed.
                    visual = animation->channelVisuals[i] =
                        static_cast<OBJ_Visual*>(OBJ_AllocZeroed(sizeof(OBJ_Visual)));
                }
                if (!OBJ_ReadVisualBlock(&m_c, visual, 0, m_version))
                {
                    return false;
                }
            }
        }
        const std::uint32_t kitKey = LOA_ReadInt(&m_c, 0);
        if (animation)
        {
            Request(kitKey, &animation->actionKit, ACT_LoadActionKit);
        }
        return !m_c.overrun;
    }

    bool ReadBones()
    {
        const std::uint32_t n = LOA_ReadInt(&m_c, 0);
        const bool links = m_flags & OBJ_ID_BONE_LINKS;
        // A link is an owner key and an index, 8 bytes. A matrix takes 68 bytes, plus 64 for the
        // name outside speed mode: ten bones need 1320 bytes, or 680 in speed mode.
        const std::uint64_t each = links ? 8 : kMatrixSize + (LOA_IsSpeedMode() ? 0 : kBoneNameSize);
        if (!Fits(&m_c, n * each))
        {
            return false;
        }
        OBJ_BoneArray* bones = m_object && m_object->base ? m_object->base->bones : nullptr;
        if (bones && n)
        {
            // The entries are untyped, and the block's bone link flag alone decides whether they
            // are links or matrices. Code that walks them must choose the same type.
            bones->entries = OBJ_AllocZeroed(n * (links ? sizeof(OBJ_BoneLink) : sizeof(MATH_Matrix)));
            bones->count = n;
        }
        for (std::uint32_t i = 0; i < n; ++i)
        {
            if (links)
            {
                const std::uint32_t owner = LOA_ReadInt(&m_c, 0);
                const std::uint32_t index = LOA_ReadInt(&m_c, 0);
                if (bones)
                {
                    OBJ_BoneLink& link = static_cast<OBJ_BoneLink*>(bones->entries)[i];
                    link.boneIndex = index;
                    if (owner != kNoKey)
                    {
                        Request(owner, &link.owner, OBJ_LoadGameObject);
                    }
                }
                continue;
            }
            MATH_Matrix matrix = MATH_IdentityMatrix;
            LOA_ReadMatrix(&m_c, &matrix, 0);
            // The name is absent from the streamed form (a skipped read still asks for its bytes).
            if (!LOA_IsSpeedMode())
            {
                LOA_ReadData(&m_c, nullptr, kBoneNameSize, 0);
            }
            if (bones)
            {
                static_cast<MATH_Matrix*>(bones->entries)[i] = matrix;
            }
        }
        return !m_c.overrun;
    }

    // Reads a fixed head and then optional parts whose presence depends on the identity flags.
    // Their order is the order of the bytes, so the tests below cannot be rearranged.
    bool ReadExtended()
    {
        OBJ_ExtendedData* extended = m_object ? m_object->extended : nullptr;
        const std::uint32_t groupKey = LOA_ReadInt(&m_c, 0);
        const std::uint32_t modifierMarker = LOA_ReadInt(&m_c, 0);
        const std::uint32_t word = LOA_ReadInt(&m_c, 0);
        LOA_ReadInt(&m_c, 0);
        for (int i = 0; i < 5; ++i)
        {
            LOA_ReadInt(&m_c, LOA_kStreamedAbsent);
        }
        const std::uint16_t bits = LOA_ReadShort(&m_c, 0);
        LOA_ReadShort(&m_c, LOA_kStreamedAbsent);
        const std::uint8_t aiState = LOA_ReadByte(&m_c, 0);
        const std::uint8_t byte = LOA_ReadByte(&m_c, 0);
        // Bit 0x8 is dropped in all versions, bit 0x2 before version 6 and bit 0x1 before version
        // 8. A version 7 block with 0xB therefore keeps 0x2.
        std::uint16_t extendedFlags = LOA_ReadShort(&m_c, 0) & ~0x8;
        if (m_version < 6)
        {
            extendedFlags &= ~0x2;
        }
        if (m_version < 8)
        {
            extendedFlags &= ~0x1;
        }
        if (extended)
        {
            // The group key is always in the block, but it counts only with the group flag and
            // when it is not zero.
            if ((m_flags & OBJ_ID_GROUP) && groupKey)
            {
                Request(groupKey, &extended->group, LST_LoadTableRef);
            }
            extended->word = word;
            extended->wordZero = 0;
            extended->extendedBits = extended->extendedBitsLoaded = bits;
            extended->aiState = aiState;
            extended->byte = byte;
            extended->extendedFlags = extendedFlags;
        }
        if (m_flags & OBJ_ID_AI)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (extended)
            {
                Request(key, &extended->ai, AI_LoadInstance, kRequestFlags11);
            }
        }
        if (m_flags & OBJ_ID_EVENT_TRACKS)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (extended && !IsNone(key))
            {
                // The track set is allocated first because the request needs its list field as the
                // slot to fill. Without a key the object has no track set at all.
                extended->eventTracks = static_cast<EVE_TrackSet*>(OBJ_AllocZeroed(sizeof(EVE_TrackSet)));
                Request(key, &extended->eventTracks->list, EVE_LoadTrackList);
            }
        }
        if (m_flags & OBJ_ID_OBSOLETE)
        {
            // The word is still in blocks that have this flag and must be stepped over, or all
            // later fields would shift by 4 bytes.
            LOA_ReadInt(&m_c, 0);
        }
        if ((m_flags & OBJ_ID_PART_RECORD) && !ReadPartRecord(extended))
        {
            return false;
        }
        if (m_flags & OBJ_ID_LINK_TABLE)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (extended)
            {
                Request(key, &extended->linkTable, LST_LoadLinkTable);
            }
        }
        if (m_flags & OBJ_ID_GRAPHIC_OBJECT)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (extended)
            {
                Request(key, &extended->graphicObject, DISP_LoadGraphicObject);
            }
        }
        if (m_flags & OBJ_ID_CUSTOM_DATA)
        {
            ReadCustomData(extended);
        }
        // The marker was read in the head, but the list it announces comes only here, after the
        // flagged parts.
        if (modifierMarker && !ReadModifiers(extended))
        {
            return false;
        }
        if (m_unchecked)
        {
            return true;
        }
        ReadReceiver(extended);
        return !m_c.overrun;
    }

    bool ReadPartRecord(OBJ_ExtendedData* extended)
    {
        // The part reader reports how many bytes it used, so the checking pass must run it too. It
        // then writes to this scratch slot, which is freed at once; with an object the scratch
        // stays null.
        OBJ_PartRecord* scratch = nullptr;
        const std::size_t used =
            OBJ_ReadPartRecord(extended ? &extended->partRecord : &scratch, m_c.at, LOA_BytesLeft(&m_c));
        MEM_Free(scratch);
        // Zero bytes used means that the record was refused. Marking the overrun makes the whole
        // block fail.
        if (!used)
        {
            m_c.overrun = 1;
            return false;
        }
        m_c.at += used;
        return true;
    }

    void ReadCustomData(OBJ_ExtendedData* extended)
    {
        LOA_ReadInt(&m_c, 0);
        // Filled completely before it is copied to the object, so both passes read the same number
        // of bytes.
        OBJ_CustomData data{};
        for (std::int32_t& value : data.integers)
        {
            value = static_cast<std::int32_t>(LOA_ReadInt(&m_c, 0));
        }
        for (float& value : data.floats)
        {
            value = LOA_ReadFloat(&m_c, 0);
        }
        for (MATH_Vector& vector : data.vectors)
        {
            LOA_ReadVector(&m_c, &vector, 0);
        }
        // The order of this list is the order of the words in the block, which is why the reads go
        // through pointers instead of following the structure.
        for (std::uint32_t* word :
             {&data.objects[0], &data.objects[1], &data.items[0], &data.items[1], &data.texts[0][0], &data.texts[0][1],
              &data.texts[1][0], &data.texts[1][1], &data.flags, &data.initialFlags})
        {
            *word = LOA_ReadInt(&m_c, 0);
        }
        data.integer3 = static_cast<std::int32_t>(LOA_ReadInt(&m_c, 0));
        // The flags word that was read is replaced, so the object starts from its initial flags.
        data.flags = data.initialFlags;
        if (!extended)
        {
            return;
        }
        if (!extended->customData)
        {
            extended->customData = static_cast<OBJ_CustomData*>(OBJ_AllocZeroed(sizeof(OBJ_CustomData)));
        }
        *extended->customData = data;
    }

    // The list's length is only known by loading it: the check stops there, and the build fails the
    // object when the list (or anything after it) is refused.
    bool ReadModifiers(OBJ_ExtendedData* extended)
    {
        if (!extended)
        {
            m_unchecked = true;
            return true;
        }
        // The length does not include 4 further bytes that are stepped over with the list. A
        // negative length means refusal and is tested before the cast, which would turn it into a
        // huge number.
        const std::int64_t length = MDF_LoadModifierList(&extended->modifiers, &m_c, 1, m_object);
        if (length < 0 || !Fits(&m_c, static_cast<std::uint64_t>(length) + 4))
        {
            m_c.overrun = 1;
            return false;
        }
        m_c.at += length + 4;
        return true;
    }

    void ReadReceiver(OBJ_ExtendedData* extended)
    {
        // Bit 0x10 is tested first and wins when 0x20 is set too. Only this receiver has data in
        // the block, two words, which are read in the checking pass as well.
        if (m_third & 0x10)
        {
            LOA_ReadInt(&m_c, 0);
            const std::uint32_t followed = LOA_ReadInt(&m_c, 0);
            if (extended)
            {
                auto* receiver = new ForceSingleSourceReceiver;
                extended->forceReceiver = receiver;
                if (followed != kNoKey)
                {
                    Request(followed, receiver->FollowedSlot(), OBJ_LoadGameObject);
                }
            }
        }
        else if ((m_third & 0x20) && extended)
        {
            // This receiver has no bytes in the block, so the checking pass has nothing to do for
            // it.
            extended->forceReceiver = new ForceZoneReceiver;
        }
    }

    void ReadCollisionKeys()
    {
        OBJ_CollisionRecord* collision = m_object && m_object->extended ? m_object->extended->collision : nullptr;
        if (m_flags & OBJ_ID_ZONE_SETS)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (collision)
            {
                Request(key, &collision->zones, COL_LoadZoneSet);
            }
        }
        if (m_flags & OBJ_ID_COLLISION_MAP)
        {
            const std::uint32_t key = LOA_ReadInt(&m_c, 0);
            if (collision)
            {
                Request(key, &collision->map, COL_LoadCollisionSet, kRequestFlags11);
                if (!IsNone(key))
                {
                    // This must come after SetSecondFlags, which overwrites the whole word. The
                    // bit is set as soon as a key is given, before the map itself has loaded.
                    m_object->secondFlags |= OBJ_SF_COLLISION_MAP;
                }
            }
        }
    }

    LOA_Cursor m_c;
    OBJ_GameObject* m_object;
    std::uint32_t m_version = 0;
    std::uint32_t m_flags = 0;
    std::uint8_t m_third = 0;
    // Set only without an object, when a modifier list ends the check early; it makes the callers
    // return success without reading further.
    bool m_unchecked = false;
};

// A display key that is not in the archive stays null and queues nothing.
void RequestDisplayItem(std::uint32_t key, void* slot)
{
    if (key != kNoKey && BIG_GetFilePos(key) != kNoKey)
    {
        Request(key, slot, DISP_LoadGraphicObject);
    }
}

bool ReadElementSets(LOA_Cursor* cursor, OBJ_Visual* visual)
{
    const std::uint32_t m = LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    // Each set needs at least its 4-byte count. The 16-bit limit matters because a count of 65536
    // would be stored as 0.
    if (m > kMaxSixteenBits || !Fits(cursor, std::uint64_t{m} * 4))
    {
        cursor->overrun = 1;
        return false;
    }
    DISP_ElementSets* sets = nullptr;
    if (visual && m)
    {
        sets = static_cast<DISP_ElementSets*>(OBJ_AllocZeroed(sizeof(DISP_ElementSets)));
        sets->count = static_cast<std::uint16_t>(m);
        sets->sets = static_cast<DISP_ElementSets::Set*>(OBJ_AllocZeroed(sizeof(DISP_ElementSets::Set) * m));
        // Attached before the sets are filled, so a refusal halfway leaves them owned by the
        // visual.
        visual->elementSets = sets;
    }
    for (std::uint32_t i = 0; i < m; ++i)
    {
        const std::uint32_t c = LOA_ReadInt(cursor, 0);
        const std::uint64_t bytes = std::uint64_t{c} * DISP_ELEMENT_SIZE;
        if (c > kMaxSixteenBits || !Fits(cursor, bytes))
        {
            cursor->overrun = 1;
            return false;
        }
        if (sets && c)
        {
            sets->sets[i].count = static_cast<std::uint16_t>(c);
            sets->sets[i].elements = static_cast<std::uint8_t*>(OBJ_AllocZeroed(bytes));
            // Elements are copied as raw bytes, DISP_ELEMENT_SIZE for each, without being
            // interpreted here.
            std::memcpy(sets->sets[i].elements, cursor->at, bytes);
        }
        // Moves past the elements in both passes, whether or not they were copied.
        cursor->at += bytes;
    }
    return true;
}
} // namespace

// The name is a byte count followed by that many bytes. The count is checked before the cursor
// moves, so it cannot leave the block.
bool OBJ_SkipBlockName(LOA_Cursor* cursor)
{
    const std::uint32_t n = LOA_ReadInt(cursor, 0);
    if (!Fits(cursor, n))
    {
        return false;
    }
    cursor->at += n;
    return true;
}

// Reads a visual, either an object's own or one of an animation's channels. With a null visual it
// only walks and checks the bytes, so each read stays outside the tests on the visual.
bool OBJ_ReadVisualBlock(LOA_Cursor* cursor, OBJ_Visual* visual, std::uint32_t key, std::uint32_t version)
{
    const std::uint32_t graphicKey = LOA_ReadInt(cursor, 0);
    const std::uint32_t materialKey = LOA_ReadInt(cursor, 0);
    std::uint32_t flags = LOA_ReadInt(cursor, 0);
    // Flag bits that a version does not support are cleared, and the steps add up: version 8 loses
    // 0xC0200 and 0x400 but keeps 0x100000.
    if (version < 9)
    {
        flags &= ~0x100000u;
    }
    if (version < 10)
    {
        flags &= ~0xC0200u;
    }
    if (version < 11)
    {
        flags &= ~0x400u;
    }
    // Bytes that an old version lacks are not read and count as zero. Bit 0x20 of the first one is
    // always cleared.
    const std::uint8_t byte0 = version >= 3 ? LOA_ReadByte(cursor, 0) & 0xDF : 0;
    const std::uint8_t byte1 = version >= 5 ? LOA_ReadByte(cursor, 0) : 0;
    const std::uint32_t options = LOA_ReadInt(cursor, 0);
    bool fields[4] = {true, true, true, true};
    if (version < 4)
    {
        // Before version 4 the options tell which of the four optional groups below are missing.
        // Options of 0x300 leave out the first two; from version 4 all four are present.
        constexpr std::uint32_t kOffBits[4] = {0x100, 0x200, 0x400, 0x2000};
        for (int i = 0; i < 4; ++i)
        {
            fields[i] = !(options & kOffBits[i]);
        }
        if (options & 0x800)
        {
            flags &= ~0x70000000u;
        }
        if (options & 0x1000)
        {
            // These bits are inverted, not cleared: a set bit becomes clear and a clear one set.
            flags ^= 0x02C1A800u;
        }
    }
    const std::uint32_t indexCount = LOA_ReadInt(cursor, 0);
    if (!Fits(cursor, std::uint64_t{indexCount} * 4))
    {
        return false;
    }
    if (visual)
    {
        RequestDisplayItem(graphicKey, &visual->graphicObject);
        RequestDisplayItem(materialKey, &visual->material);
        visual->flags = flags;
        visual->bytes[0] = byte0;
        visual->bytes[1] = byte1;
        const std::uint8_t order = options & 0xFF;
        // The low byte of the options is a small signed number: 0 to 10 stay as they are, 11
        // becomes -5, 15 becomes -1, and 0xFF means 0.
        visual->order = static_cast<std::int8_t>(order == 0xFF ? 0 : order > 10 ? order - 16 : order);
        if (indexCount)
        {
            // Word 0 holds the count and the values start at word 1, so three values take 16
            // bytes. Readers of the array depend on this extra word.
            visual->colourArray = static_cast<std::uint32_t*>(OBJ_AllocZeroed(4 * (std::size_t{indexCount} + 1)));
            visual->colourArray[0] = indexCount;
        }
    }
    for (std::uint32_t i = 0; i < indexCount; ++i)
    {
        const std::uint32_t value = LOA_ReadInt(cursor, 0);
        if (visual)
        {
            visual->colourArray[i + 1] = value;
        }
    }
    // Two more words follow only when this one is 1.
    if (fields[0] && LOA_ReadInt(cursor, LOA_kStreamedAbsent) == 1)
    {
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    if (fields[1])
    {
        LOA_ReadInt(cursor, 0);
        const std::uint32_t resourceKey = LOA_ReadInt(cursor, 0);
        // Without a resource key the element sets are missing from the block too, so nothing may
        // be read for them.
        if (resourceKey != kNoKey)
        {
            if (!ReadElementSets(cursor, visual))
            {
                return false;
            }
            if (visual)
            {
                // Obtained after the element sets have been accepted, so a refused block does not
                // get a texture user.
                visual->textureUser = DISP_TextureUser_Get(resourceKey, true, true, false);
            }
        }
    }
    for (int i = 0; i < 2; ++i)
    {
        if (fields[2 + i])
        {
            const std::uint32_t target = LOA_ReadInt(cursor, 0);
            if (visual && target != kNoKey)
            {
                Request(target, &visual->display.targets[i], OBJ_LoadGameObject);
            }
        }
    }
    // Versions 4 to 6 end with a short, versions from 7 with three words and a vertex buffer key,
    // and older ones with neither.
    if (version >= 4 && version <= 6)
    {
        LOA_ReadShort(cursor, LOA_kStreamedAbsent);
    }
    if (version >= 7)
    {
        for (int i = 0; i < 3; ++i)
        {
            LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        }
        const std::uint32_t bufferKey = LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        // Called in the checking pass too, with a null visual, so it has to cope with both cases.
        if (!DISP_LoadVisualVertexBuffer(visual, cursor, bufferKey))
        {
            return false;
        }
    }
    return !cursor->overrun;
}

// Loader callback for a game object: null when the item cannot be read, the check refuses it or
// the build fails. The returned object may still have empty slots whose requests are pending.
void* OBJ_LoadGameObject(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data)
    {
        return nullptr;
    }
    const LOA_Cursor cursor = LOA_MakeCursor(data, size);
    // Checking without an object means that most bad blocks are refused before anything is
    // created. The header also supplies the flags that OBJ_GameObject_Create needs.
    BlockReader check(cursor, nullptr);
    if (!check.ReadHeader() || !check.ReadBody())
    {
        return nullptr;
    }
    OBJ_GameObject* object = OBJ_GameObject_Create(check.Flags());
    // Marks the queue just before the build, so that a failure can take back what the build has
    // requested and leave earlier requests in place.
    const std::uint64_t mark = LOA_MarkRequests();
    BlockReader build(cursor, object);
    // The result needs no test, since the check accepted the same bytes; the call sets the version
    // and flags and moves this reader to the body.
    build.ReadHeader();
    if (!build.ReadBody())
    {
        // The requests go first: they hold addresses of slots inside the object, which must not be
        // written to once it is removed.
        LOA_WithdrawRequestsSince(mark);
        OBJ_GameObject_Remove(object, 0);
        return nullptr;
    }
    g_lastLoaded = object;
    return object;
}

OBJ_GameObject* OBJ_LastLoadedObject()
{
    return g_lastLoaded;
}

/*
 * Sets up and tears down the loader around each test, writes archives to a temporary directory and
 * loads one key from them, directly or in speed mode. The rest turns loaded objects and worlds
 * into text, so two loads can be compared as strings. Addresses differ from load to load, so
 * references to objects are written as translations, and many other pointers as a key, a count or
 * a presence mark. Describe builds on the small Put helpers, and DescribeWorld calls Describe for
 * each table slot.
 */
#include "tests/engine/world/load_fixture.h"

#include "engine/ai/aiinstance.h"
#include "engine/display/textureuser.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "pc/render/pcbuffers.h"
#include "tests/support/big_archive_file.h"

#include <sstream>

void LoadTest::SetUp()
{
    // The m_speedMode member is built over this global before SetUp runs, so it sees the value
    // from before this change.
    LOA_SpeedModeEnabled = 1;
    LOA_ResetMaps();
    LOA_InitAsyncReader();
    BIG_InitBinSizes(0);
    WOR_InitVisitedTable();
    MDF_RegisterModifierTypes();
}

// Runs after direct loads and after tests that opened no archive as well. The archive is closed
// here, before the m_dir member that holds its file is destroyed.
void LoadTest::TearDown()
{
    LOA_EndSpeedMode();
    BIG_Close();
    LOA_FreeMaps();
    WOR_FreeVisitedTable();
}

bool LoadTest::Open(const tvm_tools::WorldArchive& archive)
{
    // The layout is kept in the fixture, so a test can still consult it after the archive is open.
    m_layout = tvm_tools::LayOutBig(archive.Build());
    return OpenBytes(m_layout.bytes);
}

bool LoadTest::OpenBytes(const std::vector<std::uint8_t>& bytes)
{
    return BIG_Open(WriteArchiveFile(m_dir, bytes).c_str());
}

// Returns what the loader stored for the key, or null if it stored nothing. The request holds the
// address of a local, so it has to be resolved before this returns.
void* LoadTest::Load(std::uint32_t key, LOA_LoaderCallback callback, bool speed)
{
    if (speed)
    {
        LOA_BeginSpeedMode(key);
        // Fails the test if the mode did not switch on, since the result would then say nothing
        // about the bin.
        EXPECT_TRUE(LOA_IsSpeedMode());
    }
    void* out = nullptr;
    LOA_AddLoadRequest(key, &out, callback, LOA_kReportMissingKey);
    LOA_Resolve();
    if (speed)
    {
        LOA_EndSpeedMode();
    }
    return out;
}

tvm_tools::WorldArchive SingleItem(std::uint32_t key, const tvm_tools::WrittenItem& direct,
                                   const tvm_tools::WrittenItem& streamed)
{
    tvm_tools::WorldArchive archive;
    archive.Add(key, direct, streamed);
    // Load with speed set begins its pass on this same key, so the bin has to exist under it.
    archive.AddWorldBin(key);
    return archive;
}

namespace
{
// Writes all four columns, so the scale in column 3 is compared too. Numbers have the stream's
// default six significant digits, so smaller differences do not show.
void Put(std::ostringstream& out, const MATH_Matrix& m)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            out << m.m[r][c] << ',';
        }
    }
    // The number base sticks to the stream, so it is set back to decimal for what follows.
    out << std::hex << m.flags << std::dec << ';';
}

void Put(std::ostringstream& out, const MATH_Vector& v)
{
    out << v.x << ',' << v.y << ',' << v.z << ';';
}

// Names an object by where it stands, so objects in a test need distinct translations to be told
// apart. One at (1, 2, 3) gives "obj@1,2,3;". With x and y both 0 the z value is written first:
// (0, 0, 5) gives "obj@5,0,0;".
void PutRef(std::ostringstream& out, const OBJ_GameObject* object)
{
    if (!object)
    {
        out << "none;";
        return;
    }
    out << "obj@";
    Put(out, object->matrices[0].m[3][0] == 0 && object->matrices[0].m[3][1] == 0
                 ? MATH_Vector{object->matrices[0].m[3][2], 0, 0}
                 : MATH_Vector{object->matrices[0].m[3][0], object->matrices[0].m[3][1], object->matrices[0].m[3][2]});
}

void PutVisual(std::ostringstream& out, const OBJ_Visual* v)
{
    if (!v)
    {
        out << "no visual;";
        return;
    }
    // The bytes go through int so they print as numbers, not characters. A missing graphic object
    // or material is written as -1.
    out << "visual " << std::hex << v->flags << std::dec << ' ' << int{v->bytes[0]} << ' ' << int{v->bytes[1]} << ' '
        << int{v->order} << " go "
        << (v->graphicObject ? static_cast<int>(DISP_GraphicObjectTypeIndex(v->graphicObject)) : -1) << " mat "
        << (v->material ? static_cast<int>(DISP_GraphicObjectTypeIndex(v->material)) : -1) << " idx ";
    // Element 0 is the count of those after it, hence the <=: an array of 2, 7, 9 prints all
    // three. A null array ends the loop at once.
    for (std::uint32_t i = 0; v->colourArray && i <= v->colourArray[0]; ++i)
    {
        out << v->colourArray[i] << ',';
    }
    out << " res " << (v->textureUser ? v->textureUser->key : 0) << " buffer "
        << (v->vertexBuffer ? v->vertexBuffer->capacity : 0) << ';';
    PutRef(out, v->display.targets[0]);
    PutRef(out, v->display.targets[1]);
}
} // namespace

// Parts that are absent are mostly left out of the text, so a part present in one load only makes
// the strings differ. The object must have a volume.
std::string Describe(const OBJ_GameObject* o)
{
    std::ostringstream out;
    if (!o)
    {
        return "null";
    }
    out << std::hex << o->identityFlags << ' ' << o->secondFlags << ' ' << int{o->thirdFlags} << std::dec << ' '
        << int{o->byte16} << ' ' << int{o->fadeLevel} << ' ' << int{o->byteA} << ' ' << int{o->byteB} << ' '
        << int{o->stateBits} << ';';
    Put(out, o->matrices[0]);
    Put(out, o->volume->min);
    Put(out, o->volume->max);
    Put(out, o->volume->loadedMin);
    Put(out, o->volume->loadedMax);
    if (const OBJ_BaseData* base = o->base)
    {
        // The visual is read only when its identity flag is set; the animation needs both its flag
        // and a pointer.
        if (o->identityFlags & OBJ_ID_VISUAL)
        {
            PutVisual(out, base->visual);
        }
        if ((o->identityFlags & OBJ_ID_ANIMATED) && base->animation)
        {
            const ANI_AnimData* a = base->animation;
            out << "anim " << a->defaultAnimationKey << ' ' << a->channelTableKey << ' ' << a->skeletonKey << ' '
                << a->channelVisualCount << ';';
            for (std::uint32_t i = 0; i < a->channelVisualCount; ++i)
            {
                PutVisual(out, a->channelVisuals[i]);
            }
        }
        if (base->hierarchy)
        {
            out << "father ";
            PutRef(out, base->hierarchy->father);
            PutRef(out, base->hierarchy->initialFather);
            Put(out, base->hierarchy->local);
        }
        if (base->bones)
        {
            out << "bones " << base->bones->count << ';';
            for (std::uint32_t i = 0; i < base->bones->count; ++i)
            {
                // The entries are untyped, and this flag tells which kind they are: links with an
                // owner and a bone index, or plain matrices.
                if (o->identityFlags & OBJ_ID_BONE_LINKS)
                {
                    const OBJ_BoneLink& link = static_cast<const OBJ_BoneLink*>(base->bones->entries)[i];
                    PutRef(out, link.owner);
                    out << link.boneIndex << ';';
                }
                else
                {
                    Put(out, static_cast<const MATH_Matrix*>(base->bones->entries)[i]);
                }
            }
        }
    }
    if (const OBJ_ExtendedData* e = o->extended)
    {
        // Group, link table, part record and graphic object are written as a presence word, count,
        // key or type index, with 0 or -1 for a missing one.
        out << "ext " << e->word << ' ' << e->wordZero << ' ' << e->extendedBits << ' ' << e->extendedBitsLoaded << ' '
            << int{e->aiState} << ' ' << int{e->byte} << ' ' << e->extendedFlags << ' '
            << (e->group ? "group" : "nogroup") << ' ' << (e->linkTable ? e->linkTable->count : 0) << ' '
            << (e->partRecord ? e->partRecord->key : 0) << ' '
            << (e->graphicObject ? static_cast<int>(DISP_GraphicObjectTypeIndex(e->graphicObject)) : -1) << ';';
        if (const OBJ_CustomData* c = e->customData)
        {
            // A sample of the custom data: one element of each array, so differences in the other
            // elements do not show.
            out << "custom " << c->integers[0] << ' ' << c->floats[1] << ' ' << c->objects[0] << ' ' << c->items[1]
                << ' ' << c->flags << ' ' << c->initialFlags << ' ' << c->integer3 << ';';
        }
        int modifiers = 0;
        for (const MDF_Modifier* m = e->modifiers; m; m = m->next)
        {
            // Written in list order, so the same modifiers linked in another order compare as
            // different.
            out << "mdf " << m->type->id << ' ' << m->flags << ';';
            ++modifiers;
        }
        out << (e->forceReceiver ? "receiver;" : "");
        if (e->collision)
        {
            // Three digits for pairs, zones and map: "col 101;" means pairs and a map but no
            // zones.
            out << "col " << (e->collision->pairs ? 1 : 0) << (e->collision->zones ? 1 : 0)
                << (e->collision->map ? 1 : 0) << ';';
        }
    }
    return out.str();
}

std::string DescribeWorld(WOR_World* world)
{
    if (!world)
    {
        return "null";
    }
    std::ostringstream out;
    out << world->name << ' ' << world->capacity << ' ' << TableSlotCount(world) << ' ' << world->userValue << ' '
        << world->fadeThreshold << ' ' << world->textListKey << '\n';
    Put(out, world->placement);
    out << '\n';
    // Empty slots are written as "null", so an object that lands in another slot shows up as a
    // difference.
    for (std::size_t i = 0; i < TableSlotCount(world); ++i)
    {
        const OBJ_GameObject* object = ObjectInSlot(world, i);
        out << Describe(object) << '\n';
        const LST_LinkTable* links = object && object->extended ? object->extended->linkTable : nullptr;
        // An empty slot or an object without links gives a null table, which ends the loop before
        // it is read.
        for (std::uint32_t l = 0; links && l < links->count; ++l)
        {
            for (std::uint32_t t = 0; t < links->entries[l].subEntryCount; ++t)
            {
                const LST_LinkSubEntry& s = links->entries[l].subEntries[t];
                out << " link " << s.current << ' ' << s.initial << ' ' << s.distance << ' ' << int{s.currentFlags}
                    << ' ' << s.value << ' ' << (s.target ? 1 : 0) << '\n';
            }
        }
    }
    return out.str();
}

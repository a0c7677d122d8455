/*
 * Feeds the input to the modifier list loader and runs what comes out of it in a small scene. The
 * first byte picks byte order and compact form; the rest is the list, which the loader hangs on
 * the scene's owner. A list that loads is run for some frames, re-initialised, then copied to a
 * second object and run there. Loader switches, the clock and the display context are globals set
 * for the run and cleared afterwards. The seed builder writes the same layout, so reader and
 * builder must change together.
 */
#include "fuzz/modifiers/modifier_list.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/animatormdf.h"
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/facingmdf.h"
#include "engine/modifiers/floatmdf.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/halomdf.h"
#include "engine/modifiers/inertmdf.h"
#include "engine/modifiers/lagaxismdf.h"
#include "engine/modifiers/levelanim.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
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
#include "engine/modifiers/stranddescent.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/modifiers/voicemsgmdf.h"
#include "engine/modifiers/watermdf.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "fuzz/display/noopdriver.h"
#include "fuzz/world/world_target.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/modifierblocks.h"
#include "tools/archive/motionblocks.h"
#include "tools/archive/simblocks.h"

#include <array>
#include <cstring>

using namespace tvm_tools;

namespace
{
// Names the single bin both in the archive's table and to LOA_BeginSpeedMode, so the two must stay
// equal.
constexpr std::uint32_t kBin = 0xFD000001;
constexpr int kGroupSize = 8;
constexpr std::uint32_t kPoints = 16;
constexpr float kFrameTime = 1.0f / 30.0f;
// At 1/30 second a frame, 60 frames simulate two seconds.
constexpr int kFrames = 60;
// The channel placement of a pose runs the display and update bits together.
constexpr std::uint32_t kChannelPlacement = MDF_FLAG_DISPLAY | MDF_FLAG_UPDATE;

// Speed mode needs a streamed bin: an archive of one bin of a single file, closed again after the load.
bool BeginCompactForm()
{
    BigArchive archive;
    // The bin's one file holds a single byte: the modifier list itself is read from the input, so
    // the archive only has to offer a bin to stream.
    archive.bins = {{{{0x01000001, {'x'}, {}, 0}}, {BlockMode::Lzo}, kMaxBlockSize, false}};
    archive.fatBlocks = {{{kBin, BinTarget(0)}}};
    if (!FUZZ_OpenArchive(LayOutBig(archive).bytes, "tvm-modifier-fuzz-"))
    {
        return false;
    }
    LOA_BeginSpeedMode(kBin);
    return true;
}

// Builds an object at a world position, without rotation or scale. A father adds OBJ_ID_ATTACHED,
// and the hierarchy part is touched in that case alone. The father must already be placed, as its
// matrix is inverted here.
OBJ_GameObject* NewObject(std::uint32_t extra, const MATH_Vector& at, OBJ_GameObject* father)
{
    OBJ_GameObject* object =
        OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | extra | (father ? OBJ_ID_ATTACHED : 0));
    object->matrices[0] = MATH_IdentityMatrix;
    object->matrices[0].m[3][0] = at.x;
    object->matrices[0].m[3][1] = at.y;
    object->matrices[0].m[3][2] = at.z;
    if (father)
    {
        object->base->hierarchy->father = father;
        object->base->hierarchy->initialFather = father;
        MATH_Matrix inverse;
        MATH_MatrixInvert(&inverse, &father->matrices[0]);
        // The local matrix is the world matrix times the father's inverse, since translation sits
        // in row 3. The owner at (1, 2, 0.5) under a father at (1, 1, 0) gets the local
        // translation (0, 1, 0.5).
        MATH_MatrixMul(&object->base->hierarchy->local, &object->matrices[0], &inverse);
    }
    return object;
}

// The owner and what it is built from; everything is freed by the destructor.
class Scene
{
public:
    Scene()
    {
        m_context.work = &m_work;
        m_context.camera.placement = MATH_IdentityMatrix;
        m_context.camera.focalX = m_context.camera.focalY = 100.0f;
        m_context.camera.centreX = 320.0f;
        m_context.camera.centreY = 240.0f;
        // A pendulum set draws its owner once per instance.
        FUZZ_NoOpDriver(&m_context);
        // The global points into this scene until the destructor clears it, so two scenes must not
        // be alive together.
        DISP_CurrentContext = &m_context;
        // The first two group members are the chain's root and middle bones; the owner is its end.
        for (int i = 0; i < kGroupSize; ++i)
        {
            m_members[i] = NewObject(0, {static_cast<float>(i), 1.0f, 0.0f}, i == 1 ? m_members[0] : nullptr);
        }
        // With the root lowered to the origin, the middle at (1, 1, 0) and the owner at (1, 2,
        // 0.5), the two bones are about 1.41 and 1.12 long and meet at an angle instead of lying
        // in line.
        m_members[0]->matrices[0].m[3][1] = 0.0f;
        m_table = {kGroupSize, m_members.data()};
        m_group = {&m_table, 0, 1};
        owner = NewObject(0, {1.0f, 2.0f, 0.5f}, m_members[1]);
        owner->extended->group = &m_group;
        OBJ_AllocBoneArray(owner, kGroupSize, false);
        auto* bones = static_cast<MATH_Matrix*>(owner->base->bones->entries);
        for (std::uint32_t i = 0; i < owner->base->bones->count; ++i)
        {
            bones[i] = MATH_IdentityMatrix;
        }
        m_geometry = DISP_Geometry_Create(kPoints, 0, 0, kPoints);
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            // Point i lands at column i % 4 and row i / 4: point 5 is at (1, 1), inside the grid,
            // so the hole made below is surrounded by opaque points. Its colour goes to index 6,
            // as colours are written from index 1.
            m_geometry->positions[i] = {static_cast<float>(i % 4), static_cast<float>(i / 4), 0.0f};
            // Opaque but one point: a water surface builds its lattice with one hole.
            m_geometry->colours[1 + i] = i == 5 ? 0u : 0xFF000000u;
        }
        m_visual.graphicObject = &m_geometry->header;
        owner->identityFlags |= OBJ_ID_VISUAL;
        owner->base->visual = &m_visual;
        // The copy is given no father, group, bones or visual, so the copied list also runs on an
        // object set up without them.
        copy = NewObject(0, {4.0f, 0.0f, 0.0f}, nullptr);
    }

    ~Scene()
    {
        // The visual and the group are members of the scene, not allocations of the owner. Both
        // are detached first, so that removing the owner cannot reach them.
        owner->base->visual = nullptr;
        owner->identityFlags &= ~OBJ_ID_VISUAL;
        owner->extended->group = nullptr;
        OBJ_GameObject_Remove(copy, 0);
        OBJ_GameObject_Remove(owner, 0);
        // Downwards, so that member 1 goes before its father, member 0; the owner, a child of
        // member 1, is already gone.
        for (int i = kGroupSize - 1; i >= 0; --i)
        {
            OBJ_GameObject_Remove(m_members[i], 0);
        }
        DISP_Geometry_FreeContents(m_geometry);
        DISP_FreeGraphicObject(&m_geometry->header);
        DISP_CurrentContext = nullptr;
    }

    // The context, the group and the owner's visual point at members of this very object, and a
    // copy would still point at the first scene's.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    OBJ_GameObject* owner = nullptr;
    OBJ_GameObject* copy = nullptr;

private:
    DISP_DisplayContext m_context{};
    DISP_FrameWorkArea m_work{};
    std::array<OBJ_GameObject*, kGroupSize> m_members{};
    LST_ObjectTable m_table{};
    LST_TableRef m_group{};
    DISP_Geometry* m_geometry = nullptr;
    OBJ_Visual m_visual{};
};

// Plays one frame's passes on an object. The frame modifiers are applied outermost; inside them
// the two display placements and the full application are each undone before the next step, so
// that they do not pile up on one another. The update phase at the start has no undo of its own.
void RunPasses(OBJ_GameObject* object)
{
    WOR_ApplyFrameModifiers(object);
    MDF_ApplyPhase(object, MDF_FLAG_UPDATE);
    MDF_ApplyPhase(object, kChannelPlacement);
    MDF_UnapplyDisplayPass(object);
    MDF_ApplyPhase(object, MDF_FLAG_DISPLAY);
    MDF_UnapplyDisplayPass(object);
    MDF_Water_BeginFrame();
    MDF_ApplyAll(object);
    MDF_UnapplyAll(object);
    WOR_UnapplyFrameModifiers(object);
    MDF_GlowPass_Render();
    MDF_SpriteField_DrawAll();
}

// What a script does to the strands and ropes: a descent started down a strand's track, a rope grabbed
// below its root and pushed sideways.
void Handle(OBJ_GameObject* object)
{
    // The owner's origin is (1, 2, 0.5), so this point lies 1 straight below it along z; the push
    // goes along x.
    const MATH_Vector point{1.0f, 2.0f, -0.5f};
    const MATH_Vector side{1.0f, 0.0f, 0.0f};
    for (MDF_Modifier* m = object->extended->modifiers; m; m = m->next)
    {
        if (m->type->id == MDF_TYPE_STRAND)
        {
            // The data pointer is untyped and its layout follows the type, so the cast holds only
            // after the id check.
            auto* strand = static_cast<MDF_StrandData*>(m->data);
            MDF_Strand_ProjectOnTrack(strand, &point, &side);
            MDF_Strand_SetDescentMode(strand, 1);
            MDF_Strand_StartDescent(strand);
        }
        else if (m->type->id == MDF_TYPE_ROPE)
        {
            auto* rope = static_cast<MDF_RopeData*>(m->data);
            MDF_Rope_ProjectAndGrab(rope, &point, &side);
            MDF_Rope_SetupPush(rope, &side, 1.0f, 0.5f);
        }
    }
}

// Every pass for kFrames frames, the strands and ropes handled after the first.
void RunFrames(OBJ_GameObject* object)
{
    for (int frame = 0; frame < kFrames; ++frame)
    {
        RunPasses(object);
        // The simulations have been through one full frame by now, and 59 frames remain to play
        // out the descent and the push.
        if (frame == 0)
        {
            Handle(object);
        }
    }
}
} // namespace

// Starts the engine parts a scene needs, once per process through a static initialiser.
// FUZZ_ModifierList calls it too, so a caller that skips the start-up still works; calling it from
// the fuzzer's initialisation puts the work before the first input.
void FUZZ_ModifierListStart()
{
    static const bool started = []
    {
        FUZZ_WorldStart();
        MATH_Init();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        DISP_RegisterElementSetTypes();
        DISP_SetParticleServices({});
        return true;
    }();
    (void)started;
}

// Loads one list and runs it. Gives Refused for empty input or when the loader reports a negative
// length, and Ran otherwise, whatever the passes then do.
FUZZ_Outcome FUZZ_ModifierList(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_ModifierListStart();
    const std::uint8_t selector = data[0];
    // The archive is opened only if the bit is set. When opening fails, compact is false: the list
    // is read in full form and the closing steps below are skipped.
    const bool compact = (selector & FUZZ_MODIFIER_COMPACT) && BeginCompactForm();
    LOA_ByteSwap = selector & FUZZ_MODIFIER_SWAPPED;
    ENG_LoopRunning = 1;
    // A fixed step makes a replay see the same frame times as the first run, whatever the
    // machine's speed.
    TIM_Clock.frameTime = kFrameTime;
    bool loaded = false;
    {
        Scene scene;
        // The loads' requests (target objects, sector lists) are never served here: withdrawn before the
        // records they would write into go.
        const std::uint64_t requests = LOA_MarkRequests();
        // The size is at least 1 here, so the subtraction cannot wrap; an input of one byte gives
        // an empty cursor.
        LOA_Cursor cursor = LOA_MakeCursor(data + 1, static_cast<std::uint32_t>(size - 1));
        const std::int64_t length = MDF_LoadModifierList(&scene.owner->extended->modifiers, &cursor, 1, scene.owner);
        // Byte swapping and speed mode concern the load alone. They end before the outcome is
        // looked at, so a refused list leaves them off as well.
        LOA_ByteSwap = 0;
        if (compact)
        {
            // Speed mode streams from the archive, so it ends before the archive is closed.
            LOA_EndSpeedMode();
            BIG_Close();
        }
        loaded = length >= 0;
        if (loaded)
        {
            RunFrames(scene.owner);
            // Re-initialising meets state that 60 frames have already changed, and one more frame
            // then runs the modifiers from the result.
            MDF_ReinitAll(scene.owner);
            RunPasses(scene.owner);
            // The source list has already run, so the copy is taken from used data. Both lists
            // then live until the scene ends, so they must not own the same memory.
            MDF_CopyModifierList(scene.copy, scene.owner->extended->modifiers);
            RunPasses(scene.copy);
        }
        LOA_WithdrawRequestsSince(requests);
    }
    ENG_LoopRunning = 0;
    TIM_Clock.frameTime = 0.0f;
    return loaded ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
}

// Builds the corpus: 7 lists for each of four selectors, 2 simulated ones for each again, 4 in
// plain form and 1 cut short, which makes 28 + 8 + 4 + 1 = 41 seeds. The full lists are named by
// position, so inserting one renames those after it.
std::vector<FUZZ_Seed> FUZZ_ModifierListSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    // Puts the selector byte before the written list, the layout FUZZ_ModifierList takes apart.
    // The selector and the form must agree, because the target learns the form from the selector
    // alone.
    const auto add =
        [&](std::uint8_t selector, const std::vector<ModifierRecordDesc>& records, const ModifierForm& form)
    {
        std::vector<std::uint8_t> seed{selector};
        const std::vector<std::uint8_t> list = WriteModifierList(records, form);
        seed.insert(seed.end(), list.begin(), list.end());
        seeds.push_back({"list " + std::to_string(seeds.size()), seed, FUZZ_Outcome::Ran});
    };
    MusicZoneBlock zone;
    zone.enter = {{0xFFFFFFFF, 1}};
    zone.leave = {{7, 2}};
    zone.zone = {1, {2, 2, 2}, {-2, -2, -2}, 0};
    zone.exit = {2, {0, 0, 0}, {}, 3};
    MusicZoneBlock crossing;
    crossing.flags = 0x10;
    crossing.zone = {2, {1, 0, 0}, {}, 1};
    MusicZoneBlock oldZone;
    oldZone.version = 2;
    ForceSourceBlock source;
    ForceSourceBlock sourceV1;
    sourceV1.sourceVersion = 1;
    sourceV1.zone = 1;
    sourceV1.outerRadius = 4;
    ForceSourceBlock noSource;
    noSource.version = 1;
    for (std::uint8_t selector = 0; selector < 4; ++selector)
    {
        // Derived from the same bits the target tests, so that the written form and the announced
        // one cannot differ.
        const ModifierForm form{(selector & FUZZ_MODIFIER_SWAPPED) != 0, (selector & FUZZ_MODIFIER_COMPACT) != 0};
        add(selector,
            {{MDF_TYPE_TWO_BONE_IK, 0, 0, WriteIkBlock({7, 0.95f}, form)},
             {MDF_TYPE_INERT, 0x20000000, 29, WriteInertBlock({}, form)},
             {MDF_TYPE_INERT, 0, 0, WriteInertBlock({}, form)}},
            form);
        add(selector,
            {{MDF_TYPE_FORCE_SOURCE, 0, 0, WriteForceSourceBlock(source, form)},
             {MDF_TYPE_FORCE_SOURCE, 0, 0, WriteForceSourceBlock(sourceV1, form)},
             {MDF_TYPE_FORCE_SOURCE, MDF_FLAG_DISABLED, 0, WriteForceSourceBlock(noSource, form)}},
            form);
        add(selector,
            {{MDF_TYPE_MUSIC_ZONE, 0, 0, WriteMusicZoneBlock(zone, form)},
             {MDF_TYPE_MUSIC_ZONE, 0, 0, WriteMusicZoneBlock(crossing, form)},
             {MDF_TYPE_MUSIC_ZONE, 0, 0, WriteMusicZoneBlock(oldZone, form)}},
            form);
        add(selector,
            {{MDF_TYPE_SECTOR, 0, 0, WriteSectorBlock({0, 0, 0, 0, 0, 0xFFFFFFFF}, form)},
             {MDF_TYPE_SECTOR, 0, 0, WriteSectorBlock({1, 1, 5, 6, 0, 0xFFFFFFFF}, form)},
             {MDF_TYPE_SECTOR, 0, 0, WriteSectorBlock({2, 0, 3, 0, 0, 0x0E000042}, form)},
             {MDF_TYPE_VOICE_MESSAGES, 0, 0, WriteVoiceBlock({9, {1, 2, 0xFFFFFFFF}, {}}, form)},
             {MDF_TYPE_INERT, 0, 0, WriteInertBlock({0x55}, form)}},
            form);
        RenderRecordBlock record;
        record.textureKey = 0x0C000010;
        std::vector<ModifierRecordDesc> drawing{{MDF_TYPE_RENDER_RECORD, 0, 0, WriteRenderRecordBlock(record, form)},
                                                {MDF_TYPE_RENDER_RECORD, 0, 0, WriteRenderRecordBlock({}, form)}};
        for (std::uint32_t kind = 0; kind <= 5; ++kind)
        {
            LevelAnimBlock level{1, 0x3, kind, kind + 4, {1, 0.5f, 2, 1, 3, 4, 5, 1}};
            drawing.push_back({MDF_TYPE_LEVEL_ANIM, 0, 0, WriteLevelAnimBlock(level, form)});
        }
        add(selector, drawing, form);
        // The transform and motion types, old and new versions side by side.
        AnimatorBlock animator;
        // Channels 3 and 4 (bits 0x20 and 0x40) for the two ramps: one flagged channel per ramp written.
        animator.flags = 0x1 | MDF_Animator_ChannelBit(3) | MDF_Animator_ChannelBit(4);
        animator.channels = {AnimatorRamp(0, 6.2831855f, 0, 2, 2, 0), AnimatorRamp(1, 2, 0.5f, 1, 0, 1)};
        add(selector,
            {{MDF_TYPE_WAVE, 0, 0, WriteWaveBlock({}, form)},
             {MDF_TYPE_WAVE, 0, 0, WriteWaveBlock({.version = 25, .flags = 0x7, .elementId = 0}, form)},
             {MDF_TYPE_BILLBOARD, 0, 0, WriteBillboardBlock(0, form)},
             {MDF_TYPE_CAMERA_PLACE, 0, 0, WriteCameraPlaceBlock({}, form)},
             {MDF_TYPE_CAMERA_PLACE, 0, 0, WriteCameraPlaceBlock({.size = 28, .mode = 1, .targetIndex = 0}, form)},
             {MDF_TYPE_COPY_ROTATION, 0, 0, WriteTargetBlock(0xFFFFFFFF, form)},
             {MDF_TYPE_COPY_POSITION, 0, 0, WriteTargetBlock(0x0E000042, form)},
             {MDF_TYPE_NOISE_SCALE, 0, 0, WriteNoiseScaleBlock({{1, 1, 1}, {1.2f, 1.2f, 1.2f}, {1, 2, 3}}, form)},
             {MDF_TYPE_SWING, 0, 0, WriteSwingBlock({.flags = 0xF, .axes = {{0.5f, 1}, {0.2f, 2}, {0.1f, 3}}}, form)},
             {MDF_TYPE_SWING, 0, 0, WriteSwingBlock({.version = 0}, form)},
             {MDF_TYPE_ANIMATOR, 0, 0, WriteAnimatorBlock(animator, form)},
             {MDF_TYPE_ANIMATOR, 0, 0, WriteAnimatorBlock({.version = 1}, form)}},
            form);
        PendulumBlock pendulum;
        pendulum.planes = {{{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}}};
        PendulumSetBlock set;
        // The set's one instance embeds the pendulum block from above, so the planes given there
        // reach this list twice.
        set.instances = {{Translation(0, 0, 1), Translation(0, 0, 2), 0xFFFFFFFF, 0, pendulum}};
        ChainBlock chain;
        chain.linkCount = 3;
        chain.keys = {0, 1, 2};
        add(selector,
            {{MDF_TYPE_PENDULUM, 0, 0, WritePendulumBlock(pendulum, form)},
             {MDF_TYPE_PENDULUM, 0, 0, WritePendulumBlock({.version = 1, .flags = 0}, form)},
             {MDF_TYPE_PENDULUM_SET, 0, 0, WritePendulumSetBlock(set, form)},
             {MDF_TYPE_PENDULUM_SET, 0, 0, WritePendulumSetBlock({.version = 4}, form)},
             {MDF_TYPE_SPRING, 0, 0, WriteSpringBlock({}, form)},
             {MDF_TYPE_SPRING, 0, 0, WriteSpringBlock({.version = 1}, form)},
             {MDF_TYPE_LAG_AXIS, 0, 0, WriteLagAxisBlock({}, form)},
             {MDF_TYPE_CHAIN, 0, 0, WriteChainBlock(chain, form)}},
            form);
    }
    // The simulated types: a strand with a track, a rope below its root, the water of the owner's lattice
    // and a floating object on it.
    StrandBlockDesc strand;
    strand.points = {{1, 0, 0.0f, 0.0f, 0}, {2, 1, 0.0f, 0.0f, 2}, {2, 2, 0.0f, 0.0f, 1}};
    strand.links = {{0, 1, 1.0f}};
    strand.planes = {{}};
    RopeBlockDesc rope;
    rope.segments = {{1, 0}, {0, 1}, {8, 0}};
    for (std::uint8_t selector = 0; selector < 4; ++selector)
    {
        const ModifierForm form{(selector & FUZZ_MODIFIER_SWAPPED) != 0, (selector & FUZZ_MODIFIER_COMPACT) != 0};
        add(selector,
            {{MDF_TYPE_STRAND, 0, 0, StrandBlock(strand)(form)},
             {MDF_TYPE_ROPE, 0, 0, WordsBlock(RopeBlockWords(rope))(form)},
             {MDF_TYPE_TWO_BONE_IK, 0, 0, WriteIkBlock({0, 1.0f}, form)}},
            form);
        // Apart from the strands and ropes: a seed's replay costs the square of its length.
        add(selector,
            {{MDF_TYPE_WATER, 0, 0, WordsBlock(WaterBlockWords({}))(form)},
             {MDF_TYPE_FLOAT, 0, 0, WordsBlock(FloatBlockWords({.floating = 1, .particlePush = 1}))(form)},
             {MDF_TYPE_FLOAT, 0, 0,
              WordsBlock(FloatBlockWords(
                  {.version = 2, .randomMode = 1, .randomAmplitude = 0.1f, .randomPeriod = 0.5f}))(form)}},
            form);
    }
    // The effects types' writers give the loader's own order and full form only.
    EffectSeqBlock sequence;
    sequence.emitters = {{}};
    sequence.fades = {{}};
    sequence.sequences = {{1, 0, {{0, 0.0f, 1.0f}}, {{0, 0.5f, 1.0f}}}};
    // Selector 0 stands for neither swapped nor compact, which is what these writers give;
    // announcing another form would make the loader misread the list.
    add(0,
        {{MDF_TYPE_EMITTER, 0, 0, WriteEmitterBlock({})},
         {MDF_TYPE_BURST, 0, 0, WriteBurstBlock({})},
         {MDF_TYPE_EFFECT_SEQUENCE, 0, 0, WriteEffectSeqBlock(sequence)},
         {MDF_TYPE_RIBBON, 0, 0, WriteRibbonBlock({})}},
        {});
    SpriteFieldBlock skinned{.mode = 4, .options = 0x1, .bone = 2};
    skinned.skin = {{{0, 1, 0}, {0, 1, 70, 2}, {128, 127, 9, 0}}};
    SpriteFieldBlock stored{.flags = 0x1FFF, .mode = 3, .stored = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}}}};
    stored.params[1] = 0.5f;
    stored.params[11] = 0.5f;
    // The owner is given bones 0 to 7: 0 and 7 are the ends of that range and 99 lies outside it,
    // so the first trail also names a bone that is not there.
    add(0,
        {{MDF_TYPE_TRAIL, 0, 0, WriteTrailBlock({.flags = 0x1, .bones = {{0, 1.0f}, {7, 0.5f}, {99, 1.0f}}})},
         {MDF_TYPE_TRAIL, 0, 0, WriteTrailBlock({.version = 2, .flags = 0x10, .bones = {{1, 1.0f}}, .axisMode = 3})},
         {MDF_TYPE_HALO, 0, 0, WriteHaloBlock({.version = 2})},
         {MDF_TYPE_HALO, 0, 0, WriteHaloBlock({})}},
        {});
    // The six records take the default mode and modes 1 to 5; stored brings mode 3 and skinned
    // mode 4.
    add(0,
        {{MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock({.flags = 0x9 | 0x8000, .countA = 3, .countB = 4})},
         {MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock({.flags = 0x1, .mode = 1, .countA = 5, .countB = 9})},
         {MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock({.version = 3, .mode = 2, .countA = 5, .countB = 1})},
         {MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock(stored)},
         {MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock(skinned)},
         {MDF_TYPE_SPRITE_FIELD, 0, 0, WriteSpriteFieldBlock({.mode = 5, .countA = 3, .countB = 3})}},
        {});
    add(0,
        {{MDF_TYPE_ZONE, 0, 0, WriteZoneBlock({})},
         {MDF_TYPE_GATE, 0, 0, WriteGateBlock({})},
         {MDF_TYPE_PROXIMITY, 0, 0, WriteProximityBlock({})}},
        {});
    // Taken as a copy, so growing the seeds below cannot disturb it. Half of the first list keeps
    // its selector but ends before its records do, hence the expected refusal.
    std::vector<std::uint8_t> cut = seeds.front().bytes;
    cut.resize(cut.size() / 2);
    seeds.push_back({"list cut short", cut, FUZZ_Outcome::Refused});
    return seeds;
}

/*
 * Builds the small collision world that the player's probes run against and fills it on request.
 * SetUp opens the scene, remembers the world that was current and makes a first room; TearDown
 * puts that world back. Floors and edges both go through Listed, which links them to the ray
 * object so that the filtered rays find them as neighbours. Contact reports are written straight
 * into the world's report array.
 */
#include "tests/scripts/player/talvan_proberoom.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/reports.h"
#include "engine/world/engglobals.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame_model.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/menu_shell.h"

void TalvanProbeTest::SetUp()
{
    ScriptTest::SetUp();
    // Added to the list, not assigned, so that models a derived fixture named in its constructor
    // stay in it.
    m_otherModels.push_back(&scripts::MenuInGame::kModel);
    OpenPlayerScene({kRayObjectKey, kSlot2ObjectKey, scripts::Global::kObjectKey, scripts::MenuInGame::kObjectKey,
                     scripts::VCR_Manager::kObjectKey});
    // Saved before the first room exists, since a room takes over as the current world.
    m_previousWorld = WOR_CurrentWorld;
    NewRoom();
    AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
    AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
}

void TalvanProbeTest::NewRoom()
{
    // Assignment alone would build the new world while the old one still stood and destroy the old
    // one last; the reset keeps the two from overlapping.
    m_room.reset();
    m_room = std::make_unique<CollisionWorld>();
    m_rayObject = m_room->Add({}, Placement({0, 0, 0}), 0.1f);
    m_rayObject->secondFlags |= OBJ_SF_PAIR_LIST;
    OBJ_CreatePairList(m_rayObject);
    MapObject(kRayObjectKey, m_rayObject);
    // A new room is a new world to the scripts: their key caches resolve the new ray object.
    ++ENG_WorldGeneration;
}

void TalvanProbeTest::OpenGameMenu()
{
    m_menuShell = std::make_shared<MenuShell>();
    OBJ_GameObject* menu = QuietActor(scripts::MenuInGame::kModel);
    MapObject(scripts::MenuInGame::kObjectKey, menu);
    scripts::Set(AI_InstanceOfObject(menu), scripts::MenuInGame::mb_MenuOpen, 1);
}

int TalvanProbeTest::GameOverPages() const
{
    // With no menu opened the count is 0, so a test may ask without calling OpenGameMenu.
    return m_menuShell ? m_menuShell->count(6) : 0;
}

void TalvanProbeTest::TearDown()
{
    m_menuShell.reset();
    m_room.reset();
    // Comes after the room is gone, so the pointer ends on the earlier world whatever the room's
    // destruction leaves in it.
    WOR_CurrentWorld = m_previousWorld;
    TalvanTest::TearDown();
}

OBJ_GameObject* TalvanProbeTest::Listed(OBJ_GameObject* object)
{
    object->secondFlags |= OBJ_SF_PAIR_LIST;
    OBJ_CreatePairList(object);
    Link(m_rayObject, object);
    return object;
}

OBJ_GameObject* TalvanProbeTest::AddFloor(const MATH_Vector& min, const MATH_Vector& max, std::uint32_t material,
                                          std::uint8_t byte)
{
    COL_Element* element = MakeBoxElement(min, max, material);
    AttachTable(element, {material});
    element->table->records[0].byte = byte;
    return Listed(m_room->Add({element}, Placement({0, 0, 0}), 50.0f));
}

OBJ_GameObject* TalvanProbeTest::AddEdges(const std::vector<tvm_tools::LineEventDesc>& edges, float scale,
                                          std::uint32_t identity)
{
    return Listed(m_room->Add({MakeLineItemElement(edges)}, Placement({0, 0, 0}, 0.0f, scale), 50.0f, identity));
}

tvm_tools::LineEventDesc TalvanProbeTest::Edge(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& normal,
                                               std::uint32_t flags, std::uint32_t extra)
{
    return LineItem(a, b, 1, normal, flags, extra);
}

void TalvanProbeTest::OnGround(COL_SurfaceMaterial* material)
{
    WOR_World* world = m_room->world;
    COL_Report& r = world->reports[world->reportCount++];
    // A slot used before reportCount was set back to 0 still holds its old report, so it is
    // cleared before the fields are filled.
    r = {};
    r.object = m_player;
    r.normal = {0.0f, 0.0f, 1.0f};
    r.flags = COL_RF_GROUND;
    r.material = material;
}

COL_Report& TalvanProbeTest::Report(std::uint32_t flags, std::uint16_t material, OBJ_GameObject* other)
{
    WOR_World* world = m_room->world;
    // The report keeps only a raw pointer, so the fixture owns the material; held by unique_ptr,
    // it keeps its address when the vector grows.
    m_materials.push_back(std::make_unique<COL_SurfaceMaterial>());
    m_materials.back()->id = material;
    COL_Report& r = world->reports[world->reportCount++];
    r = {};
    r.object = m_player;
    r.other = other;
    r.flags = flags;
    r.material = m_materials.back().get();
    return r;
}

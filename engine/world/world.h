// The world record with its object tables, views and broad phase; creation, initialisation, views, the
// display-order comparator, the update and display passes, re-initialisation and the reset of one object,
// closing and destroying.
#pragma once

#include "engine/base/memlist.h"
#include "engine/collision/itemqueryrecord.h"
#include "engine/collision/rayhit.h"
#include "engine/gfx/effect.h"
#include "engine/world/worldtables.h"

#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct DISP_DisplayContext;
struct WOR_BroadPhase;
struct COL_Report;
struct NAV_GridList;
struct LST_PairList;
struct LST_KeyList;
struct OBJ_HierarchyOrder;

struct WOR_View;
using WOR_ViewCallback = void (*)(WOR_View* view);

struct WOR_View
{
    MATH_Matrix camera;
    MATH_Matrix second;
    OBJ_GameObject* cameraObject;
    std::uint8_t flags; // 0x1 active, 0x2 reset by re-initialisation
    DISP_DisplayContext* context;
    float scale;
    float viewport[4];       // x, y, width, height
    WOR_ViewCallback update; // null marks a free record
    std::uint32_t words[3];
};

inline constexpr std::uint8_t WOR_VIEW_ACTIVE = 0x1;

inline constexpr std::uint32_t WOR_MAX_REPORTS = 1000;

struct WOR_World
{
    std::uint32_t capacity;
    std::uint32_t viewCount;
    std::int32_t resortNeeded;
    std::int32_t broadPhaseRebuild;
    WOR_ObjectTable allObjects;
    WOR_BroadPhase* broadPhase;
    WOR_View* views;
    WOR_View* currentView;
    MEM_List displayOrder;
    WOR_ObjectTable active;
    WOR_ObjectTable passive[4];
    // The per-flag tables: eight of 500, then 32, 150 and 32.
    WOR_ObjectTable animated;
    WOR_ObjectTable dynamic;
    WOR_ObjectTable ai; // sorted by the AI state byte
    WOR_ObjectTable collisionMap;
    WOR_ObjectTable zoneSetA;
    WOR_ObjectTable zoneSetB;
    WOR_ObjectTable eventTracks;
    WOR_ObjectTable attached;
    WOR_ObjectTable attachedUnderChannel;
    WOR_ObjectTable updatePassTable;
    WOR_ObjectTable frameTable;
    std::uint32_t userValue;
    // Each network a pair record whose object is the root of its links.
    LST_PairList* networks;
    char name[60];
    NAV_GridList* waypointNetworks;
    MATH_Matrix placement;
    std::uint32_t reportCount;
    COL_Report* reports;
    // AI, dynamics and hierarchy passes: bit 0 is each pass's parity.
    std::uint32_t passCounters[3];
    // Automatic, fixed and high.
    GFX_EffectList effectLists[3];
    std::uint32_t fadeThreshold;
    std::uint32_t itemCount;
    void** items; // WOR_TransitionZone records
    LST_KeyList* keyList;
    std::uint32_t worldKey;
    std::uint32_t textListKey;
    // Set when the scripts activate an object in the world; nothing in the engine reads it back.
    std::int32_t changed;
    // The last ray hit of the casts.
    COL_RayHit rayHit;
    // The two slots of the line-item queries.
    COL_ItemQuery itemQueries[COL_ITEM_QUERY_SLOTS];
    // The order the last hierarchy pass took (hierarchy.cpp); null until a pass has run over the attached table.
    OBJ_HierarchyOrder* hierarchyOrder;
};

inline constexpr int WOR_PASS_AI = 0;
inline constexpr int WOR_PASS_DYNAMICS = 1;
inline constexpr int WOR_PASS_HIERARCHY = 2;

// The super world of the start state, the current world and the world the loader fills.
extern WOR_World* g_SuperWorld;
extern WOR_World* WOR_CurrentWorld;
extern WOR_World* WOR_LoaderTarget;
// Worlds stream in while the game runs.
extern std::int32_t WOR_StreamingMode;
// 1 while WOR_World_Close runs.
extern std::int32_t WOR_Closing;

WOR_World* WOR_World_New();
void WOR_World_Init(WOR_World* world, std::uint32_t capacity, bool full);
int WOR_AddView(WOR_World* world);
void WOR_SetViewport(WOR_View* view, float x, float y, float width, float height);
void WOR_ViewFollowCamera(WOR_View* view);
// Negative when a is drawn before b.
int WOR_CompareDisplayOrder(const void* a, const void* b);
int WOR_World_Close(WOR_World* world);
// Takes the world out of the loader's map, the loaded worlds and every current-world pointer.
void WOR_World_Forget(WOR_World* world);
int WOR_World_Destroy(WOR_World* world);

// A full world of capacity 4000 named "SuperWorld %d", active in the loaded worlds; with the loader's
// streaming flag set, also the streaming loader (worldlist.cpp).
WOR_World* WOR_CreateSuperWorld();
// While the recorder plays back, only a pass with stepRecorder set steps it: it steps once a frame, however
// many worlds are active.
void WOR_UpdatePass(WOR_World* world, bool stepRecorder = true);
void WOR_DisplayPass(WOR_World* world, DISP_DisplayContext* context);
// Measures the fade of the display order list, then draws every object it shows.
void WOR_DisplayObjects(WOR_World* world, DISP_DisplayContext* context);
void WOR_MeasureFade(WOR_World* world, DISP_DisplayContext* context);
// The fade level of an object of that size (sphere radius or box diagonal, before the context's size
// factor) at that squared distance: 1 to 255.
std::uint8_t WOR_FadeLevel(float size, float squaredDistance, const DISP_DisplayContext* context);

// Codes of the display context's draw callback (its driver's request slot) that the engine sends: around
// the screen-space effect pass, and once a new scene (a world list) has loaded.
inline constexpr std::uint32_t WOR_DRAW_SCREEN_PASS_BEGIN = 31;
inline constexpr std::uint32_t WOR_DRAW_SCREEN_PASS_END = 32;
inline constexpr std::uint32_t WOR_DRAW_NEW_SCENE = 35;
// Sends the code through the context's draw callback; nothing without a context or a callback.
void WOR_SendDrawRequest(DISP_DisplayContext* context, std::uint32_t code);
void WOR_Reinit(WOR_World* world, std::uint32_t reason);
// Reasons: 13 a duplicated object, 14 an object of a world just loaded, 15 a world change.
void OBJ_ResetForReason(OBJ_GameObject* object, std::uint32_t reason);
// 1 while WOR_Reinit runs.
extern std::int32_t WOR_Reinitialising;

// The first active world at or after the index of the loaded worlds; null when none.
WOR_World* WOR_FindActiveWorld(int index);
// The loaded world at the index; null for a free entry or an index outside the array.
WOR_World* WOR_LoadedWorldAt(int index);
// -1 when the world is not loaded.
int WOR_IndexOfLoadedWorld(const WOR_World* world);
// The key list of the world whose object the main actor touched (the first contact report naming it),
// looked for once per game time; the list found last otherwise, or null.
LST_KeyList* WOR_GetContactKeyList();
// 0 when the key is in the contact key list, else 1.
int WOR_IsKeyOutsideContactList(std::uint32_t key);
// A key list that is freed stops being the contact key list.
void WOR_ForgetContactKeyList(const LST_KeyList* list);
// The cached index of every kind-16 effect of the world's three lists becomes -1.
void WOR_ResetEffectCaches(WOR_World* world);

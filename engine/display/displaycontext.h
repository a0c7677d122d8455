// The display context: the driver slots, the window, the render flags of the object being drawn, the
// camera and its projection, the light lists of the current view, the matrix stack, the per-object work
// area, the fog record, the texture settings and the world whose textures are loaded. One exists in the
// running game; every display entry point makes its context current first (DISP_CurrentContext).
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/camera.h"
#include "engine/display/driverinterface.h"
#include "engine/display/matrixstack.h"
#include "platform/wintypes.h"

#include <cstdint>

struct WOR_World;
struct OBJ_GameObject;
struct DISP_GraphicObject;
struct DISP_Light;
struct MAT_Material;

inline constexpr std::uint32_t DISP_INITIAL_RENDER_FLAGS = 0x0D22517F;

// Display-mode bits.
inline constexpr std::uint32_t DISP_MODE_LIGHTS_DRAWABLE = 0x2;
inline constexpr std::uint32_t DISP_MODE_TYPE6_DRAWABLE = 0x4;
inline constexpr std::uint32_t DISP_MODE_PLACEHOLDERS = 0x20;
inline constexpr std::uint32_t DISP_MODE_NO_DEVICE_FRAME = 0x80;
inline constexpr std::uint32_t DISP_MODE_SKIP_PRESENT_ONCE = 0x200000;
inline constexpr std::uint32_t DISP_MODE_CLEAR_DEPTH_ONCE = 0x400000;
// Asks the engine clock for fixed 1-ms frames; the display layer does not read it.
inline constexpr std::uint32_t DISP_CF_FIXED_STEP = 0x00800000;
inline constexpr std::uint32_t DISP_MODE_FLUSH_EFFECTS = 0x20000000;
// Leaves out the view pass's screen-space (fixed-list) effect pass.
inline constexpr std::uint32_t DISP_MODE_NO_OVERLAY = 0x4000000;

// Render-state bits: the current vertex positions were replaced (by skinning or a deformation).
inline constexpr std::uint32_t DISP_RS_POSITIONS_REPLACED = 0x400;

// The frame work area holds the per-vertex data of at most this many vertices.
inline constexpr std::int32_t DISP_WORK_VERTICES = 15000;
inline constexpr std::int32_t DISP_WORK_COLOUR_WORDS = 15500;
// The per-object colour array starts at this word of the colour area.
inline constexpr std::int32_t DISP_WORK_OBJECT_COLOURS = 500;
inline constexpr std::int32_t DISP_WORK_VERTEX_ARRAYS = 8;

inline constexpr std::int32_t DISP_LIGHT_LIST_CAPACITY = 200;

// The light objects of a view.
struct DISP_LightList
{
    std::int32_t capacity;
    std::int32_t count;
    OBJ_GameObject** items;
};

inline constexpr std::int32_t DISP_SELECTION_LIGHTS = 4;

// The lights chosen for the object being drawn; each selection owns its array.
struct DISP_LightSelection
{
    std::int32_t count;
    std::int32_t chosen;
    OBJ_GameObject* lights[DISP_SELECTION_LIGHTS];
};

// Sent to the renderer with request 1 at each begin-frame.
struct DISP_FogRecord
{
    std::uint8_t unused0;
    std::uint8_t flags; // bit 0: fog on
    std::uint8_t unused1[2];
    float start;
    float end;
    std::uint32_t colour; // engine colour
    float density;
};
static_assert(sizeof(DISP_FogRecord) == 20);

struct TEX_TextureSettings
{
    std::uint32_t flags;
    std::uint32_t values[3];
    std::int32_t createdTextures;
    std::int32_t createdPalettes;
};

// Work flag: the colours array holds the lit colours of the object being drawn.
inline constexpr std::uint32_t DISP_WORK_LIT_COLOURS = 0x4;

struct DISP_FrameWorkArea
{
    std::uint32_t workFlags;
    std::uint32_t baseColour;
    std::uint32_t colours[DISP_WORK_COLOUR_WORDS];
    std::uint32_t* currentColours;
    std::uint32_t* coloursToDraw;
    MATH_Vector vertexArrays[DISP_WORK_VERTEX_ARRAYS][DISP_WORK_VERTICES];
    float coordinates[DISP_WORK_VERTICES][2];
    float* coordinatePointer;
    std::uint32_t coordinateColour;
};

inline constexpr int DISP_MATERIAL_LEVELS = 10;
inline constexpr std::uint32_t DISP_LEVEL_OFFSETS = 0x1;
inline constexpr std::uint32_t DISP_LEVEL_TRANSPARENCIES = 0x2;

// What the world's view pass reads from its block of the context: the factors of the fade measurement
// (object size and fade level) and the mask mode (0 or 1 lets mask objects be listed). No Part sets them;
// the context starts with factors 1 and mask mode 0.
struct DISP_ViewPassBlock
{
    float sizeFactor;
    float fadeFactor;
    std::int32_t maskMode;
};

struct DISP_DisplayContext
{
    DISP_DriverInterface driver;
    HWND window;
    std::uint32_t baseRenderFlags;
    std::uint32_t renderStateFlags;
    MATH_Vector* currentVertices;
    std::uint32_t currentRenderFlags;
    std::uint32_t drawColour;
    float colourScale;
    const void* vertexColourSource;
    std::uint32_t* colourArray;
    MAT_Material* currentMaterial;
    OBJ_GameObject* currentObject;
    OBJ_GameObject* animatedOwner;
    OBJ_GameObject* lightingReference;
    DISP_GraphicObject* currentGraphicObject;
    DISP_GraphicObject* currentDetailChild;
    DISP_GraphicObject* overlayMaterial;
    std::int32_t screenWidth;
    std::int32_t screenHeight;
    DISP_ProjectionBlock projection;
    DISP_Camera camera;
    // Kept for the world's view pass; the display layer does not read it.
    DISP_ViewPassBlock viewPass;
    DISP_LightList lightsA;
    DISP_LightSelection selectionA;
    DISP_LightList lightsB;
    DISP_LightList lightsC;
    DISP_LightSelection selectionC;
    DISP_MatrixStack stack;
    DISP_FrameWorkArea* work;
    DISP_FogRecord fog;
    TEX_TextureSettings textureSettings;
    // The ambient colour the lighting chose for the current object (engine colour); 0 between objects.
    std::uint32_t lightMode;
    std::uint32_t displayModes;
    void* driverData;
    WOR_World* attachedWorld;
    // While above 0 the renderer leaves out one of its full-screen post-processing passes.
    float postFxBlock;
    std::uint8_t viewPassFlag;
    std::uint32_t frameCounter;
    std::uint16_t materialPassCounter;
    std::uint32_t materialFlags;
    // Per material level, for the current object's draw only: texture offsets (u, v) added while flag
    // 0x1 is set, and alphas (0xFFFF none) that replace the level's while flag 0x2 is set.
    float levelOffsets[DISP_MATERIAL_LEVELS][2];
    std::uint16_t levelTransparencies[DISP_MATERIAL_LEVELS];
    std::uint32_t levelFlags;
    // Render records drawn this frame.
    std::uint32_t renderRecordCount;
    // Set while the channel objects of an animated object that has a render record (a type-6 modifier) are
    // drawn.
    bool channelDrawing;
};

// The context the display layer draws with; null before the first entry point and after destruction.
extern DISP_DisplayContext* DISP_CurrentContext;

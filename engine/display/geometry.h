// Geometry records and the rules that loading a geometry block applies to what it reads: the flag
// normalisation and the clamp of face indices into the vertex and coordinate arrays.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/gobjtypes.h"

#include "Extern/Base/common/src/base/defaultallocated.h"

#include <cstdint>
#include <vector>

struct DISP_Skin;
struct DISP_StripRecord;
struct DISP_SpriteList;
struct MAT_Material;
class PCIndexList;
class PCVertexBuffer;

// Three vertex indices, three texture-coordinate indices and one word.
struct DISP_Face
{
    std::uint16_t vertices[3];
    std::uint16_t coordinates[3];
    std::uint32_t word;
};
static_assert(sizeof(DISP_Face) == 16);

// Each step sees the result of the one before: 0x1000, 0x8000, 0x10, 0x4, 0x80, 0x100.
std::uint32_t DISP_Geometry_NormaliseFlags(std::uint32_t flags);

// Indices not below their count become count - 1. An empty array leaves its indices alone rather than
// wrapping them to 0xFFFF: the loader refuses faces over a geometry without vertices.
void DISP_Geometry_ClampFaces(DISP_Face* faces, std::uint32_t faceCount, std::uint32_t vertexCount,
                              std::uint32_t coordinateCount);

// A group of triangles drawn with one sub-material of the visual's material.
struct DISP_Element
{
    std::uint32_t faceCount;
    std::uint32_t materialNumber;
    // faceCount + 1 faces, the extra one's word -1.
    DISP_Face* faces;
    DISP_StripRecord* strips;
    PCIndexList* indexList;
};

// Graphic-object type 1: the display layer's mesh.
struct DISP_Geometry
{
    DISP_GraphicObject header;
    std::uint32_t vertexCount;
    MATH_Vector* positions;
    MATH_Vector* normals;
    // A count word and that many colours; the allocation starts 12 bytes before the count word.
    std::uint32_t* colours;
    std::uint32_t coordinateCount;
    float* coordinates;
    std::uint32_t elementCount;
    DISP_Element* elements;
    DISP_Skin* skin;
    std::uint32_t options; // bit 0: the elements carry triangle strips
    std::uint32_t spriteListCount;
    DISP_SpriteList* spriteLists;
    void* collisionData;
    std::uint32_t flags;
    std::uint32_t vertexFormat;
    PCVertexBuffer* vertexBuffer;
    std::uint32_t noBufferFlag;
    // The source vertex of each renumbered vertex, collected under software vertex processing.
    struct DISP_IndexAccumulation* indexAccumulation;
    // Set once the drawing logged that the geometry exceeds the frame work area.
    std::uint8_t oversizeReported;
    // Chosen by scripts among the sub-materials of the visual's material list.
    std::uint32_t subMaterialSelector;
};

// A run of a triangle strip: its index pairs lie in the record's shared array.
struct DISP_Strip
{
    std::uint32_t pairCount;
    std::uint16_t* pairs; // pairCount pairs {vertex, coordinate}
};

struct DISP_StripRecord
{
    std::uint32_t word;
    std::uint32_t stripCount;
    DISP_Strip* strips;
    std::uint16_t* sharedPairs;
    std::uint32_t unused[3];
};

// The vertices at which camera-facing sprites are drawn.
struct DISP_SpriteList
{
    std::uint32_t pairCount;
    std::uint32_t materialNumber;
    std::uint16_t* pairs; // pairCount pairs
    std::uint32_t wordA;
    std::uint32_t wordB;
};

inline constexpr std::uint32_t DISP_GEOMETRY_STRIPS = 0x1;
inline constexpr std::uint32_t DISP_GEOMETRY_MAX_SPRITE_LISTS = 255;

// A new geometry with zeroed elements, the no-buffer flag 1 and its arrays (normals included).
DISP_Geometry* DISP_Geometry_Create(std::uint32_t vertexCount, std::uint32_t coordinateCount,
                                    std::uint32_t elementCount, std::uint32_t colourCount);
// Allocates the arrays from the counts in the record: positions, normals when asked, the colour array of
// the colour count when it is non-zero (the record keeps that count only in the array's count word),
// texture coordinates and zeroed elements.
void DISP_Geometry_AllocArrays(DISP_Geometry* geometry, bool withNormals, std::uint32_t colourCount);
void DISP_Geometry_FreeContents(DISP_Geometry* geometry);
// The type's Load: versions 0 to 7. Null (everything freed) for a block whose counts pass its bytes.
DISP_GraphicObject* DISP_Geometry_Load(DISP_GraphicObject* header, LOA_Cursor* cursor, WOR_World* world,
                                       std::uint32_t version);
void DISP_Geometry_RegisterType();
// Marks the textures of the material, of a material list only those of the sub-materials that the
// elements and sprite lists use.
void DISP_Geometry_CollectTextures(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject* material);

// The elements' renumbered vertices: order[i] is the source vertex of vertex i, counter the next number.
struct DISP_IndexAccumulation : public cvn::DefaultAllocated
{
    std::vector<std::uint16_t> order;
    std::uint16_t counter = 0;
};

// The skinned vertex formats drawn by the vertex shader: 52 and 64 bytes, three 16-bit bone indices at
// byte 24.
inline constexpr std::uint32_t DISP_VERTEX_FORMAT_SKINNED = 3;
inline constexpr std::uint32_t DISP_VERTEX_FORMAT_SKINNED_LARGE = 7;
inline constexpr std::uint32_t DISP_SKINNED_VERTEX_SIZE = 52;
inline constexpr std::uint32_t DISP_SKINNED_VERTEX_SIZE_LARGE = 64;
inline constexpr std::uint32_t DISP_VERTEX_BONES_OFFSET = 24;
// Extra flags bit: hardware buffer data follows the geometry body.
inline constexpr std::uint32_t DISP_GEOMETRY_EXTRA_BUFFERS = 0x8;

// Reads the hardware buffer data: at the cursor in the streamed form (after the element header), else the
// block of the key in the archive (a key the archive does not hold leaves the geometry without buffers).
// Makes the vertex buffer and an index list per element, renumbered under software vertex processing,
// and splits skinned meshes whose bones pass the renderer's limit. False when the data is damaged (one
// logged line): the geometry keeps no buffers.
bool DISP_Geometry_LoadBuffers(DISP_Geometry* geometry, LOA_Cursor* cursor, std::uint32_t key);
// Splits each element's triangles into bone groups of at most limit bones, each drawn as a child index
// list over vertex copies whose bone indices are group registers (3 x the bone's rank). Refused (false,
// nothing changed) when a vertex names a bone beyond the skin or the copies would pass 65535 vertices.
bool DISP_Geometry_SplitBones(DISP_Geometry* geometry, std::uint32_t limit, bool large);

// Six 16-bit indices and the word of a stored face.
void DISP_Geometry_ReadFace(LOA_Cursor* cursor, DISP_Face* face);
// faceCount + 1 faces, the extra face's word -1; no strips and no index list.
void DISP_Geometry_AllocFaces(DISP_Element* element);
// Construction of geometries built in code; each does nothing for a null geometry (element) or an index
// at or beyond its count. The vertex's normal is written when the geometry has normals.
void DISP_Geometry_SetVertex(DISP_Geometry* geometry, std::uint32_t i, float x, float y, float z, float nx, float ny,
                             float nz);
void DISP_Geometry_SetUV(DISP_Geometry* geometry, std::uint32_t i, float u, float v);
// Element i with the material number and faceCount fresh faces (its former faces freed).
void DISP_Geometry_SetElement(DISP_Geometry* geometry, std::uint32_t i, std::uint32_t materialNumber,
                              std::uint32_t faceCount);
void DISP_Element_SetFace(DISP_Element* element, std::uint32_t i, const DISP_Face* face);
// Every normal the sum of the unit normals of the faces around its vertex, normalised; a vertex without a
// face with an area keeps (0, 0, 0). Faces count alike whatever their area.
void DISP_Geometry_AverageFaceNormals(DISP_Geometry* geometry);
// Frees the element's faces, its strip record with both arrays and its index list.
void DISP_Geometry_FreeElement(DISP_Element* element);
// The geometry behind a graphic object: itself for types 1 and 12, the first child of a level-of-detail
// selector, else null.
DISP_Geometry* DISP_GeometryOf(DISP_GraphicObject* object);

// The data record of every effect kind, in the field order of its kind. In-memory records: pointers are
// native, so the byte offsets differ from the 32-bit layout; the parameter tables take offsetof of these.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

// The records hold only pointers to objects, so the incomplete type is enough here.
struct OBJ_GameObject;

// Kind 1.
struct GFX_Beam
{
    MATH_Vector start;
    MATH_Vector end;
    MATH_Vector up;
    float halfWidth;
    std::uint32_t colour;
    float capLength;
};

struct GFX_BoltPoint
{
    float angle;
    float radius;
    float fraction;
};

// Kind 2.
struct GFX_Lightning
{
    MATH_Vector start;
    MATH_Vector end;
    MATH_Vector up;
    float halfWidth;
    float amplitude;
    float clock;
    float growTime;
    float retractStart;
    float endOfLife;
    std::int32_t pointsWanted;
    std::int32_t flags;
    // Kept apart from pointsWanted: a plain field write to the wanted count does not resize the
    // array, so a walk over the points has to stop at this count.
    std::int32_t pointsAllocated;
    std::uint32_t colour;
    // A raw pointer in a record without a destructor: freeing the record does not free the array,
    // and copying the record makes both copies share it. The same holds for the array pointers of
    // the later kinds.
    GFX_BoltPoint* points;
};

// Kinds 4 and 5 (kind 4 uses the fields up to fadedColour).
struct GFX_Glow
{
    MATH_Vector position;
    MATH_Vector offset;
    float size;
    std::uint32_t glowFlags;
    float fade;
    float fadeOutTime;
    float sampleSpacing;
    float visibleFraction;
    std::uint32_t unused48[2];
    std::int32_t deletionMarker;
    MATH_Vector lastPosition;
    std::int32_t subMaterial;
    // Kind 4: colour and faded colour; kind 5: two stored floats over the same words.
    std::uint32_t colour;
    // GFX_WriteFloatParam copies bytes without converting, so a float stored over a colour word
    // keeps its bit pattern: 1.0f reads back as 0x3F800000. To get the float again, copy the bytes
    // out rather than cast the integer.
    std::uint32_t fadedColour;
    float stored[7];
    // The sizes, materials and colours of the layers are parallel arrays: one index 0-8 picks the
    // same layer in all three, so their lengths have to change together.
    float layerSizes[9];
    std::int32_t layerMaterials[9];
    std::uint32_t layerColours[9];
};

// Holds only what differs from puff to puff. Life, sizes and colours exist once, in the emitter,
// so a change there also reaches puffs that are already live.
struct GFX_Puff
{
    MATH_Vector position;
    MATH_Vector velocity;
    float age;
};

// Kind 6.
struct GFX_PuffEmitter
{
    MATH_Vector position;
    MATH_Vector velocity;
    float life;
    float velocityKept;
    float birthSize;
    float endSize;
    std::uint32_t birthColour;
    std::uint32_t endColour;
    std::int32_t capacity;
    std::int32_t live;
    std::uint32_t unused56;
    GFX_Puff* puffs;
    float pendingTime;
    bool capLogged; // a capacity above the cap was logged
};

// Kind 7.
struct GFX_CellGrid
{
    // Two bytes wide, so a parameter entry for it has to be Int16. An Int32 write at this offset
    // would run on over rows and columns.
    std::int16_t stored;
    // An Int8 write keeps only the low byte, so 300 would be stored as 44. The count has to stay
    // within 8, the length of rowHeights; columns is bound to columnWidths in the same way.
    std::uint8_t rows;
    std::uint8_t columns;
    std::uint32_t palette[8];
    MATH_Vector origin;
    float rowHeights[8];
    float columnWidths[8];
    // Room for 8 x 8 cells, to match the 8 row heights and 8 column widths.
    std::uint8_t cells[64];
};

// Kind 8.
struct GFX_MotionTracer
{
    float point[3];
    float timeLeft;
    float width;
    std::uint32_t colour;
    MATH_Vector lastViewPoint;
};

// Each spark has a life of its own, while the fountain holds only the range, so a new lifeMin or
// lifeMax does not by itself alter sparks already made.
struct GFX_Spark
{
    std::uint32_t flags;
    MATH_Vector position;
    MATH_Vector velocity;
    float life;
    float fade;
};

// Kind 9.
struct GFX_SparkFountain
{
    MATH_Vector position;
    MATH_Vector axis;
    MATH_Vector acceleration;
    float coneHalfAngle;
    float speedMin;
    float speedMax;
    float drag;
    float streakWidth;
    float lifeMin;
    float lifeMax;
    float stretch;
    float interval;
    float reignitionMin;
    float reignitionMax;
    std::int32_t slotsWanted;
    std::uint32_t colour;
    std::int32_t mode;
    // The length of the sparks array, which a plain write to slotsWanted leaves as it is; a walk
    // over the array is bounded by this count.
    std::int32_t slotsAllocated;
    std::int32_t live;
    float timer;
    GFX_Spark* sparks;
    bool capLogged;
};

// Carries its own life, lengths, width factor and colour, as the list record has none of them.
// Streaks in one list can therefore differ in all of these.
struct GFX_Streak
{
    MATH_Vector position;
    MATH_Vector velocity;
    float life;
    float birthLength;
    float endLength;
    float widthFactor;
    float age;
    std::uint32_t birthColour;
};

// Kind 10.
struct GFX_StreakList
{
    std::int32_t capacity;
    std::int32_t stored;
    std::int32_t live;
    GFX_Streak* streaks;
    // Slots of the array: the capacity may change after the first add.
    std::int32_t allocated;
    bool capLogged;
};

// Kind 11.
struct GFX_ScreenBlend
{
    std::uint32_t colourA;
    std::uint32_t colourB;
    float delay;
    float rise;
    float hold;
    float fall;
    float finalHold;
    float clock;
    float stored;
};

struct GFX_TrailPointTemplate
{
    MATH_Vector offset;
    MATH_Vector velocity;
    MATH_Vector offsetRange;
    MATH_Vector velocityRange;
    MATH_Vector acceleration;
    float floor;
    std::uint32_t colour;
    std::int32_t stored;
};

// The three 16-bit fields take 6 bytes and the compiler adds 2 of padding, so vFirst starts at
// byte 8 and the strand is 16 bytes long. Indices above 32767 do not fit.
struct GFX_TrailStrand
{
    std::int16_t first;
    std::int16_t second;
    std::int16_t stored;
    float vFirst;
    float vSecond;
};

// Has a colour and a floor of its own beside those in the template, so a point can keep its values
// when the template changes later.
struct GFX_TrailPoint
{
    MATH_Vector position;
    MATH_Vector velocity;
    MATH_Vector normal;
    std::uint32_t colour;
    float floor;
};

// Kind 12.
struct GFX_RibbonTrail
{
    float gravity;
    MATH_Vector drag;
    std::int32_t allocated;
    float minSpacing;
    std::int32_t textureRows;
    std::int32_t pointsPerRow;
    // One of four arrays that hang on this record, with strands, rowFlags and points. Each has its
    // own pointer, so code that replaces or frees the trail's storage has to deal with all four.
    GFX_TrailPointTemplate* templates;
    std::int32_t strandCount;
    GFX_TrailStrand* strands;
    std::int32_t rows;
    std::int32_t currentRow;
    std::int32_t* rowFlags;
    GFX_TrailPoint* points;
    std::int32_t lastTriangles;
    std::int32_t lastVertices;
    std::int32_t lastCoordinates;
    MATH_Vector axisX;
    MATH_Vector axisY;
    MATH_Vector axisZ;
    MATH_Vector base;
    std::int32_t selectedTemplate;
    std::int32_t selectedStrand;
    std::int32_t tooClose;
};

// Colour, size, growth and fall speed are held per particle, while the emitter holds the ranges
// and the colours of the phases. The two 16-bit fields fill one 32-bit word, so the floats follow
// without padding.
struct GFX_EmitterParticle
{
    std::uint32_t colour;
    std::uint16_t rotation;
    std::uint16_t free;
    float size;
    float growth;
    float fallSpeed;
    MATH_Vector position;
    MATH_Vector velocity;
    float age;
};

// Kind 13.
struct GFX_ParticleEmitter
{
    std::int32_t capacity;
    GFX_EmitterParticle* particles;
    MATH_Vector position;
    MATH_Vector velocity;
    MATH_Vector velocityKept;
    float gravity;
    float floor;
    MATH_Vector drift;
    float growthMin;
    float growthMax;
    float speedMin;
    float speedMax;
    MATH_Vector directionMin;
    MATH_Vector directionMax;
    float sizeMin;
    float sizeMax;
    MATH_Vector particleVelocityKept;
    float growthKept;
    float firstPhase;
    float secondPhase;
    // Derived from firstPhase: a phase of 0.5 goes with 2.0 here. A plain write to the phase does
    // not update it, so the two have to be set together, and a phase of 0 has no finite
    // reciprocal. The second pair works the same way.
    float firstPhaseReciprocal;
    float secondPhaseReciprocal;
    float ageNoise;
    std::int32_t subMaterial;
    std::int32_t stored;
    std::uint32_t startColour;
    std::uint32_t middleColour;
    std::uint32_t endColour;
    std::int32_t budget;
    std::int32_t visible;
    float interval;
    float nextEmission;
    float clock;
    bool capLogged; // a capacity above the cap was logged
};

// Kind 14.
struct GFX_WindowMask
{
    std::int32_t maskFlags;
    std::uint32_t colour;
    std::uint32_t markColour;
    float left;
    float top;
    float right;
    float bottom;
    float openingDelay;
    float openingTime;
    float closingTime;
    float clock;
    float markInsetX;
    float markInsetY;
    float markArmX;
    float markArmY;
    float markThickness;
};

// Kind 15.
struct GFX_Iris
{
    std::uint32_t colour;
    float delay;
    float close;
    float hold;
    float open;
    float clock;
};

// Kind 16.
struct GFX_MinimapPanel
{
    MATH_Vector turningFirst;
    MATH_Vector turningSecond;
    MATH_Vector mapOrigin;
    MATH_Vector mapExtent;
    MATH_Vector iconOffset;
    MATH_Vector fixedFirst;
    MATH_Vector fixedSecond;
    float zoom;
    float blinkPeriod;
    float openTime;
    float openTimeLeft;
    // This byte, the two unused ones and cornerRotation share one 32-bit word. An Int32 write at
    // this offset would overwrite cornerRotation too, so the entry has to be Int8.
    std::uint8_t flashingBlock;
    std::uint8_t unused101[2];
    std::uint8_t cornerRotation;
    std::int32_t blockMask;
    // GFX_RefreshMinimapEffects sets this to -1 and leaves blockMask alone, so the wanted mask
    // outlasts a refresh.
    std::int32_t appliedMask;
    // Plain pointers that do not keep the objects alive, so a slot has to be cleared before its
    // object goes away. The index is shared with trackedIcons.
    OBJ_GameObject* tracked[16];
    std::int32_t trackedIcons[16];
    std::int32_t iconTextures[16];
    // Has to stay within 0-16, the length of the tracked arrays.
    std::int32_t trackedCount;
    std::uint32_t palette[24];
    float blinkTimer;
    float flashTimer;
    std::uint32_t panelFlags;
};

// Kind 17.
struct GFX_ObjectRedraw
{
    // Does not keep the object alive; the effect must let go of it before the object is destroyed.
    OBJ_GameObject* owner;
    float stored;
    MATH_Vector position;
};

struct GFX_BurstRay
{
    float cosine;
    float sine;
    float unused;
    float length;
    float width;
    float fraction; // between the ray's direction and the next
    std::uint8_t direction;
    std::uint8_t nextDirection;
    // Fills the ray up to the asserted size: six floats make 24 bytes, the two directions 2 and
    // these 2, in all 28.
    std::uint8_t reserved[2];
};
// The fields behind the ray array keep their order and offsets.
static_assert(sizeof(GFX_BurstRay) == 28);

// Kind 18.
struct GFX_LightBurst
{
    MATH_Vector position;
    float jitterA;
    float lengthMinA;
    float lengthMaxA;
    float widthMinA;
    float widthMaxA;
    float jitterB;
    float lengthMinB;
    float lengthMaxB;
    float widthMinB;
    float widthMaxB;
    float reach;
    float ringRadius;
    float followTime;
    float drawDistance;
    // The rays the last build made; the render draws these, whatever the ray count field holds now.
    std::int32_t builtRays;
    // Can be written at any time without touching the rays array, so it says what the next build
    // should make and not how many rays are valid now.
    std::int32_t rayCount;
    std::uint32_t colour;
    std::int32_t burstFlags;
    std::uint8_t forcedHidden;
    // 128 rays of 28 bytes take 3584 bytes. A ray grown to 32 bytes would move weights and the
    // fields after it by 512. A build must not make more than 128 rays.
    GFX_BurstRay rays[128];
    float weights[8];
    std::int32_t sampleMask;
    MATH_Vector lastPosition;
};

// Kind 19.
struct GFX_TextSnapshot
{
    std::int32_t letterCount;
    std::uint32_t topColour;
    std::uint32_t bottomColour;
    float timeLeft;
    OBJ_GameObject* owner;
    // Neither this pointer nor coordinates comes with a length; letterCount is the only count in
    // the record, so it must not be changed without both arrays.
    float* corners;
    float* coordinates;
};

// Position, direction, up vector and life belong to the puff. Growth and colours exist only in the
// stream, so a change there applies to live puffs as well.
struct GFX_ExhaustPuff
{
    MATH_Vector position;
    MATH_Vector direction;
    MATH_Vector up;
    float life;
};

// Kind 20.
struct GFX_ExhaustStream
{
    MATH_Vector position;
    MATH_Vector direction;
    MATH_Vector up;
    float life;
    float growth;
    float interval;
    float speed;
    std::int32_t capacity;
    std::uint32_t birthColour;
    std::uint32_t endColour;
    std::int32_t live;
    std::int32_t stopped;
    GFX_ExhaustPuff* puffs;
    float clock;
    bool capLogged;
};

// Kind 21.
struct GFX_AxisGlow
{
    MATH_Vector position;
    MATH_Vector axis;
    float width;
    float stretchLimit;
    float backOffset;
    std::int32_t storedA;
    std::uint32_t colour;
    std::int32_t storedB;
};

// Unlike the particle of kind 13 it has no colour and no growth. The two 16-bit fields again fill
// one word, so size starts at byte 4.
struct GFX_SprayParticle
{
    std::uint16_t rotation;
    std::uint16_t free;
    float size;
    MATH_Vector position;
    MATH_Vector velocity;
    float age;
    float fallSpeed;
};

// Kind 22.
struct GFX_ParticleSpray
{
    std::int32_t capacity;
    std::int32_t subMaterial;
    std::int32_t stored;
    float sizeMin;
    float sizeMax;
    float gravity;
    float interval;
    float floor;
    float life;
    MATH_Vector position;
    MATH_Vector velocityMin;
    MATH_Vector velocityMax;
    std::int32_t live;
    GFX_SprayParticle* particles;
    float nextEmission;
    float clock;
    bool capLogged; // a capacity above the cap was logged
};

// Kind 23.
struct GFX_ScreenGauge
{
    float x;
    float y;
    float width;
    float height;
    float level;
    float alpha;
    std::int32_t materialA;
    std::int32_t materialB;
    OBJ_GameObject* owner;
};

// Only pointers to components are stored here. Code that deletes one has to include the full
// class, because deleting through an incomplete type does not run a proper destructor.
class GFX_Component;

// Kind 24.
struct GFX_CompoundEffect
{
    // Added to the quads' places (fractions of the view); on the screen, the place and depth of the
    // object components.
    MATH_Vector origin;
    float value;
    float opacity;
    // A fixed table, so a component index has to stay within 0-63. With 8-byte pointers it takes
    // 512 bytes, with 4-byte pointers 256.
    GFX_Component* components[64];
};

// Kind 25.
struct GFX_ScreenFade
{
    std::uint32_t colour;
    float fadeIn;
    float hold;
    float fadeOut;
    float clock;
};

// Kind 26.
struct GFX_ScreenEffect
{
    float strength;
    std::int32_t request;
    std::int32_t style;
    float warp17;
    float warp21;
    float warpAngle;
    // The four saved bytes fill one 32-bit word, so elapsed follows without padding; each needs a
    // write of one byte to leave its neighbours alone.
    std::uint8_t savedBlue;
    std::uint8_t savedGreen;
    std::uint8_t savedRed;
    std::uint8_t savedOn;
    float elapsed;
    std::int32_t state;
    std::int32_t flashFlags;
    float flashATime;
    float flashBTime;
};

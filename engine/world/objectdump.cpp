#include "engine/world/objectdump.h"

#include "engine/base/engclock.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/textvisual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/modifiers/modifierdump.h"
#include "engine/modifiers/rendersettings.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/shellhooks.h"
#include "engine/world/soundlistener.h"
#include "engine/world/testaidfile.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "pc/render/renderoptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
constexpr std::uint32_t kDumped = OBJ_ID_EVENT_TRACKS | OBJ_ID_ANIMATED | OBJ_ID_GENERATED;

bool ShowsDetailSelector(const OBJ_GameObject* object)
{
    return DISP_GraphicObjectTypeIndex(OBJ_GetGraphicObject(object)) == DISP_TYPE_LEVEL_OF_DETAIL;
}

std::uint32_t KeyOf(const OBJ_GameObject* object)
{
    const std::uint32_t position = LOA_GetPositionOfAddress(object);
    return position == LOA_kNone ? LOA_kNone : BIG_GetKeyOfPos(position);
}

// The further objects asked for by key (hexadecimal, separated by commas), read once.
const std::vector<std::uint32_t>& ExtraKeys()
{
    static const std::vector<std::uint32_t> keys = []
    {
        std::vector<std::uint32_t> parsed;
        std::istringstream list(ENG_TestAidPath("TVM_OBJECT_DUMP_KEYS"));
        for (std::string item; std::getline(list, item, ',');)
        {
            char* end = nullptr;
            const unsigned long key = std::strtoul(item.c_str(), &end, 16);
            if (end != item.c_str() && *end == '\0' && key <= 0xFFFFFFFFul)
            {
                parsed.push_back(static_cast<std::uint32_t>(key));
            }
        }
        return parsed;
    }();
    return keys;
}

// Objects with event tracks, animation, an AI instance, modifiers or a level-of-detail visual, made at run
// time, attached at run time (a hierarchy part without an initial father), or asked for by key.
bool Dumped(const OBJ_GameObject* object)
{
    if ((object->identityFlags & kDumped) || ShowsDetailSelector(object) ||
        (object->extended && (object->extended->ai || object->extended->modifiers)))
    {
        return true;
    }
    const OBJ_HierarchyData* hierarchy =
        (object->identityFlags & OBJ_ID_ATTACHED) && object->base ? object->base->hierarchy : nullptr;
    if (hierarchy && !hierarchy->initialFather)
    {
        return true;
    }
    const std::vector<std::uint32_t>& extra = ExtraKeys();
    return !extra.empty() && std::find(extra.begin(), extra.end(), KeyOf(object)) != extra.end();
}

// The file named by the variable, read once; empty when unset.
const std::string& DumpPath()
{
    static const std::string path = ENG_TestAidPath("TVM_OBJECT_DUMP");
    return path;
}

std::uint64_t g_frame = 0;

// The keyed object each run-time copy started from, while the dump is on.
std::unordered_map<const OBJ_GameObject*, std::uint32_t>& Origins()
{
    static std::unordered_map<const OBJ_GameObject*, std::uint32_t> origins;
    return origins;
}

// The name field: the origin of a copy, else the key.
std::uint32_t NameOf(const OBJ_GameObject* object, std::uint32_t key)
{
    const auto origin = Origins().find(object);
    return key == LOA_kNone && origin != Origins().end() ? origin->second : key;
}

// A character buffer that snprintf writes into from its current end: a result past the end leaves the
// text cut there, and the length never passes it.
struct LineBuffer
{
    char* out;
    std::size_t size;
    std::size_t used = 0;

    char* End() const { return out + used; }
    std::size_t Left() const { return size - used; }
    void Advance(int written)
    {
        if (written > 0)
        {
            used = std::min(used + static_cast<std::size_t>(written), size - 1);
        }
    }
};

// An animated object's current action id, item and repeat counter, its first player's first-track
// elapsed time, and the world translations of its channels 2, 3, 5 and 6 (the player's pelvis and feet among
// them).
void DumpAnimation(OBJ_GameObject* object, LineBuffer& line)
{
    const ANI_AnimData* animation = ANI_Get(object);
    if (!animation)
    {
        return;
    }
    float elapsed = 0.0f;
    const ANI_Player* first = animation->players[0];
    if (ANI_HasPlayer(first) && first->controller.layers)
    {
        EVE_GetTrackTimes(&first->controller.layers[0].set, 0, &elapsed, nullptr);
    }
    line.Advance(std::snprintf(line.End(), line.Left(), "\ta\t%u\t%u\t%u\t%.6f", animation->actionId, animation->item,
                               animation->repeat, elapsed));
    for (int id : {2, 3, 5, 6})
    {
        const OBJ_GameObject* channel = ANI_GetChannelObject(object, id);
        const MATH_Matrix& m = channel ? channel->matrices[0] : MATH_IdentityMatrix;
        line.Advance(std::snprintf(line.End(), line.Left(), "\t%.6f\t%.6f\t%.6f", m.m[3][0], m.m[3][1], m.m[3][2]));
    }
}

// An object with a text visual: "t" and the characters of its string 0.
void DumpText(OBJ_GameObject* object, LineBuffer& line)
{
    if (!DISP_ObjGetTextVisual(object))
    {
        return;
    }
    char text[256];
    const std::int32_t count = DISP_Text_CopyChars(object, 0, 0, -1, text, sizeof text);
    line.Advance(std::snprintf(line.End(), line.Left(), "\tt\t%.*s", static_cast<int>(count), text));
}

// An animated object or one with a level-of-detail visual: "v" and the six words of its bounding volume
// (as floats: a box's corners; a sphere's or cylinder's centre, radius, half-height and kind word).
void DumpVolume(const OBJ_GameObject* object, LineBuffer& line)
{
    const OBJ_BoundingVolume* v = object->volume;
    if (!v || !((object->identityFlags & OBJ_ID_ANIMATED) || ShowsDetailSelector(object)))
    {
        return;
    }
    line.Advance(std::snprintf(line.End(), line.Left(), "\tv\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f", v->min.x, v->min.y,
                               v->min.z, v->max.x, v->max.y, v->max.z));
}

// A matrix that carries axis scales: "s" and the scales of the X, Y and Z axes.
void DumpScale(const MATH_Matrix& m, LineBuffer& line)
{
    if (m.flags & MATH_MF_SCALE)
    {
        line.Advance(std::snprintf(line.End(), line.Left(), "\ts\t%.6f\t%.6f\t%.6f", m.m[0][3], m.m[1][3], m.m[2][3]));
    }
}

// One line of the object.
void DumpObject(OBJ_GameObject* object, std::string& lines)
{
    const std::uint32_t key = KeyOf(object);
    const MATH_Matrix& m = object->matrices[0];
    char text[1024];
    LineBuffer line{text, sizeof text};
    // The object model keeps no name: the key stands for it, or a copy's origin.
    line.Advance(std::snprintf(
        line.End(), line.Left(), "%llu\t%lld\t%08x\t%08x\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f\t%08x",
        static_cast<unsigned long long>(g_frame), static_cast<long long>(TIM_Clock.gameTime / 1000), key,
        NameOf(object, key), m.m[3][0], m.m[3][1], m.m[3][2], m.m[0][0], m.m[0][1], m.m[0][2], object->secondFlags));
    const EVE_TrackSet* set = object->extended ? object->extended->eventTracks : nullptr;
    if (set && set->list && set->runStates && set->list->trackCount)
    {
        line.Advance(
            std::snprintf(line.End(), line.Left(), "\t%u\t%.6f", set->runStates[0].eventIndex, set->runStates[0].time));
    }
    DumpAnimation(object, line);
    line.used += MDF_DumpModifiers(object, line.End(), line.Left());
    DumpText(object, line);
    DumpVolume(object, line);
    DumpScale(m, line);
    lines.append(text, line.used);
    lines += '\n';
}

// The frame's line of the sound listener, while there is one.
void DumpListener(std::string& lines)
{
    const SoundListener* listener = SNDG_GetListener();
    if (!listener)
    {
        return;
    }
    MATH_Vector at;
    listener->GetPosition(&at);
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%llu\t%lld\tlistener\t%.6f\t%.6f\t%.6f\n",
                                static_cast<unsigned long long>(g_frame),
                                static_cast<long long>(TIM_Clock.gameTime / 1000), at.x, at.y, at.z);
    lines.append(line, static_cast<std::size_t>(n));
}
// The frame's line of the shell's top menu page, while one is open.
void DumpMenu(std::string& lines)
{
    const char* page = ENG_CallShell(ENG_GetShellHooks().topMenuPage);
    if (!page)
    {
        return;
    }
    lines += std::to_string(g_frame) + '\t' + std::to_string(TIM_Clock.gameTime / 1000) + "\tmenu\t" + page + '\n';
}
// The frame's camera line: the camera's position and the renderer options the render-option zones, gates
// and proximity blends set, and the hit tint's, each with its on/off state and the parameters they write.
void DumpCamera(std::string& lines)
{
    struct Option
    {
        int id;
        int parameters;
    };
    constexpr Option kOptions[] = {{8, 1}, {21, 8}, {22, 0}, {25, 3}, {26, 4}, {27, 6}, {29, 3}};
    const MATH_Vector at = MDF_CameraPosition();
    char text[512];
    LineBuffer line{text, sizeof text};
    line.Advance(std::snprintf(line.End(), line.Left(), "%llu\t%lld\tcamera\t%.6f\t%.6f\t%.6f",
                               static_cast<unsigned long long>(g_frame),
                               static_cast<long long>(TIM_Clock.gameTime / 1000), at.x, at.y, at.z));
    for (const Option& option : kOptions)
    {
        line.Advance(std::snprintf(line.End(), line.Left(), "\t%d\t%d", option.id, DISP_IsRenderOptionOn(option.id)));
        for (int p = 0; p < option.parameters; ++p)
        {
            line.Advance(std::snprintf(line.End(), line.Left(), "\t%.6f", DISP_GetRenderOptionParam(option.id, p)));
        }
    }
    lines.append(text, line.used);
    lines += '\n';
}
// The frame's line of the world variants the scripts selected, while any is: each group (hex) and its
// variant, as the world loader reads them.
void DumpVariants(std::string& lines)
{
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> variants = WOR_Variants();
    if (variants.empty())
    {
        return;
    }
    lines += std::to_string(g_frame) + '\t' + std::to_string(TIM_Clock.gameTime / 1000) + "\tvariants";
    for (const auto& [group, variant] : variants)
    {
        char text[16];
        std::snprintf(text, sizeof text, "\t%x\t%u", group, static_cast<unsigned>(variant));
        lines += text;
    }
    lines += '\n';
}
} // namespace

void ENG_NoteCopy(const OBJ_GameObject* copy, const OBJ_GameObject* source)
{
    if (DumpPath().empty() || !copy || !source)
    {
        return;
    }
    Origins()[copy] = NameOf(source, KeyOf(source));
}

void ENG_ForgetCopy(const OBJ_GameObject* object)
{
    if (!DumpPath().empty())
    {
        Origins().erase(object);
    }
}

void ENG_DumpObjects()
{
    ++g_frame;
    if (DumpPath().empty() || !ENG_MainWorld)
    {
        return;
    }
    std::string lines;
    DumpListener(lines);
    DumpMenu(lines);
    DumpCamera(lines);
    DumpVariants(lines);
    WOR_Table_ForEach(&ENG_MainWorld->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          if (Dumped(object))
                          {
                              DumpObject(object, lines);
                          }
                      });
    // Objects made at run time and given through their owner to a world the super world merged live in
    // that world's table only.
    for (WOR_World* world : WOR_MergedWorlds())
    {
        if (world == ENG_MainWorld)
        {
            continue;
        }
        WOR_Table_ForEach(&world->allObjects,
                          [&](OBJ_GameObject* object)
                          {
                              if (object->identityFlags & OBJ_ID_GENERATED)
                              {
                                  DumpObject(object, lines);
                              }
                          });
    }
    if (lines.empty())
    {
        return;
    }
    ENG_AppendToFile(DumpPath(), lines);
}

#include "engine/modifiers/modifierdump.h"

#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
// Appends to a bounded buffer; the text stops at the end of the buffer.
struct Line
{
    char* out;
    std::size_t size;
    std::size_t used = 0;

    void Add(const char* format, ...)
    {
        if (used + 1 >= size)
        {
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + used, size - used, format, args);
        va_end(args);
        if (n > 0)
        {
            used = std::min(used + static_cast<std::size_t>(n), size - 1);
        }
    }
    void Translation(const OBJ_GameObject* object)
    {
        const float* t = object ? object->matrices[0].m[3] : nullptr;
        Add("\t%.6f\t%.6f\t%.6f", t ? t[0] : 0.0f, t ? t[1] : 0.0f, t ? t[2] : 0.0f);
    }
};
} // namespace

std::size_t MDF_DumpModifiers(const OBJ_GameObject* object, char* out, std::size_t size)
{
    const MDF_Modifier* first = object && object->extended ? object->extended->modifiers : nullptr;
    if (!first || size == 0)
    {
        return 0;
    }
    Line line{out, size};
    int count = 0;
    for (const MDF_Modifier* m = first; m; m = m->next)
    {
        ++count;
    }
    line.Add("\tm\t%d", count);
    for (const MDF_Modifier* m = first; m; m = m->next)
    {
        const std::uint32_t type = m->type ? m->type->id : 0;
        line.Add("\t%u\t%08x", type, m->flags);
        if (type == MDF_TYPE_TWO_BONE_IK && m->data)
        {
            const auto* ik = static_cast<const MDF_IKData*>(m->data);
            line.Translation(ik->root);
            line.Translation(ik->middle);
            line.Translation(ik->end);
        }
        else if (type == MDF_TYPE_FORCE_SOURCE)
        {
            const ForceSource* source = MDF_GetForceSource(m);
            const ForceSource none{};
            const ForceSource& s = source ? *source : none;
            line.Add("\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f", s.updatedAt, s.strength, s.force.x, s.force.y, s.force.z);
        }
        else if (type == MDF_TYPE_MUSIC_ZONE && m->data)
        {
            line.Add("\t%08x", static_cast<const MDF_MusicZoneData*>(m->data)->flags);
        }
    }
    return line.used;
}

/*
 * Tests a path's last component against the reserved device names, ignoring trailing separators,
 * the extension and letter case, so "dir/com1.txt/" is reduced to "com1" and matches.
 */
#include "platform/devicenames.h"

#include "platform/pathmodel.h"

bool PLAT_IsDeviceName(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
    {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The extension does not count: the system reads only what stands before the first dot.
    name = name.substr(0, name.find('.'));
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"})
    {
        if (PLAT_EqualNoCase(name, device))
        {
            return true;
        }
    }
    const std::string_view stem = name.substr(0, 3);
    // The length test comes first, so name[3] exists when read; COM0 and COM10 do not match.
    return name.size() == 4 && (PLAT_EqualNoCase(stem, "COM") || PLAT_EqualNoCase(stem, "LPT")) && name[3] >= '1' &&
           name[3] <= '9';
}

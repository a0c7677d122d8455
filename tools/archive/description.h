// Text descriptions from which the archive tool writes archives. One statement per line; '#' starts
// a comment; numbers are decimal or 0x-prefixed hexadecimal; paths are relative to the folder given.
//
// Engine archive:
//   universe KEY               the universe key of the header
//   key KEY PATH               an item holding the file's bytes
//   language KEY KEY...        a per-language table under KEY, one key per language
//   description LENGTH TEXT    the description record (key 0xFC000003), LENGTH bytes, TEXT at offset 32
//   alias KEY EARLIER          one more FAT entry for what an earlier key names
//   nodata KEY                 a key recorded without data
//   empty                      an empty FAT slot
//   block                      starts the next FAT block
//   bin KEY MODE...            a bin under KEY; MODE is raw, lzo, twopass (used block after block,
//                              lzo when none is given) or uncompressed; the file lines after it fill it
//   file KEY PATH              a streamed file of the last bin
//   binsizes                   the bin-size table (key 0xFC000002)
// and the statements of world and object items (worlddescription.h): world, gao, keylist, objects,
// modifier, pairlist, pair, tableref, link, type, worldtable, listkeys, textlist, textblock, texttable, strings,
// shape, set, worldbin, textbin. Their items and bins join the last FAT block.
// Named-file archive: one "NAME PATH" line per file.
//
// Malformed lines throw std::runtime_error naming the line.
#pragma once

#include "tools/archive/bigwriter.h"
#include "tools/archive/namedwriter.h"

#include <filesystem>
#include <string_view>

namespace tvm_tools
{

BigArchive ParseBigDescription(std::string_view text, const std::filesystem::path& folder);
NamedArchive ParseNamedDescription(std::string_view text, const std::filesystem::path& folder, bool namesEndWithNul);

} // namespace tvm_tools

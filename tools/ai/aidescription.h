// Text descriptions from which tvm-ai writes AI files. One statement per line; '#' starts a comment;
// numbers are decimal or 0x-prefixed hexadecimal; floats are written as decimals.
//
//   layout full|streamed           the layout of the files that follow (full at the start)
//   instance KEY MODEL VARIABLES   an instance file (0 or 0xFFFFFFFF: none)
//   model KEY                      a model file; the part lines after it are its entries:
//   part KEY EXTENSION               one entry (any 4-character extension, key 0 allowed)
//   variables KEY                  a variables file; the lines after it describe it:
//   header WORD                      its header word
//   var NAME TYPE [FLAGS] [dims D...] [= WORD...]
//                                    a variable: type id, flags (0x10 saved, 0x20 reinit), dimension
//                                    words (outermost first) and its packed initial words
//   nonames                          name count 0
//   track T KEY                      the function key of track T (0-4)
//   event KEY                        one more event function key
//   function KEY [FRAME]           a function file with its local frame size; node lines follow:
//   int N | float F | bool 0|1 | string TEXT | ref TYPE KEY | const TYPE WORD
//   local OFFSET TYPE | localarray OFFSET TYPE DIMS | var NAME | vararray NAME DIMS
//                                    (var names are those of the last variables file)
//   text KEY INDEX | op ID|SYMBOL | native ID | field ID | label NAME | jump OP LABEL
//   call ID | argsend | body ID | bodyend | list OFFSET | eventvalue TYPE
//   raw OPERAND FIELD FLAGS KIND     a node as it stands (for bad files)
//   ttt KEY text|binary [VERSION]  a translation table; entries follow:
//   dyn ID MODEL FILE RETURN [PARAM...]
//   count NAME VALUE               overrides a count of the last file: N M L K (function), D C R B E
//                                  (variables), count NBParam (translation table, NBParam of the last
//                                  entry)
//   truncate SIZE                  keeps the first SIZE bytes of the last file
//   patch OFFSET WORD              writes a 32-bit word into the last file
//   universe KEY                   the instance whose files a streamed archive puts in its bin
//
// Malformed lines throw std::runtime_error naming the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvm_tools
{

struct AiDescriptionOutput
{
    // Each file's key and bytes, in description order.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> files;
    // The archive description lines ("key", then for a streamed universe "bin" and "file" lines in load
    // order) that name each file as FILE_NAME(key).
    std::string fragment;
};

// The name under which tvm-ai writes a file: eight hexadecimal digits and ".ai".
std::string AiFileName(uint32_t key);
AiDescriptionOutput BuildAiDescription(std::string_view text);

} // namespace tvm_tools

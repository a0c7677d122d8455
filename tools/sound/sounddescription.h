// Text descriptions from which tvm-sound writes a sound project, its banks and maps. One statement per
// line; '#' starts a comment; integers are decimal or 0x-prefixed hexadecimal (a leading '-' allowed);
// paths are relative to the folder given. A WORD is an integer, a real with the suffix 'r' (16.16, as
// levels and times are stored) or a real with the suffix 'f' (a 32-bit float).
//
// Project (the file NAME.SP0):
//   project NAME                         the project's name ("gamesnd" when none is given)
//   loadtype TYPE                        BANK or MAPS (at most 8 characters)
//   localised N | maxstreams N | streamtime N | eventnames N
//   obstruction RATIO                    the obstruction low-frequency ratio (float)
//   setting OFFSET WORD                  one more header word at 20, 32 to 52
//   reverb ID                            a reverb effect with zero properties
//   occlusion ID OCCLUSION LF ROOM DIRECT
//   channel ID NAME                      a MultiTrack channel
//   texture ID EDITORID RATE DAMPING     a sound texture (rate and damping floats)
//   toc NAME [localised]                 a table-of-contents entry
//   bankset NAME BANK...                 a bank set and its member banks
//   default PAIR TIME WORD               default pair 1 to 6: time in seconds, second word
//   rolloff WORD WORD WORD WORD
// Banks (NAME.SB0) and maps ("MAPS.SM0", or "MAPS.LM0" when localised); the statements after one fill it:
//   bank NAME
//   map NAME ID [fixed] [localised]
//   submap ID                            a submap of the last map: binds and sample data go to it
//   bind BINARYID OFFSET
//   event EDITORID KIND [OFFSET=WORD...] a 108-byte event record, the words at their byte offsets
//   resource ID TYPE ARRAY VOLUME [OFFSET=WORD...]
//                                        a descriptor: ARRAY is its array's offset in the extra data (a
//                                        WORD, or 'here' for the extra data's current end), VOLUME in dB
//   extra WORD...                        words appended to the extra data
// Sample data, then the sample that takes it:
//   data tone RATE CHANNELS BITS FREQUENCY LEVEL FRAMES
//   data noise RATE CHANNELS BITS LEVEL FRAMES SEED
//   data click RATE CHANNELS BITS LEVEL FRAMES AT
//   data sweep RATE CHANNELS BITS FROM TO LEVEL FRAMES
//   data wav PATH                        8- or 16-bit PCM
//   encode ima | adpcm BITS [midside] | vorbis QUALITY
//                                        the data (16-bit) becomes IMA-ADPCM, block ADPCM of 4 or 6 bits
//                                        or Ogg Vorbis; the sample's decoder word follows
//   sample ID [looping] [3d] [software] [kind1 | kind2] [attack FRAMES] [volume DB] [voices N] [pairs N]
//          [pan N] [reverb N] [streamed FILE]
//                                        a sample descriptor over the data: in the sub-block of its kind
//                                        (0; 1 with kind1, 2 with kind2) of the bank or submap, or in a
//                                        file of its own (at most 37 characters) when streamed
// Tracks (each the 16-bit data before it, coded or not), then the MultiTrack that takes them (2 to 8; its track
// table appended to the extra data; in memory its data is sub-block 1, which in a bank it must start):
//   track
//   multitrack ID CHANNEL [looping] [3d] [chunk BYTES] [preload BYTES] [volume DB] [streamed FILE]
//                                        CHUNK: each track's bytes per chunk (4096 when not given);
//                                        PRELOAD: each track's first bytes (at most all of them) held in the
//                                        preload block before the chunks (none when not given)
// Synth slots, then the synth that takes them (its descriptor, its slot table and arrays appended to the
// extra data; reals are floats, the layout is in tools/sound/sounddescriptor.h):
//   slot KEY [FREQUENCY AMPLITUDE DECAY]... [coefficients C...]
//   synth ID FREQUENCY [3d] [burst] [lowpass] [channels N] [volume DB] [damping X] [maxspeed X] [gain X]
//         [burstlevel DB] [noisedecay X] [burstgain X] [grainlevel X] [rolling DB] [low HZ] [high HZ]
//         [scraping DB]
//
// Malformed lines throw std::runtime_error naming the line.
#pragma once

#include "tools/sound/soundbank.h"
#include "tools/sound/soundmaps.h"
#include "tools/sound/soundproject.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tvm_tools
{

struct SoundFileOut
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct SoundDescription
{
    std::string name = "gamesnd";
    SoundProject project;
    std::vector<std::pair<std::string, SoundBank>> banks;
    std::vector<SoundMap> maps;
    std::vector<SoundMap> localisedMaps;
    std::vector<SoundFileOut> streams; // streamed samples' own files
};

SoundDescription ParseSoundDescription(std::string_view text, const std::filesystem::path& folder);
// The files to write, by name: the project, the banks, the Maps files (when there are maps) and the
// streamed samples' files.
std::vector<SoundFileOut> SoundDescriptionFiles(const SoundDescription& description);

} // namespace tvm_tools

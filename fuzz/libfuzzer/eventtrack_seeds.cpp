// Writes the event-track loader's seed corpus into a folder: eventtrack_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/world/eventtrack_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_EventTrackSeeds()), ".bin");
}

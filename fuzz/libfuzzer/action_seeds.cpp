// Writes the action-kit and channel-map loaders' seed corpus into a folder: action_seeds FOLDER.
#include "fuzz/libfuzzer/seedfolder.h"
#include "fuzz/world/action_target.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_ActionSeeds()), ".bin");
}

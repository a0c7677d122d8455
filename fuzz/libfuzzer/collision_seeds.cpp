// Writes the collision readers' seed corpus into a folder: collision_seeds FOLDER.
#include "fuzz/collision/collision_target.h"
#include "fuzz/libfuzzer/seedfolder.h"

int main(int argc, char** argv)
{
    return FUZZ_SeedProgram(argc, argv, FUZZ_CorpusOf(FUZZ_CollisionSeeds()), ".bin");
}

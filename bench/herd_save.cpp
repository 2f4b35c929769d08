// Writes a save folder with every track owned and N horses on each, for whole-process runs:
// herd_save FOLDER [HORSES]
#include <cstdio>
#include <cstdlib>

#include "HerdScenes.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: herd_save FOLDER [HORSES]\n");
        return 2;
    }
    const int horses = argc > 2 ? std::atoi(argv[2]) : 30;
    auto store = PrefStore::OpenFolder(argv[1]);
    herd::WriteOwnedTracks(*store, horses);
    store->Save();
    return 0;
}

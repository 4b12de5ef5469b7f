#pragma once
// --smoke: the suite runs every benchmark program so, to see that it still runs, not to time
// it: the program takes its smallest size. takeSmokeFlag() removes the flag from the command
// line (Google Benchmark would refuse it) and says whether it was there.

#include <cstring>

inline bool takeSmokeFlag(int& argc, char** argv)
{
    bool found = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--smoke") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

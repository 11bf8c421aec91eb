// layoutc SOURCE OUTPUT [SOURCE OUTPUT ...]: compiles layout sources into binary layout files.
#include <cstdio>
#include <string>

#include "LayoutCompiler.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s SOURCE.lyd OUTPUT.lyb [SOURCE.lyd OUTPUT.lyb ...]\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string error;
        if (!layoutc::compileLayoutFile(argv[i], argv[i + 1], &error)) {
            std::fprintf(stderr, "layoutc: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

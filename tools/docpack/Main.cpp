// docpack [--stored] SOURCE OUTPUT [SOURCE OUTPUT ...]: packs JSON documents into binary document
// containers (compressed unless --stored).
#include <cstdio>
#include <string>

#include "DocumentPacker.h"

int main(int argc, char** argv) {
    int first = 1;
    bool compress = true;
    if (argc > 1 && std::string(argv[1]) == "--stored") {
        compress = false;
        first = 2;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "usage: %s [--stored] SOURCE.json OUTPUT [SOURCE.json OUTPUT ...]\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        std::string error;
        if (!docpack::packDocumentFile(argv[i], argv[i + 1], compress, &error)) {
            std::fprintf(stderr, "docpack: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

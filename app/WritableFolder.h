// Start-up tidying of the writable folder: what runs that ended abruptly (a crash, a kill) left
// behind would otherwise pile up. A battle log still open in a running process is locked by it, and
// a temporary file names the process writing it, so a second program running beside the first
// leaves the first one's files alone.
#pragma once

#include <string>

// Removes, from `libraryFolder` and its "savedgames/": battle logs ("gamelog-*.json") nobody is
// writing (a run that ended without finishing its log), and temporary files of atomic writes
// ("*.tmp-PID" and "*.tmp-PID-N") whose process is gone.
void tidyWritableFolder(const std::string& libraryFolder);

// The launch decisions that do not need a screen: what "data/start.json" says (mod name, fixed
// language, design ratios), which design ratio fits the frame, and the display plan (art search
// paths, definition, content and general scale) from the window, the "texture-res" setting and the
// machine's memory. The application delegate applies them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DesignRatio {
    int32_t rw = 16;
    int32_t rh = 10;
    float ratio = 1.6f;
    float pw = 1280.0f;
    float ph = 800.0f;
    std::string name = "16_10";
};

struct StartDocument {
    bool read = false;
    std::string modName = "Vandrel2D";
    std::string fixedLanguage;
    std::vector<DesignRatio> designRatios;
};

// Reads "data/start.json" through the search paths. A missing or unreadable document gives the
// defaults; a read one without a usable ratio logs "Loaded 0 design ratios.".
StartDocument readStartDocument(const std::string& resource = "data/start.json");
// The same from the document's text (`read` false when the text is not a JSON object).
StartDocument parseStartDocument(const std::string& text);

// The ratio whose width / height is nearest `aspect` (the earlier on a tie); without any, 16:10 at
// 1280 x 800 with the warning "Did not find a design ratio.".
DesignRatio chooseDesignRatio(const std::vector<DesignRatio>& ratios, float aspect);

struct DisplayFacts {
    float viewportWidth = 0.0f;  // pixels
    float viewportHeight = 0.0f;
    std::string textureRes;      // the setting as read
    uint64_t physicalMemory = 0; // bytes
    bool artFolders = false;     // "art/sd" and "art/hd" both exist under the executable folder
    std::string ratioName;       // the chosen design ratio's name
};

struct DisplayPlan {
    std::vector<std::string> searchPaths;
    float contentScale = 1.0f;
    bool hdMode = false;
    bool lowMemory = false;
    bool largeWindow = false;
    float generalScale = 1.0f;
    // "texture-res" to write back ("auto") when the setting was none of the known values.
    bool rewriteTextureRes = false;
    std::vector<std::string> logLines; // "mem=..." and the summary line, for "sysInfo"
};

DisplayPlan planDisplay(const DisplayFacts& facts);

// A number as the log lines show it: whole numbers without a fraction ("2048", "1.5").
std::string formatNumber(float value);

// Whether "art/sd" and "art/hd" both exist under the executable folder.
bool hasArtFolders();
// The art search paths of a run without a window (standard definition), put before the file
// utilities' own search paths, so that a headless battle finds the mod's art as the program does.
void useHeadlessArtSearchPaths();
// `paths` first, then the file utilities' present search paths that are not among them.
void prependSearchPaths(const std::vector<std::string>& paths);

/*
 * Works out how the program starts up: what its start document says, which design ratio suits the
 * screen, and which art folders and scales to use. Both ways of reading the document, from a text
 * or from a resource, end in fromDocument. planDisplay only computes from the facts it is given
 * and returns its log lines with the plan; prependSearchPaths is what changes the engine's search
 * paths. The headless setup joins the two with fixed facts.
 */
#include "Startup.h"

#include "platform/FileUtils.h"
#include "utils/Files.h"
#include "utils/JsonDepth.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// High definition needs at least this much memory (1920 MiB).
constexpr uint64_t kHighDefinitionMemory = 2013265920ull;

// A member that is missing or of the wrong type keeps its default and the rest is still read. The
// read flag is set only when the root is an object, so it tells an empty document from an unusable
// one.
StartDocument fromDocument(const rapidjson::Document& document)
{
    StartDocument start;
    if (!document.IsObject())
        return start;
    start.read = true;
    if (const auto name = document.FindMember("modname"); name != document.MemberEnd() && name->value.IsString())
        start.modName = name->value.GetString();
    if (const auto language = document.FindMember("fixedLanguage");
        language != document.MemberEnd() && language->value.IsString())
        start.fixedLanguage = language->value.GetString();
    if (const auto ratios = document.FindMember("designratios"); ratios != document.MemberEnd() && ratios->value.IsArray()) {
        for (const auto& entry : ratios->value.GetArray()) {
            if (!entry.IsObject())
                continue;
            // Gives 0 for a missing key and for any value not written as an integer: a height of
            // 9.0 counts as 0, and its entry is skipped below.
            const auto integer = [&entry](const char* key) {
                const auto found = entry.FindMember(key);
                return found != entry.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
            };
            DesignRatio ratio;
            ratio.rw = integer("rw");
            ratio.rh = integer("rh");
            // A zero height would make the quotient infinite: such an entry can never be chosen.
            if (ratio.rh == 0)
                continue;
            // Converted before dividing, so 16 and 9 give about 1.778 and not 1. The name made
            // from them, "16_9", later picks the folder "cs_16_9".
            ratio.ratio = static_cast<float>(ratio.rw) / static_cast<float>(ratio.rh);
            ratio.pw = static_cast<float>(integer("pw"));
            ratio.ph = static_cast<float>(integer("ph"));
            ratio.name = std::to_string(ratio.rw) + "_" + std::to_string(ratio.rh);
            start.designRatios.push_back(ratio);
        }
    }
    if (start.designRatios.empty())
        logger_log(LOGGER_WARNING, "Loaded 0 design ratios.");
    return start;
}

} // namespace

// Six significant digits without trailing zeros: 2.0f gives "2" and 1.5f gives "1.5".
std::string formatNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

StartDocument parseStartDocument(const std::string& text)
{
    rapidjson::Document document;
    if (!vdl::utils::parseJsonDocument(document, text))
        return StartDocument();
    return fromDocument(document);
}

StartDocument readStartDocument(const std::string& resource)
{
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, resource, "AppDelegate"))
        return StartDocument();
    return fromDocument(document);
}

// For an aspect of 1.6, 16:9 is off by 0.178 and 4:3 by 0.267, so 16:9 is chosen. Of two equally
// near the earlier wins, which makes the order in the document count. An empty list gives a
// default ratio and a warning.
DesignRatio chooseDesignRatio(const std::vector<DesignRatio>& ratios, float aspect)
{
    const DesignRatio* best = nullptr;
    float bestDifference = 0.0f;
    for (const DesignRatio& ratio : ratios) {
        const float difference = std::fabs(ratio.ratio - aspect);
        if (best == nullptr || difference < bestDifference) {
            best = &ratio;
            bestDifference = difference;
        }
    }
    if (best != nullptr)
        return *best;
    logger_log(LOGGER_WARNING, "Did not find a design ratio.");
    return DesignRatio();
}

DisplayPlan planDisplay(const DisplayFacts& facts)
{
    DisplayPlan plan;
    // In whole pixels, counting a pixel the viewport covers in part: a design size a little off
    // the screen's ratio (1366 x 768 for 16:9) letterboxes a 1920 x 1080 window to 1079.47 pixels
    // high, and such a window is large. The viewport never exceeds the window, so rounding up
    // never makes a smaller window large.
    plan.largeWindow = std::ceil(facts.viewportHeight) >= 1080.0f && std::ceil(facts.viewportWidth) >= 1920.0f;
    const std::string sd = facts.artFolders ? "art/sd" : "sd";
    const std::string hd = facts.artFolders ? "art/hd" : "hd";
    // The window's size decides unless the setting is "high" or "standard". An unknown setting
    // acts as "auto" and asks for a rewrite of the stored value.
    bool wantHigh = plan.largeWindow;
    if (facts.textureRes == "high") {
        wantHigh = true;
    } else if (facts.textureRes == "standard") {
        wantHigh = false;
    } else if (facts.textureRes != "auto") {
        plan.rewriteTextureRes = true;
    }
    const uint64_t mib = facts.physicalMemory >> 20;
    plan.logLines.push_back("mem=" + std::to_string(mib));
    bool lowMemoryOverride = false;
    // Both conditions must hold: a wish for high definition without the memory still gets the
    // standard folder first. The other folder stays second, so art found in only one of them is
    // still found.
    if (facts.physicalMemory >= kHighDefinitionMemory && wantHigh) {
        plan.searchPaths = {hd, sd};
        plan.contentScale = 2.0f;
        plan.hdMode = true;
    } else {
        plan.searchPaths = {sd, hd};
        lowMemoryOverride = facts.physicalMemory < kHighDefinitionMemory && plan.largeWindow;
    }
    plan.lowMemory = lowMemoryOverride;
    // From the particular to the general, since the first folder holding a file wins; 13:6 tries
    // the 16:9 folder before the common one.
    plan.searchPaths.push_back("cs_" + facts.ratioName);
    if (facts.ratioName == "13_6")
        plan.searchPaths.push_back("cs_16_9");
    plan.searchPaths.push_back("cs");
    if (facts.artFolders) {
        plan.searchPaths.push_back("art");
        // The sample art the build draws (tools/artgen), linked beside the program.
        plan.searchPaths.push_back("sample-art/sd");
    }
    // Follows the window alone: "high" in a small window with enough memory gives a content scale
    // of 2 but a general scale of 1.
    plan.generalScale = plan.largeWindow ? 2.0f : 1.0f;
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    plan.logLines.push_back(std::string("largeWindow=") + flag(plan.largeWindow) + " resSetting=" + facts.textureRes +
        " lowMemoryDefinitionOverride=" + flag(lowMemoryOverride) + " hdMode=" + flag(plan.hdMode) +
        " generalScale=" + formatNumber(plan.generalScale));
    return plan;
}

// Both folders must be there. The names are joined on without a separator, so the executable's
// directory has to end in one.
bool hasArtFolders()
{
    auto* files = ax::FileUtils::getInstance();
    const std::string executable = vdl::utils::getExecutableDirectory();
    return files->isDirectoryExist(executable + "art/sd") && files->isDirectoryExist(executable + "art/hd");
}

// Setting the paths replaces the whole list, so the earlier ones are carried over behind the new:
// {"sd", "hd"} onto {"layouts/ui", "sd"} gives sd, hd, layouts/ui.
void prependSearchPaths(const std::vector<std::string>& paths)
{
    auto* files = ax::FileUtils::getInstance();
    std::vector<std::string> all = paths;
    // The paths as they were given, not the full forms: those compare with ours as they are.
    for (const std::string& path : files->getGivenSearchPaths()) {
        if (std::find(all.begin(), all.end(), path) == all.end())
            all.push_back(path);
    }
    files->setSearchPaths(all);
}

// "standard" puts the standard art first whatever the memory or window; of the plan only the
// search paths are used.
void useHeadlessArtSearchPaths()
{
    DisplayFacts facts;
    facts.textureRes = "standard";
    facts.artFolders = hasArtFolders();
    facts.ratioName = DesignRatio().name;
    prependSearchPaths(planDisplay(facts).searchPaths);
}

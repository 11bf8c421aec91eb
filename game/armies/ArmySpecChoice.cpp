/*
 * Builds an army as one state per leaf group of a specification: 0 not taken, 1 deployed, 2 held
 * in reserve. States are matched to leaves by position alone, so the order of the specification's
 * leaves ties the constructors, the point sums and the army files together. An army starts from
 * the default selection or from a "state" array read out of JSON, and is then changed through
 * toggle(), which keeps chains of alternatives exclusive and the cost in check. Files and texts
 * that break the rules still load with a warning, so code that needs a legal army has to ask
 * brokenRule().
 */
#include "armies/ArmySpecChoice.h"

#include "base/JsonReader.h"
#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "core/PlayerFolder.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Saturating.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <set>
#include <utility>

namespace armies {

namespace army_choice {

// The state list of a "state" array: every element keeps its place; a value that is no integer
// from 0 to 2 reads 0 (with a warning) so that later groups keep their own states.
std::vector<int32_t> readStates(const rapidjson::Value& state, const std::string& name, int32_t leafCount)
{
    std::vector<int32_t> states;
    // A state that is not an array gives an empty list, which reads as an army with no group
    // taken.
    if (!state.IsArray())
        return states;
    for (const auto& element : state.GetArray()) {
        int32_t value = 0;
        // The order of these tests matters: rapidjson's operator[] and GetInt() may only be used
        // once the member and its type are known.
        const bool valid = element.IsObject() && element.HasMember("value") && element["value"].IsInt() &&
            element["value"].GetInt() >= 0 && element["value"].GetInt() <= 2;
        if (valid)
            value = element["value"].GetInt();
        else
            logger_log(LOGGER_WARNING, "Loaded state '%s': group %zu has no valid value; it is not taken.", name.c_str(),
                states.size());
        states.push_back(value);
    }
    // Only a list that is too long is cut. A shorter one stays short, so loops over leaf indexes
    // must check the size or go through stateAt(), which gives 0 past the end.
    if (static_cast<int32_t>(states.size()) > leafCount) {
        logger_log(LOGGER_WARNING, "Loaded state '%s': state length exceeded army spec length.", name.c_str());
        states.resize(static_cast<size_t>(leafCount));
    }
    return states;
}

// Reads the shared part of an army file or army text: the army specification and the "state" array.
struct ChoiceDocument {
    const ArmySpec* spec = nullptr;
    const rapidjson::Value* state = nullptr;
    // The limit used when the document names none.
    int32_t maxPointsSize = 50;
    bool hasMaxPointsSize = false;
};

// On failure `out.spec` tells the cases apart: it stays set when only "state" is missing, and is
// null when the specification or the limit was refused. peek() relies on this to report a limit
// even for an incomplete file.
bool readChoiceDocument(const rapidjson::Document& document, const std::string& where, ArmySpecList& specs,
    ChoiceDocument& out)
{
    if (!document.IsObject() || !document.HasMember("spec") || !document["spec"].IsString()) {
        logger_log(LOGGER_WARNING, "Missing 'spec' key in %s", where.c_str());
        return false;
    }
    const std::string specName = document["spec"].GetString();
    out.spec = specs.getSpec(specName);
    if (out.spec == nullptr) {
        logger_log(LOGGER_WARNING, "No such spec '%s'", specName.c_str());
        return false;
    }
    out.hasMaxPointsSize = document.HasMember("maxPointsSize");
    if (out.hasMaxPointsSize) {
        const rapidjson::Value& limit = document["maxPointsSize"];
        if (!limit.IsInt() || limit.GetInt() < kSmallestArmyLimit || limit.GetInt() > kLargestArmyLimit) {
            logger_log(LOGGER_WARNING, "Refusing %s: 'maxPointsSize' is not a whole number from %d to %d", where.c_str(),
                kSmallestArmyLimit, kLargestArmyLimit);
            // Clearing the specification keeps peek() from reporting a limit for a file whose
            // limit was refused.
            out.spec = nullptr;
            return false;
        }
        out.maxPointsSize = limit.GetInt();
    }
    if (!document.HasMember("state")) {
        logger_log(LOGGER_WARNING, "Missing 'state' key in %s", where.c_str());
        return false;
    }
    // This points into `document`, which must therefore outlive the use of `out`. The callers keep
    // it as a local until the choice has copied its states.
    out.state = &document["state"];
    return true;
}

// Logs what makes an army just read break the rules of its army list. The list reads its files
// again as it scrolls: `once` warns of a file and rule only the first time.
void warnOfBrokenRule(const ArmySpecChoice& choice, const std::string& where, bool once = false)
{
    const std::string broken = choice.brokenRule();
    if (broken.empty())
        return;
    // Main thread only, as the armies list is.
    static std::set<std::pair<std::string, std::string>> warned;
    // The set is touched only when `once` is true, so load() and parseChoice() warn each time. The
    // rule text is part of the key: a file that later breaks a different rule is reported again.
    if (once && !warned.emplace(where, broken).second)
        return;
    logger_log(LOGGER_WARNING, "Army %s breaks the rules of its army list '%s': %s", where.c_str(),
        choice.spec().name().c_str(), broken.c_str());
}

} // namespace army_choice

ArmySpecChoice::ArmySpecChoice(std::string name, const ArmySpec& spec, int32_t maxPointsSize,
    const core::PlayerFolder* playerFolder)
    : m_name(std::move(name)), m_spec(&spec), m_maxPointsSize(maxPointsSize), m_playerFolder(playerFolder)
{
    // defaultSelection() reads the specification and the limit, so it runs after both are
    // initialised.
    defaultSelection();
}

// The states are taken as the file gives them, without applying chains, non-optional groups or the
// limit; brokenRule() reports such breaches afterwards.
ArmySpecChoice::ArmySpecChoice(std::string name, const ArmySpec& spec, const rapidjson::Value& state,
    int32_t maxPointsSize, const core::PlayerFolder* playerFolder)
    : m_name(std::move(name)), m_spec(&spec), m_maxPointsSize(maxPointsSize), m_playerFolder(playerFolder)
{
    m_state = army_choice::readStates(state, m_name, spec.groupCount());
}

int32_t ArmySpecChoice::leafPoints(int32_t index) const
{
    const ArmySpecGroup* group = m_spec->groupAt(index);
    return group == nullptr ? 0 : group->points;
}

int32_t ArmySpecChoice::points() const
{
    int32_t total = 0;
    for (size_t i = 0; i < m_state.size(); ++i)
        if (m_state[i] != 0)
            total = vdl::utils::saturatingAdd(total, leafPoints(static_cast<int32_t>(i)));
    return total;
}

// The part of points() that comes from groups in state 2.
int32_t ArmySpecChoice::reservePoints() const
{
    int32_t total = 0;
    for (size_t i = 0; i < m_state.size(); ++i)
        if (m_state[i] == 2)
            total = vdl::utils::saturatingAdd(total, leafPoints(static_cast<int32_t>(i)));
    return total;
}

// Returns the first breach found, checking chains first, then single groups in leaf order, then
// the cost. The text is a clause that warnOfBrokenRule() puts after a colon.
std::string ArmySpecChoice::brokenRule() const
{
    const auto nameOf = [&](int32_t index) { return "'" + m_spec->groupAt(index)->name + "'"; };
    std::vector<bool> chained(m_state.size(), false);
    for (const auto& [first, last] : chains()) {
        int32_t taken = -1;
        // The second bound covers a state list shorter than the chain.
        for (int32_t i = first; i <= last && i < static_cast<int32_t>(m_state.size()); ++i) {
            chained[static_cast<size_t>(i)] = true;
            if (m_state[static_cast<size_t>(i)] == 0)
                continue;
            if (taken >= 0)
                return "it takes both " + nameOf(taken) + " and " + nameOf(i) + ", which are alternatives";
            taken = i;
        }
    }
    for (int32_t i = 0; i < m_spec->groupCount(); ++i) {
        const ArmySpecGroup& group = *m_spec->groupAt(i);
        const int32_t state = stateAt(i);
        const bool inChain = static_cast<size_t>(i) < chained.size() && chained[static_cast<size_t>(i)];
        // A non-optional member of a chain may be missing, because another alternative can replace
        // it and defaultSelection() may even drop the whole chain to meet the limit.
        if (group.nonOptional && !inChain && state == 0)
            return "it leaves out " + nameOf(i) + ", which every army of its kind takes";
        if (state == 2 && !group.reserveOnly)
            return "it holds " + nameOf(i) + " in reserve, which that group may not be";
        // This is narrower than the reserve check above because toggle() gives state 1 to whatever
        // it takes, including optional reserve-only groups and chain members. Reporting those
        // would reject armies made by toggling.
        if (state == 1 && group.reserveOnly && group.nonOptional && !inChain)
            return "it deploys " + nameOf(i) + ", which may only be held in reserve";
    }
    // The default selection is what the game itself makes at this limit: more is bought, not given.
    const int32_t allowed =
        std::max(m_maxPointsSize, ArmySpecChoice(m_name, *m_spec, m_maxPointsSize, nullptr).points());
    if (points() > allowed)
        return "it costs " + std::to_string(points()) + " points and its limit allows " + std::to_string(allowed);
    return std::string();
}

int32_t ArmySpecChoice::stateAt(int32_t index) const
{
    return index < 0 || index >= static_cast<int32_t>(m_state.size()) ? 0 : m_state[static_cast<size_t>(index)];
}

// A leaf with orNext set is an alternative to the leaf after it, and consecutive ones join up.
// With orNext on leaves 3 and 4 but not on 5, the result is the pair (3, 5). Chains never overlap.
std::vector<std::pair<int32_t, int32_t>> ArmySpecChoice::chains() const
{
    std::vector<std::pair<int32_t, int32_t>> result;
    const int32_t count = m_spec->groupCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!m_spec->groupAt(i)->orNext)
            continue;
        int32_t end = i;
        while (end + 1 < count && m_spec->groupAt(end)->orNext)
            ++end;
        // orNext on the very last leaf has nothing to join, so it makes no chain.
        if (end > i)
            result.emplace_back(i, end);
        // Continue after the chain's last leaf, so that its tail is not reported again as a
        // shorter chain.
        i = end;
    }
    return result;
}

// Works in three steps: take the non-optional groups with only the first member of each chain,
// then swap first members for cheaper ones while the cost is over the limit, then drop chains
// altogether. Non-optional groups outside chains are never dropped, so the result can still exceed
// the limit.
void ArmySpecChoice::defaultSelection()
{
    const int32_t count = m_spec->groupCount();
    m_state.assign(static_cast<size_t>(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        const ArmySpecGroup* group = m_spec->groupAt(i);
        if (group->nonOptional)
            m_state[static_cast<size_t>(i)] = group->reserveOnly ? 2 : 1;
    }
    // Chains in the order of their first leaf, each with its cheapest member (the earliest on ties).
    std::vector<std::pair<int32_t, int32_t>> cheapest;
    for (const auto& [first, last] : chains()) {
        int32_t least = first;
        for (int32_t i = first; i <= last; ++i) {
            // The first leaf keeps the state it got above, which is 0 if it is optional; a chain
            // whose first leaf is optional thus starts with nothing taken.
            if (i != first)
                m_state[static_cast<size_t>(i)] = 0;
            if (leafPoints(i) < leafPoints(least))
                least = i;
        }
        cheapest.emplace_back(first, least);
    }
    int32_t excess = points() - m_maxPointsSize;
    if (excess > 0) {
        for (const auto& [first, least] : cheapest) {
            if (excess <= 0)
                break;
            auto& firstState = m_state[static_cast<size_t>(first)];
            if (firstState == 0 || first == least)
                continue;
            m_state[static_cast<size_t>(least)] = firstState;
            firstState = 0;
            // The swap changes the total by the difference. With an excess of 10, a first member
            // of 20 and a cheapest of 5, the excess becomes -5 and the loop stops at the next
            // chain.
            excess += leafPoints(least) - leafPoints(first);
        }
    }
    if (excess > 0) {
        logger_log(LOGGER_INFO,
            "ArmySpecChoice: Note: maxPointsSize of %d is exceeded with even the cheapest valid selection for spec '%s'.",
            m_maxPointsSize, m_spec->name().c_str());
        // Reaching this point means the loop above went through every chain, so the cheapest
        // member is the only one that can still be taken in each.
        for (const auto& [first, least] : cheapest) {
            auto& state = m_state[static_cast<size_t>(least)];
            if (state == 0)
                continue;
            state = 0;
            // Stop as soon as the dropped group covers the remaining excess, so later chains keep
            // their group.
            if (leafPoints(least) >= excess)
                break;
            excess -= leafPoints(least);
        }
    }
}

// Applies the change first, then settles the chains, then compares the cost, restoring the saved
// states if the limit refuses it. Chains must be settled before the cost is taken, or swapping one
// alternative for another would count both.
bool ArmySpecChoice::toggle(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_state.size()))
        return false;
    const std::vector<int32_t> saved = m_state;
    const int32_t before = points();
    const int32_t old = m_state[static_cast<size_t>(index)];
    if (old != 0) {
        // A non-optional group cannot be switched off directly, though taking another member of
        // its chain replaces it.
        if (!m_spec->groupAt(index)->nonOptional)
            m_state[static_cast<size_t>(index)] = 0;
    } else {
        m_state[static_cast<size_t>(index)] = 1;
    }
    const int32_t stateCount = static_cast<int32_t>(m_state.size());
    // Goes through all chains, not just the one holding `index`, so an army loaded with two
    // alternatives taken is reduced to one. The toggled group wins in its own chain if it is now
    // taken; otherwise the earliest taken member stays.
    for (const auto& [first, last] : chains()) {
        int32_t keep = -1;
        if (index >= first && index <= last && stateAt(index) != 0)
            keep = index;
        for (int32_t i = first; keep < 0 && i <= last; ++i)
            if (stateAt(i) != 0)
                keep = i;
        // With `keep` still -1 nothing in the chain was taken, and clearing it changes nothing.
        for (int32_t i = first; i <= last && i < stateCount; ++i)
            if (i != keep)
                m_state[static_cast<size_t>(i)] = 0;
    }
    const int32_t after = points();
    // An army already over its limit may still be made cheaper. At a limit of 50, going from 60 to
    // 55 is accepted, while going from 45 to 55 is refused.
    if (after > m_maxPointsSize && after > before) {
        // Refused: the army is as it was, every member of the chain included.
        m_state = saved;
        return false;
    }
    return m_state[static_cast<size_t>(index)] != old;
}

// The one place where names become paths; save(), load(), peek() and remove() all treat the empty
// result as a refusal. A slash is rejected here so that an army file stays directly in "armies/".
std::string ArmySpecChoice::filePath(const std::string& name, const core::PlayerFolder* playerFolder)
{
    if (playerFolder == nullptr || name.find('/') != std::string::npos || !isSafeDataName(name))
        return std::string();
    return playerFolder->getLocalFolder() + "armies/" + name + ".json";
}

bool ArmySpecChoice::save()
{
    m_saveProblem.clear();
    if (m_playerFolder == nullptr) {
        logger_log(LOGGER_WARNING, "ArmySpecChoice::save do not have playerContent");
        m_saveProblem = "there is no player folder";
        return false;
    }
    vdl::utils::makeDirectory(m_playerFolder->getLocalFolder() + "armies/");
    // The army itself is renamed, not just its file, so name() matches the file afterwards.
    // "Red/Blue" becomes "Red Blue".
    m_name = vdl::utils::replaceAll(m_name, "/", " ");
    const std::string path = filePath(m_name, m_playerFolder);
    if (path.empty()) {
        logger_log(LOGGER_WARNING, "ArmySpecChoice: refusing army name '%s'", m_name.c_str());
        m_saveProblem = "the name cannot be a file name";
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("spec");
    writer.String(m_spec->name().c_str());
    writer.Key("maxPointsSize");
    writer.Int(m_maxPointsSize);
    writer.Key("state");
    writer.StartArray();
    // Groups not taken are written too, since the states are read back by position. The "name"
    // beside each value is not used when reading.
    for (size_t i = 0; i < m_state.size(); ++i) {
        const ArmySpecGroup* group = m_spec->groupAt(static_cast<int32_t>(i));
        if (group == nullptr)
            continue;
        writer.StartObject();
        writer.Key("name");
        writer.String(group->name.c_str());
        writer.Key("value");
        writer.Int(m_state[i]);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    vdl::utils::Written written = writeFileWhole(path, std::string_view(buffer.GetString(), buffer.GetSize()), "ArmySpecChoice");
    m_saveProblem = std::move(written.why);
    return written.ok;
}

// Returns null if the name, the JSON, the specification, the limit or the "state" key fails. A
// broken army rule only causes a warning.
std::unique_ptr<ArmySpecChoice> ArmySpecChoice::load(const std::string& name, ArmySpecList& specs,
    const core::PlayerFolder* playerFolder)
{
    const std::string path = filePath(name, playerFolder);
    if (path.empty()) {
        logger_log(LOGGER_WARNING, "ArmySpecChoice: no army file for '%s'", name.c_str());
        return nullptr;
    }
    rapidjson::Document document;
    if (!vdl::utils::loadJsonFile(document, path, "ArmySpecChoice"))
        return nullptr;
    army_choice::ChoiceDocument read;
    if (!army_choice::readChoiceDocument(document, "'" + path + "'", specs, read))
        return nullptr;
    auto choice = std::make_unique<ArmySpecChoice>(name, *read.spec, *read.state, read.maxPointsSize, playerFolder);
    army_choice::warnOfBrokenRule(*choice, "'" + path + "'");
    return choice;
}

// The result has a fixed name and no player folder, so save() on it fails. As with load(), a rule
// breach is only logged and the caller must check brokenRule() itself.
std::unique_ptr<ArmySpecChoice> ArmySpecChoice::parseChoice(const std::string& text, ArmySpecList& specs)
{
    if (text.empty())
        return nullptr;
    rapidjson::Document document;
    const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, text.c_str(), text.size());
    if (!parsed) {
        logger_log(LOGGER_WARNING, "ArmySpecChoice::parseChoice: Invalid choice.%s", parsed.tooDeepNote(" ").c_str());
        return nullptr;
    }
    army_choice::ChoiceDocument read;
    if (!army_choice::readChoiceDocument(document, "Remote Choice", specs, read))
        return nullptr;
    auto choice = std::make_unique<ArmySpecChoice>("Remote Choice", *read.spec, *read.state, read.maxPointsSize, nullptr);
    army_choice::warnOfBrokenRule(*choice, "Remote Choice");
    return choice;
}

// Reads an army's specification, cost and limit for a listing without handing out a choice.
// `maxPointsSize` is 0 when the file names no limit, although the rule check below then uses the
// default of 50. It can be set even when null is returned, if only "state" is missing.
const ArmySpec* ArmySpecChoice::peek(const std::string& name, int32_t& points, int32_t& maxPointsSize,
    ArmySpecList& specs, const core::PlayerFolder* playerFolder)
{
    points = 0;
    maxPointsSize = 0;
    const std::string path = filePath(name, playerFolder);
    if (path.empty())
        return nullptr;
    rapidjson::Document document;
    if (!vdl::utils::loadJsonFile(document, path, "ArmySpecChoice"))
        return nullptr;
    army_choice::ChoiceDocument read;
    const bool complete = army_choice::readChoiceDocument(document, "'" + path + "'", specs, read);
    if (read.spec != nullptr)
        maxPointsSize = read.hasMaxPointsSize ? read.maxPointsSize : 0;
    if (!complete)
        return nullptr;
    if (read.state->IsArray()) {
        int32_t position = 0;
        for (const auto& element : read.state->GetArray()) {
            // The position advances for skipped elements too, as each element belongs to the leaf
            // at its own place.
            const ArmySpecGroup* group = read.spec->groupAt(position++);
            if (group == nullptr || !element.IsObject() || !element.HasMember("value") || !element["value"].IsInt())
                continue;
            const int32_t value = element["value"].GetInt();
            // Other integers add nothing, in line with readStates(), which turns them into 0.
            if (value == 1 || value == 2)
                points = vdl::utils::saturatingAdd(points, group->points);
        }
    }
    army_choice::warnOfBrokenRule(ArmySpecChoice(name, *read.spec, *read.state, read.maxPointsSize, nullptr),
        "'" + path + "'", true);
    return read.spec;
}

// Also false when the name gives no path.
bool ArmySpecChoice::remove(const std::string& name, const core::PlayerFolder* playerFolder)
{
    const std::string path = filePath(name, playerFolder);
    return !path.empty() && vdl::utils::removeFile(path);
}

// Each round picks a random starting candidate and takes the first one from there that toggle()
// accepts. It ends when a full round is refused or no candidate is left; as each success removes a
// candidate, it must end.
std::unique_ptr<ArmySpecChoice> makeAIChoice(const ArmySpec& spec, int32_t maxPointsSize,
    const core::PlayerFolder* playerFolder, ArmyRandom& random)
{
    auto choice = std::make_unique<ArmySpecChoice>("Temporary AI choice", spec, maxPointsSize, playerFolder);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < spec.groupCount(); ++i)
        if (choice->stateAt(i) == 0)
            candidates.push_back(i);
    bool toggled = true;
    while (toggled && !candidates.empty()) {
        toggled = false;
        const size_t count = candidates.size();
        // The loop condition keeps `count` above zero, so the remainder is defined. With 5
        // candidates and a start of 3, the positions tried are 3, 4, 0, 1, 2.
        const size_t start = random.next() % count;
        for (size_t k = 0; k < count; ++k) {
            const size_t position = (start + k) % count;
            if (choice->toggle(candidates[position])) {
                // A taken group must leave the list, or a later round could toggle it off again.
                // An alternative it replaces is not put back.
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(position));
                toggled = true;
                break;
            }
        }
    }
    return choice;
}

} // namespace armies

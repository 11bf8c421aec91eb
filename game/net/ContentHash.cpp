/*
 * Builds lists of game data files with a 64-bit hash each, and compares them. A list comes from
 * walking a whole data folder, from following the references that start at one scenario's state
 * file, or from unpacking bytes made earlier by pack(). Folder lists shorten their paths and
 * depend on entry order, while scenario lists hold full paths below "data/"; matchesVersion()
 * bridges the two forms. A scenario matches when each file it needs is in the version's list with
 * the same hash.
 */
#include "net/ContentHash.h"

#include "base/JsonReader.h"
#include "net/PathRules.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>
#include <xxhash.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>

namespace net {

namespace content_hash {

// The rules folders of the data hash, in this order.
constexpr const char* kDataFolders[] = {"data-packs", "armyspecs", "behaviours", "blueprints", "entitygroups",
    "formations", "scenarios", "scripts", "static-item-specs", "transporter-specs", "weapons"};

// Shared by pack() and unpack(): a longer name text is neither written nor accepted, which also
// caps what unpack() allocates at just under 1 MiB.
constexpr uint32_t kMaxTextLength = 1048575;

// The file's bytes; empty for anything that is not a readable regular file, and for a file larger
// than any document the game reads (named with its size in the log).
std::string readFile(const std::string& path)
{
    std::string bytes;
    vdl::utils::readDocumentFile(path, bytes);
    return bytes;
}

// The seed 0 is part of the stored format: another seed would make every list saved earlier
// differ. An unreadable file arrives here as empty bytes, so it hashes the same as an empty one.
uint64_t hashBytes(const std::string& bytes)
{
    return XXH64(bytes.data(), bytes.size(), 0);
}

// Lowest byte first, whatever the machine's own order: 01 02 00 00 reads as 0x201, or 513. Must
// stay the mirror of write32().
uint32_t read32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16
        | static_cast<uint32_t>(at[3]) << 24;
}

void write32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A missing member, a member that is no string and a holder that is no object all come back as
// empty text, so callers need only one test.
std::string textMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

// Builds the list of files one scenario needs.
class ScenarioFiles {
public:
    // The root is put directly before paths such as "data/weapons/x.json", so it must end with a
    // slash.
    explicit ScenarioFiles(std::string root)
        : m_root(std::move(root))
    {
    }

    // Follows references breadth first: the state, its world and its entities seed m_paths, then
    // the loop at the end reads blueprints and weapons until the set stops growing. A state that
    // can't be loaded still leaves its own path in the list.
    void collect(const std::string& statePath)
    {
        add(statePath);
        rapidjson::Document state;
        if (!isDataPath(statePath) || !vdl::utils::loadJsonFile(state, m_root + statePath, "ContentHash") || !state.IsObject())
            return;
        // The world and script are named relative to the state: "data/scenarios/a/state.json"
        // gives "data/scenarios/a/".
        const std::string folder = statePath.substr(0, statePath.rfind('/') + 1);
        const std::string world = folder + textMember(state, "world");
        if (isDataPath(world) || world == folder) {
            rapidjson::Document worldJson;
            // parse() also records the world's hash, so entries() does not read that file a second
            // time.
            if (parse(worldJson, world)) {
                auto items = worldJson.IsObject() ? worldJson.FindMember("staticitems") : worldJson.MemberEnd();
                if (worldJson.IsObject() && items != worldJson.MemberEnd() && items->value.IsArray())
                    for (const rapidjson::Value& item : items->value.GetArray()) {
                        const std::string spec = textMember(item, "spec");
                        if (!spec.empty())
                            add("data/static-item-specs/" + spec + ".json");
                    }
            }
        }
        add(world);
        add(folder + textMember(state, "script"));
        // Every entity names its blueprint and may carry components of its own and spawnables; the
        // state's own spawnables are entities to come.
        auto entities = state.FindMember("entities");
        if (entities != state.MemberEnd() && entities->value.IsArray())
            for (const rapidjson::Value& entity : entities->value.GetArray())
                addEntity(entity);
        addSpawnables(state);
        // Blueprints and weapons name further blueprints, weapons and behaviours: read each file
        // found until no new one is.
        for (;;) {
            // Gathered before reading, because reading inserts into m_paths and a new path may
            // sort before the current one. Example: a weapon read in round one adds its
            // projectile's blueprint, round two reads that, and round three finds nothing new and
            // stops.
            std::vector<std::string> unread;
            for (const std::string& path : m_paths)
                if ((isBlueprintPath(path) || isWeaponPath(path)) && !m_hashes.count(path))
                    unread.push_back(path);
            if (unread.empty())
                break;
            // Both readers go through parse(), which records a hash even for a broken file. That
            // is what ends the loop, also when two blueprints name each other.
            for (const std::string& path : unread) {
                if (isBlueprintPath(path))
                    readBlueprint(path);
                else
                    readWeapon(path);
            }
        }
    }

    // Files that were only named, such as the state, scripts, item specs and behaviours, are
    // hashed here; the others reuse the hash taken when they were parsed. The set makes the result
    // sorted and free of duplicates.
    std::vector<ContentHash::Entry> entries()
    {
        std::vector<ContentHash::Entry> list;
        for (const std::string& path : m_paths) {
            auto found = m_hashes.find(path);
            list.push_back({path, found != m_hashes.end() ? found->second : hashBytes(readFile(m_root + path))});
        }
        return list;
    }

private:
    // Paths come from the scenario's files: only plain paths below "data/" are followed.
    void add(const std::string& path)
    {
        // A state without "world" or "script" names its own folder, which reads as empty.
        const bool folder = !path.empty() && path.back() == '/';
        // The trailing slash is taken off for the check only; the path is stored with it.
        if (isDataPath(folder ? path.substr(0, path.size() - 1) : path))
            m_paths.insert(path);
        else
            logger_log(LOGGER_WARNING, "ContentHash: refused path '%s'", path.c_str());
    }

    bool exists(const std::string& path) const { return vdl::utils::fileExists(m_root + path); }

    static bool isBlueprintPath(const std::string& path) { return path.rfind("data/blueprints/", 0) == 0; }
    static bool isWeaponPath(const std::string& path) { return path.rfind("data/weapons/", 0) == 0; }

    // The blueprint file of `name` in the folders the game looks in, in its order; nothing when
    // there is none (a spawnable may name another spawnable instead).
    void addBlueprint(const std::string& name)
    {
        if (name.empty())
            return;
        std::vector<std::string> candidates;
        for (const char* folder : {"data/blueprints/", "data/blueprints/weapon-spawn/", "data/blueprints/variants/"})
            candidates.push_back(folder + name + ".json");
        // All candidates are checked before the disk is asked about any of them, so one refused
        // form drops the name altogether.
        for (const std::string& candidate : candidates) {
            if (!isDataPath(candidate)) {
                logger_log(LOGGER_WARNING, "ContentHash: refused blueprint '%s'", name.c_str());
                return;
            }
        }
        // The first folder that has the file wins: a name present in both "blueprints/" and
        // "variants/" adds just the former.
        for (const std::string& candidate : candidates) {
            if (exists(candidate)) {
                add(candidate);
                return;
            }
        }
    }

    // An entity of the state or a spawnable: its blueprint, its own components, its spawnables.
    void addEntity(const rapidjson::Value& entity)
    {
        if (!entity.IsObject())
            return;
        addBlueprint(textMember(entity, "blueprint"));
        addComponents(entity);
        addSpawnables(entity);
    }

    // The holder must be an object, as FindMember requires; callers check that first. Together
    // with addEntity() this recurses, so spawnables inside spawnables are followed as deep as the
    // document nests them.
    void addSpawnables(const rapidjson::Value& holder)
    {
        auto spawnable = holder.FindMember("spawnable");
        if (spawnable == holder.MemberEnd() || !spawnable->value.IsObject())
            return;
        for (const auto& member : spawnable->value.GetObject())
            addEntity(member.value);
    }

    // The files components name, by their names in blueprints and states and their short forms.
    void addComponents(const rapidjson::Value& components)
    {
        // An entity is passed in whole, so its other members come by as well. They fall through:
        // "blueprint" is text and skipped below, and "spawnable" matches none of the names.
        for (const auto& member : components.GetObject()) {
            const std::string name = member.name.GetString();
            const rapidjson::Value& value = member.value;
            if (!value.IsObject())
                continue;
            // A weapon named directly in "w" takes precedence; the list in "l" is read only when
            // "w" is missing or empty.
            if (name == "rw" || name == "RangedWeapon") {
                const std::string weapon = textMember(value, "w");
                auto list = value.FindMember("l");
                if (!weapon.empty()) {
                    add("data/weapons/" + weapon + ".json");
                } else if (list != value.MemberEnd() && list->value.IsArray()) {
                    for (const rapidjson::Value& element : list->value.GetArray()) {
                        const std::string each = textMember(element, "w");
                        if (!each.empty())
                            add("data/weapons/" + each + ".json");
                    }
                }
            } else if (name == "cw" || name == "CloseWeapon") {
                add("data/weapons/" + textMember(value, "w") + ".json");
            } else if (name == "bt" || name == "BehaviourTree") {
                add("data/behaviours/" + textMember(value, "t") + ".json");
            } else if (name == "ma" || name == "Morphable") {
                addBlueprint(textMember(value, "b"));
            }
        }
    }

    // Reads, hashes and records `path`, then parses it; false (logged) when it does not parse.
    bool parse(rapidjson::Document& document, const std::string& path)
    {
        const std::string bytes = readFile(m_root + path);
        // Recorded before parsing and over the raw bytes, byte order mark included, so it equals
        // the hash hashFolder() takes of the same file. The entry also marks the path as read for
        // the loop in collect().
        m_hashes[path] = hashBytes(bytes);
        // The parser gets the text without a leading UTF-8 byte order mark.
        const size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, bytes.data() + skip, bytes.size() - skip);
        if (!parsed) {
            logger_log(LOGGER_WARNING, "ContentHash: Error parsing '%s'%s", path.c_str(), parsed.tooDeepNote(": ").c_str());
            return false;
        }
        return true;
    }

    void readBlueprint(const std::string& path)
    {
        rapidjson::Document blueprint;
        if (!parse(blueprint, path) || !blueprint.IsObject())
            return;
        auto components = blueprint.FindMember("components");
        if (components != blueprint.MemberEnd() && components->value.IsObject()) {
            // The parent a blueprint builds on.
            addBlueprint(textMember(components->value, "blueprint"));
            addComponents(components->value);
        }
        auto children = blueprint.FindMember("children");
        if (children != blueprint.MemberEnd() && children->value.IsObject())
            for (const auto& member : children->value.GetObject())
                if (member.value.IsString())
                    addBlueprint(member.value.GetString());
    }

    // A weapon names the blueprint of its projectile; what it leaves where it fires is the
    // blueprint of its own name among the weapon-spawn ones.
    void readWeapon(const std::string& path)
    {
        rapidjson::Document weapon;
        if (!parse(weapon, path) || !weapon.IsObject())
            return;
        addBlueprint(textMember(weapon, "projectile"));
        // "data/weapons/" has 13 characters and ".json" 5, so "data/weapons/mg.json", 20 long,
        // gives the 2 characters "mg".
        const std::string name = path.substr(13, path.size() - 13 - 5);
        // Most lookups go through addBlueprint(), but here only the weapon-spawn folder counts: a
        // blueprint of the same name elsewhere is not this weapon's. Having none is normal and not
        // logged.
        const std::string spawned = "data/blueprints/weapon-spawn/" + name + ".json";
        if (!name.empty() && isDataPath(spawned) && exists(spawned))
            add(spawned);
    }

    std::string m_root;
    // Every accepted path, relative to m_root. Grows while files are read.
    std::set<std::string> m_paths;
    // Hashes of the files parse() has read, by path; a key here means the file must not be read
    // again.
    std::map<std::string, uint64_t> m_hashes;
};

} // namespace content_hash

using namespace content_hash;

// ---- Building ----

ContentHash::ContentHash()
    : ContentHash(DataFolderTag{}, vdl::utils::getExecutableDirectory() + "data/")
{
}

// The folder must end with a slash. Missing rules folders are skipped, and the paths recorded
// leave out "data/", which matchesVersion() puts back.
ContentHash::ContentHash(DataFolderTag, const std::string& dataFolder)
{
    for (const char* folder : kDataFolders)
        if (vdl::utils::isDirectory(dataFolder + folder))
            hashFolder(dataFolder + folder + "/", std::string(folder) + "/");
}

std::unique_ptr<ContentHash> ContentHash::ofDataFolder(const std::string& dataFolder)
{
    return std::unique_ptr<ContentHash>(new ContentHash(DataFolderTag{}, dataFolder));
}

// Only the first file of a folder keeps its path; the rest are bare names that belong to the last
// path given. Files a.json and b.json in weapons/big and c.json in weapons become
// "weapons/big/a.json", "b.json", "weapons/c.json".
void ContentHash::hashFolder(const std::string& folder, const std::string& relative)
{
    std::vector<vdl::utils::DirectoryEntry> listing = vdl::utils::listDirectory(folder);
    // Directory order varies between systems; sorting by name gives equal folders equal lists, and
    // so equal checksums.
    std::sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Subfolders go before the folder's own files. Entries of a subfolder in between would make
    // the following bare names resolve to the wrong folder.
    for (const vdl::utils::DirectoryEntry& entry : listing)
        if (entry.isFolder && !entry.name.empty() && entry.name[0] != '.')
            hashFolder(folder + entry.name + "/", relative + entry.name + "/");
    bool first = true;
    for (const vdl::utils::DirectoryEntry& entry : listing) {
        if (entry.isFolder || !(endsWith(entry.name, ".json") || endsWith(entry.name, ".script")))
            continue;
        m_entries.push_back({first ? relative + entry.name : entry.name, hashBytes(readFile(folder + entry.name))});
        first = false;
    }
}

ContentHash::ContentHash(const std::string& statePath, const std::string& bundleRoot)
{
    ScenarioFiles files(bundleRoot.empty() ? vdl::utils::getExecutableDirectory() : bundleRoot);
    // A refused scenario leaves the list empty.
    if (!isDataPath(statePath)) {
        logger_log(LOGGER_WARNING, "ContentHash: refused scenario '%s'", statePath.c_str());
        return;
    }
    files.collect(statePath);
    m_entries = files.entries();
}

// ---- Packing ----

ContentHash::Packed ContentHash::pack()
{
    if (!m_packedDone) {
        // Set before the work, so a failed compression is not tried again on later calls.
        m_packedDone = true;
        std::string text;
        for (const Entry& entry : m_entries)
            text += entry.path + "\n";
        uLongf compressed = compressBound(static_cast<uLong>(text.size()));
        // Room for two 4-byte lengths and the worst case compressBound() gives; compress2() then
        // lowers the count to the bytes really used.
        std::vector<uint8_t> bytes(8 + compressed);
        if (text.size() > kMaxTextLength
            || compress2(bytes.data() + 8, &compressed, reinterpret_cast<const Bytef*>(text.data()),
                   static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
            logger_log(LOGGER_WARNING, "Can't compress filenames");
        } else {
            write32(bytes.data(), static_cast<uint32_t>(text.size()));
            write32(bytes.data() + 4, static_cast<uint32_t>(compressed));
            // Cuts the unused room and adds 8 bytes per entry. With 40 compressed bytes and 3
            // entries the result is 8 + 40 + 24 = 72 bytes, hashes starting at 48. The write
            // pointer is taken afterwards because resizing may move the buffer.
            bytes.resize(8 + compressed + 8 * m_entries.size());
            uint8_t* at = bytes.data() + 8 + compressed;
            // Same order as the names, since only the position ties a hash to its path.
            for (const Entry& entry : m_entries) {
                for (int i = 0; i < 8; ++i)
                    at[i] = static_cast<uint8_t>(entry.hash >> (8 * i));
                at += 8;
            }
            m_packed = std::move(bytes);
            m_checksum = checksumOf(m_packed.data(), m_packed.size());
        }
    }
    return {m_packed.data(), m_packed.size(), m_checksum};
}

uint64_t ContentHash::checksumOf(const uint8_t* bytes, size_t length)
{
    // Covers the header too. Eight bytes or fewer can hold no more than the header and give 0.
    return bytes && length > 8 ? XXH64(bytes, length, 0) : 0;
}

ContentHash::ContentHash(const uint8_t* bytes, size_t length, uint64_t* checksum)
{
    if (!bytes || length <= 8)
        return;
    // Taken before unpacking, so the caller gets the checksum even when the contents turn out
    // unreadable. Input that is too short returns above and leaves the caller's value untouched.
    m_checksum = checksumOf(bytes, length);
    if (checksum)
        *checksum = m_checksum;
    unpack(bytes, length);
}

void ContentHash::unpack(const uint8_t* bytes, size_t length)
{
    const uint32_t textLength = read32(bytes);
    const uint32_t zipped = read32(bytes + 4);
    // Both lengths come from the input, so they are checked before use. At least one byte must
    // follow the compressed names, and the sum is done in size_t so that it can't wrap in 32 bits.
    if (textLength == 0 || textLength > kMaxTextLength || zipped == 0 || zipped >= 1048576
        || static_cast<size_t>(zipped) + 8 >= length)
        return;
    std::string text(textLength, '\0');
    uLongf produced = textLength;
    uLong consumed = zipped;
    // The names must unpack to exactly the length the header states; otherwise the list stays
    // empty.
    if (uncompress2(reinterpret_cast<Bytef*>(text.data()), &produced, bytes + 8, &consumed) != Z_OK
        || produced != textLength) {
        logger_log(LOGGER_WARNING, "Failed to uncompress hashes");
        return;
    }
    // Whatever follows the names is hashes: 72 bytes with 40 compressed give (72 - 40 - 8) / 8 =
    // 3. An incomplete last hash is dropped, and the loop also ends when the names run out first.
    const size_t count = (length - zipped - 8) / 8;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        uint64_t hash = 0;
        const uint8_t* at = bytes + 8 + zipped + 8 * i;
        for (int b = 0; b < 8; ++b)
            hash |= static_cast<uint64_t>(at[b]) << (8 * b);
        m_entries.push_back({text.substr(start, end - start), hash});
        start = end + 1;
    }
}

std::unique_ptr<ContentHash> ContentHash::loadVersion(const vdl::utils::VersionNumber& version, uint64_t* checksum,
    const std::string& versionsFolder)
{
    const std::string folder = versionsFolder.empty() ? vdl::utils::getLibraryDirectory() + "versions/" : versionsFolder;
    const std::string bytes = readFile(folder + "v" + version.toString() + ".bin");
    // Null means the version's file is missing, unreadable or empty. A damaged file still gives an
    // object, possibly one without entries.
    if (bytes.empty())
        return nullptr;
    return std::make_unique<ContentHash>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), checksum);
}

// ---- Comparing ----

bool ContentHash::matchesVersion(const ContentHash& scenario, const ContentHash& version, std::vector<std::string>& differences)
{
    differences.clear();
    std::map<std::string, uint64_t> needed;
    for (const Entry& entry : scenario.m_entries)
        needed[entry.path] = entry.hash;
    // Carries the folder from one entry to the next, undoing the shortening of hashFolder():
    // "weapons/a.json" followed by "b.json" gives "data/weapons/a.json" and "data/weapons/b.json".
    std::string folder;
    for (const Entry& entry : version.m_entries) {
        std::string path;
        const size_t slash = entry.path.rfind('/');
        if (slash != std::string::npos) {
            folder = "data/" + entry.path.substr(0, slash + 1);
            path = "data/" + entry.path;
        } else {
            path = folder + entry.path;
        }
        auto found = needed.find(path);
        // Files of the version that the scenario does not use are no difference.
        if (found == needed.end())
            continue;
        // Reported as stored in the version's list, so it may be a bare file name.
        if (found->second != entry.hash)
            differences.push_back(entry.path);
        // Found paths leave the map, whether their hash agreed or not; what remains at the end is
        // needed by the scenario but unknown to the version.
        needed.erase(found);
    }
    for (const auto& [path, hash] : needed)
        differences.push_back("extra " + path);
    return differences.empty();
}

} // namespace net

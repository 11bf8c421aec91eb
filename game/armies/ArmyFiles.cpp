/*
 * Checks data names part by part, reports failed whole-file writes and steps a multiplicative
 * random generator. Both ways of seeding go through setSeed, which keeps the state from being 0.
 */
#include "armies/ArmyFiles.h"

#include "utils/Files.h"
#include "utils/Log.h"

#include <chrono>

namespace armies {

bool isSafeDataName(std::string_view name)
{
    if (name.empty() || name.front() == '/')
        return false;
    for (const char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    size_t start = 0;
    // With `<=` a trailing slash still yields a last, empty part: "a/" is refused, while "a/b"
    // passes.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

vdl::utils::Written writeFileWhole(const std::string& path, std::string_view text, const char* caller)
{
    vdl::utils::Written written = vdl::utils::replaceFileContents(path, text);
    if (!written)
        logger_log(LOGGER_WARNING, "%s: cannot write '%s': %s", caller, path.c_str(), written.why.c_str());
    return written;
}

namespace army_files {
constexpr uint64_t kArmyRandomModulus = 2147483647u;
} // namespace army_files

ArmyRandom::ArmyRandom()
{
    seedFromClock();
}

void ArmyRandom::setSeed(uint64_t seed)
{
    const uint64_t value = seed % army_files::kArmyRandomModulus;
    // A state of 0 would stay 0 at every step, so seeds 0 and 2147483647 both become 1.
    m_state = static_cast<uint32_t>(value <= 1 ? 1 : value);
}

void ArmyRandom::seedFromClock()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    setSeed(static_cast<uint32_t>(micros));
}

uint32_t ArmyRandom::next()
{
    // The product can exceed 32 bits, so it is formed in 64 before the remainder is taken.
    m_state = static_cast<uint32_t>((static_cast<uint64_t>(m_state) * 48271u) % army_files::kArmyRandomModulus);
    return m_state;
}

uint32_t ArmyRandom::below(uint32_t bound)
{
    // A zero bound draws nothing, so the sequence does not advance.
    return bound == 0 ? 0 : next() % bound;
}

} // namespace armies

/*
 * Warns about keys that a reader does not know and counts the warnings. A Reading puts its file
 * name into one shared record and restores the previous name when it ends, so nested readings must
 * end in reverse order. report takes the file from that record, drops repeats, and asks nearest
 * for a suggestion to log.
 */
#include "utils/UnknownKeys.h"

#include "utils/Log.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace vdl::utils::unknown_keys {

namespace {

// Main thread only, as the readers are.
struct Record {
    std::string file;
    // Pairs of the file and the place with its key, joined by '/'.
    std::set<std::pair<std::string, std::string>> warned;
    size_t count = 0;
};

Record& record()
{
    static Record kept;
    return kept;
}

// Levenshtein distance kept in a single row: before each update row[j] still holds the value from
// above, and diagonal the one above and to the left. "Hitpoint" against "HitPoints" gives 1, as
// case is ignored.
size_t distance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

Reading::Reading(std::string file)
    : m_previous(std::exchange(record().file, std::move(file)))
{
}

Reading::~Reading()
{
    record().file = std::move(m_previous);
}

const std::string& currentFile()
{
    // The reference is to the live record, so its text changes when a Reading begins or ends.
    return record().file;
}

std::string_view nearest(std::string_view key, const std::vector<std::string_view>& known)
{
    std::string_view best;
    size_t bestDistance = 0;
    for (const std::string_view candidate : known) {
        const size_t d = distance(key, candidate);
        // The strict comparison keeps the earlier candidate on a tie.
        if (best.empty() || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

void report(std::string_view key, const std::vector<std::string_view>& known, std::string_view within)
{
    Record& kept = record();
    const std::string file = kept.file.empty() ? std::string("a file of the mod") : kept.file;
    // `within` is part of the entry, so the same key in two places of one file is warned of twice.
    if (!kept.warned.emplace(file, std::string(within) + "/" + std::string(key)).second)
        return;
    ++kept.count;
    const std::string where = within.empty() ? file : std::string(within) + " in " + file;
    const std::string_view suggestion = nearest(key, known);
    // The views need not end in NUL, hence the explicit lengths.
    logger_log(LOGGER_WARNING, "Unknown key '%.*s' in %s is ignored%s%.*s%s", static_cast<int>(key.size()), key.data(),
        where.c_str(), suggestion.empty() ? "" : " (the nearest known key is '", static_cast<int>(suggestion.size()),
        suggestion.data(), suggestion.empty() ? "" : "')");
}

size_t warnings()
{
    return record().count;
}

} // namespace vdl::utils::unknown_keys

// The single-DES routines are deprecated in OpenSSL 3 but are the only way to read the older
// file; they are used for nothing else.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "scores/LegacyScores.h"

#include "scores/ScenarioScore.h"

#include "platform/linux/library/SharedLibrary.h"

#include <openssl/des.h>
#include <pugixml.hpp>

#include <cstring>
#include <functional>

namespace scores {

std::vector<uint8_t> legacyKeyBytes(const std::string& keyText)
{
    if (keyText.size() < DES_KEY_SZ)
        return {};
    std::vector<uint8_t> key(DES_KEY_SZ);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(static_cast<uint8_t>(keyText[i]) + i);
    return key;
}

namespace {
#define VDL_DES_FUNCTIONS(X) X(DES_set_key_unchecked) X(DES_ncbc_encrypt)
// libcrypto, opened when an older scores file is first read or written.
AX_SHARED_LIBRARY(DesFunctions, "libcrypto.so.3", VDL_DES_FUNCTIONS);

// False when libcrypto cannot be opened.
bool cbc(const uint8_t* in, uint8_t* out, size_t length, const std::vector<uint8_t>& key, int direction)
{
    const DesFunctions* des = DesFunctions::get();
    if (des == nullptr)
        return false;
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), DES_KEY_SZ);
    DES_key_schedule schedule;
    des->DES_set_key_unchecked(&keyBlock, &schedule);
    DES_cblock vector{};
    des->DES_ncbc_encrypt(in, out, static_cast<long>(length), &schedule, &vector, direction);
    return true;
}
} // namespace

bool decryptLegacyScores(const std::vector<uint8_t>& cipher, const std::vector<uint8_t>& key, std::string& plain)
{
    if (key.size() != DES_KEY_SZ || cipher.empty() || cipher.size() % 8 != 0)
        return false;
    std::vector<uint8_t> out(cipher.size());
    if (!cbc(cipher.data(), out.data(), cipher.size(), key, DES_DECRYPT))
        return false;
    const uint8_t pad = out.back();
    if (pad == 0 || pad > 8)
        return false;
    for (size_t i = out.size() - pad; i < out.size(); ++i) {
        if (out[i] != pad)
            return false;
    }
    plain.assign(reinterpret_cast<const char*>(out.data()), out.size() - pad);
    return true;
}

std::vector<uint8_t> encryptLegacyScores(const std::string& plain, const std::vector<uint8_t>& key)
{
    const size_t pad = 8 - plain.size() % 8;
    std::vector<uint8_t> in(plain.begin(), plain.end());
    in.insert(in.end(), pad, static_cast<uint8_t>(pad));
    std::vector<uint8_t> out(in.size());
    if (!cbc(in.data(), out.data(), in.size(), key, DES_ENCRYPT))
        return {};
    return out;
}

namespace {

std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

int32_t toInt(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The older reader was driven by a streaming XML parser; the same states walk the tree here.
class LegacyParser {
public:
    LegacyScoresFile result;

    // Visits the elements below `root` in document order, each element's start before its content
    // and its end after. A loop rather than recursion: the file is the player's, and elements
    // nested a million deep must not exhaust the stack.
    void walk(const pugi::xml_node& root)
    {
        pugi::xml_node child = root.first_child();
        while (child) {
            if (child.type() == pugi::node_element) {
                start(child);
                if (pugi::xml_node first = child.first_child()) {
                    child = first;
                    continue;
                }
                end(child.name());
            } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                if (m_state == 1 || (m_state >= 3 && m_state <= 7))
                    m_text += child.value();
            }
            // On to the next sibling, ending every element whose content this was the last of.
            while (!child.next_sibling()) {
                child = child.parent();
                if (!child || child == root)
                    return;
                end(child.name());
            }
            child = child.next_sibling();
        }
    }

private:
    void start(const pugi::xml_node& element)
    {
        const std::string name = element.name();
        if (name == "avalue" && element.attribute("n") && element.attribute("v"))
            result.achievementValues[element.attribute("n").value()] = toInt(element.attribute("v").value());
        static const char* const kFields[] = {"scenariopath", "sidecode", "points", "maxpoints", "greatestdifficulty"};
        if (m_state == 2) {
            for (int i = 0; i < 5; ++i) {
                if (name == kFields[i])
                    m_state = 3 + i;
            }
        } else if (m_state == 0) {
            if (name == "alias")
                m_state = 1;
            else if (name == "score")
                m_state = 2;
        }
        m_text.clear();
    }

    void end(const std::string& name)
    {
        static const char* const kFields[] = {"scenariopath", "sidecode", "points", "maxpoints", "greatestdifficulty"};
        const std::string text = trimmed(m_text);
        if (m_state == 1 && name == "alias") {
            result.alias = text;
            m_text.clear();
            m_state = 0;
        } else if (m_state == 2 && name == "score") {
            ImportedScenarioScore score;
            score.scenarioPath = m_fields[0];
            score.sideCode = m_fields[1];
            score.score = toInt(m_fields[2]);
            score.maxScore = toInt(m_fields[3]);
            score.greatestDifficulty = toInt(m_fields[4]);
            score.medalCount = medalCountFor(static_cast<float>(score.score), static_cast<float>(score.maxScore));
            result.scores.push_back(std::move(score));
            // Every field starts empty for the next result: a result that lacks one must not
            // inherit the previous result's side, maximum or difficulty.
            for (std::string& field : m_fields)
                field.clear();
            m_state = 0;
        } else if (m_state >= 3 && m_state <= 7 && name == kFields[m_state - 3]) {
            m_fields[m_state - 3] = text;
            m_text.clear();
            m_state = 2;
        }
    }

    int m_state = 0;
    std::string m_text;
    std::string m_fields[5];
};

} // namespace

LegacyScoresFile parseLegacyScores(const std::string& xml)
{
    pugi::xml_document document;
    // On an XML error the tree holds what was read before it, as the streaming reader did.
    document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    LegacyParser parser;
    parser.walk(document);
    return std::move(parser.result);
}

std::string mapLegacyScenarioPath(const std::string& olderPath)
{
    const size_t at = olderPath.find("/scenario");
    if (at == std::string::npos)
        return olderPath;
    return "data/scenarios/" + olderPath.substr(0, at) + "/" + olderPath.substr(at + 9) + "/state.json";
}

} // namespace scores

// Reads and writes Side components. Visibility strings are decoded against the hex count of the
// World being read; after a load, resignations known to the multiplayer challenge are applied.
#pragma once

#include "components/KeyedFactory.h"
#include "components/SideComponent.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace components {

class ActiveChallenge;

class SideComponentFactory final : public keyed::KeyedFactory<SideComponent> {
public:
    // Either may be null (tools, tests): then no side code resolves and no challenge is consulted.
    SideComponentFactory(staticmodel::SideSpecList* sideSpecs, const ActiveChallenge* challenge);

    // ---- Component model ----
    // Marks sides resigned when the active challenge says so (logged); always true.
    bool validateAll(const EntityAccess& entities) const override;
    // The World whose hex count sizes visibility, kept until `clearContext`.
    void setContext(const staticmodel::World& world) override { m_world = &world; }
    void clearContext() override { m_world = nullptr; }

    // ---- Used while reading ----
    // The side specification with that code, or null.
    const staticmodel::SideSpec* findSideSpec(std::string_view code) const;
    // The World given by `setContext`, or null.
    const staticmodel::World* world() const { return m_world; }
    // The number of hexes of a World.
    static size_t hexCountOf(const staticmodel::World& world);
    // Leaves one visibility flag per hex of `world`: a list of any other length is replaced whole
    // by hex-count false flags rather than misread.
    static void fitVisibility(SideComponent& side, const staticmodel::World& world);

    // ---- Visibility coding ----
    // Appends the bits of Base64 `text`, least significant first, until `flags` holds `hexCount`
    // or the bits run out. Decoding ends at "=" or at the first character outside the alphabet.
    static void decodeVisibility(std::string_view text, size_t hexCount, std::vector<bool>& flags);
    // The Base64 text of the flags packed 8 to a byte with one spare zero byte; false when memory ran out.
    static bool encodeVisibility(const std::vector<bool>& flags, std::string& text);
    // Writes "vis" and the coded flags of `side` (left out, with a warning, when coding fails).
    static void writeVisibility(const SideComponent& side, vdl::utils::JsonWriter& writer, const char* key);

protected:
    // Resizes a visibility of the wrong length to all-hidden; a side needs its "code".
    bool finish(SideComponent& side) override;

private:
    staticmodel::SideSpecList* m_sideSpecs;
    const ActiveChallenge* m_challenge;
    const staticmodel::World* m_world = nullptr;
};

} // namespace components

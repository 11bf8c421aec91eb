// The path of a planned move as a chain of arrow pieces, one per hex, each a black outline piece
// on one map layer under a white piece on the next, laid flat on the tilted map at the path's mean
// height. Pieces live from one showPath to the next showPath or hide. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/RefPtr.h"
#include "base/Vec3.h"
#include "gameui/overlays/OverlaySupport.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gameui {

class MoveArrows {
public:
    struct Piece {
        ax::RefPtr<ax::Sprite> outline; // shown on the outline layer
        ax::RefPtr<ax::Sprite> arrow;   // shown on the arrow layer
        ax::Vec3 centre;               // the hex's 3D centre, map units
        float angle = 0.0f;            // radians
        uint8_t endKind = 0;           // 2 for a straight end
        std::string name;              // the arrow piece's frame name
    };

    MoveArrows(const staticmodel::Mod& mod, ax::Node& outlineLayer, ax::Node& arrowLayer, const art::Frames& frames,
        vdl::utils::ShaderManager& shaders);
    ~MoveArrows();
    MoveArrows(const MoveArrows&) = delete;
    MoveArrows& operator=(const MoveArrows&) = delete;

    // Replaces the pieces with those of `path` ending at the `targets`. Throws
    // std::runtime_error("Missing texture <frame>") when a piece's frame is missing.
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::map<int32_t, const staticmodel::Hex*>& targets);
    void hide();
    const std::vector<Piece>& pieces() const { return m_pieces; }

private:
    void addPiece(const staticmodel::Hex& hex, const char* piece, float angle, uint8_t endKind);

    const staticmodel::Mod& m_mod;
    ax::Node& m_outlineLayer;
    ax::Node& m_arrowLayer;
    const art::Frames& m_frames;
    std::vector<Piece> m_pieces;
    OverlayPrograms m_programs; // the flat state is every piece's
    std::vector<const staticmodel::Hex*> m_path;
    std::map<int32_t, const staticmodel::Hex*> m_targets;
};

} // namespace gameui

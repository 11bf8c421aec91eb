// Pieces by the turn the path takes in a hex (o the side towards the previous hex, t towards the
// next, angles in sixths of a turn): straight on piece 0; a wide turn piece 1, a sharp one piece
// 2, each turned for its direction; the first hex piece 3; the last hex one end piece per target
// (4 straight, 5 or its mirror "5-f" turning, 2 sharp). A side look-up of -1 (hexes that are not
// neighbours) matches no case and leaves the hex without a piece.
#include "gameui/overlays/MoveArrows.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "base/Mat4.h"
#include "gameui/input/InputHandler.h"
#include "gameui/overlays/OverlaySupport.h"
#include "renderer/backend/ProgramState.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "utils/ShaderManager.h"

#include <cmath>

namespace gameui {

namespace move_arrows {
constexpr float kSixth = 1.0471976f; // pi / 3
constexpr float kPi = 3.1415927f;

// The % operator keeps the sign of its left operand, so the second step brings a negative
// remainder back into 0..5: -1 gives 5, and 7 gives 1.
int mod6(int value)
{
    return ((value % 6) + 6) % 6;
}

// For "5-f" with the outline this gives "core-ingame-alpha/arrow5t-f.png". `piece` must hold at
// least one character, since substr(1) throws on an empty string.
std::string frameName(const char* piece, bool outline)
{
    // "5-f": the digit, then "t" for the outline, then the ending.
    const std::string text(piece);
    const std::string digit = text.substr(0, 1);
    const std::string ending = text.substr(1);
    return "core-ingame-alpha/arrow" + digit + (outline ? "t" : "") + ending + ".png";
}
} // namespace move_arrows

MoveArrows::MoveArrows(const staticmodel::Mod& mod, ax::Node& outlineLayer, ax::Node& arrowLayer,
    const art::Frames& frames, vdl::utils::ShaderManager& shaders)
    : m_mod(mod), m_outlineLayer(outlineLayer), m_arrowLayer(arrowLayer), m_frames(frames), m_programs(shaders)
{
}

MoveArrows::~MoveArrows()
{
    hide();
}

// The layers hold the sprites as well as the records do, so clearing the list alone would leave
// the old arrow on the map; the sprites are detached first.
void MoveArrows::hide()
{
    for (Piece& piece : m_pieces) {
        if (piece.outline != nullptr)
            piece.outline->removeFromParent();
        if (piece.arrow != nullptr)
            piece.arrow->removeFromParent();
    }
    m_pieces.clear();
}

// Only builds the record. Placing it and adding it to the layers wait until showPath has all the
// pieces, because the mean height depends on them. Both sprites are created before push_back, so a
// missing frame leaves no half-filled record in the list.
void MoveArrows::addPiece(const staticmodel::Hex& hex, const char* piece, float angle, uint8_t endKind)
{
    Piece record;
    record.name = move_arrows::frameName(piece, false);
    record.arrow.reset(m_frames.createSpriteOrThrow(record.name));
    record.outline.reset(m_frames.createSpriteOrThrow(move_arrows::frameName(piece, true)));
    record.centre = ax::Vec3(hex.centre().x, hex.centre().y, hex.z());
    record.angle = angle;
    record.endKind = endKind;
    m_pieces.push_back(record);
}

// Works in two passes: the first picks pieces and angles, the second places them at the common
// height. An empty path or a single hex gives no piece and so just hides the old arrow.
void MoveArrows::showPath(const std::vector<const staticmodel::Hex*>& path,
    const std::map<int32_t, const staticmodel::Hex*>& targets)
{
    using namespace move_arrows;
    m_path = path;
    m_targets = targets;
    hide();
    const size_t count = path.size();
    try {
        for (size_t i = 0; i < count; ++i) {
            const staticmodel::Hex& hex = *path[i];
            if (i > 0 && i + 1 < count) {
                const int o = hex.sideTowards(*path[i - 1]);
                const int t = hex.sideTowards(*path[i + 1]);
                if (o < 0 || t < 0)
                    continue;
                // Angles start from the side of the previous hex, and the offsets below make a
                // bend lie the same way in both directions of travel. For sides 0 and 4, o = 4
                // with t = 0 gives four sixths without an offset, while o = 0 with t = 4 gives 0
                // plus 4.1887903, again four sixths. Equal sides, a path that doubles back, match
                // no case.
                const float angle = static_cast<float>(o) * kSixth;
                if (o == mod6(t + 3))
                    addPiece(hex, "0", angle, 0);
                else if (o == mod6(t + 2))
                    addPiece(hex, "1", angle + 4.1887903f, 0);
                else if (o == mod6(t + 4))
                    addPiece(hex, "1", angle, 0);
                else if (o == mod6(t + 1))
                    addPiece(hex, "2", angle - kSixth, 0);
                else if (o == mod6(t + 5))
                    addPiece(hex, "2", angle, 0);
            } else if (i == 0 && count > 1) {
                const int next = hex.sideTowards(*path[1]);
                if (next >= 0)
                    addPiece(hex, "3", static_cast<float>(next) * kSixth, 0);
            }
            if (i + 1 == count && i > 0) {
                const int u = hex.sideTowards(*path[i - 1]);
                for (const auto& [index, target] : targets) {
                    if (target == nullptr)
                        continue;
                    int v = hex.sideTowards(*target);
                    // A target need not be a neighbour: without a shared side, the general
                    // direction to it picks the end piece.
                    if (v < 0)
                        v = hex.directionTo(target);
                    // Angles may pass a full turn: with v = 0 and u = 4 the mirrored piece gets
                    // 7.3303833, seven sixths, which looks the same as one sixth.
                    const float angle = static_cast<float>(v) * kSixth;
                    if (u == mod6(v + 3))
                        addPiece(hex, "4", angle + kPi, 2);
                    else if (u == mod6(v + 2))
                        addPiece(hex, "5", angle + 2.0f * kPi, 0);
                    else if (u == mod6(v + 4))
                        addPiece(hex, "5-f", angle + 7.3303833f, 0);
                    else if (u == mod6(v + 1))
                        addPiece(hex, "2", angle - kSixth, 0);
                    else if (u == mod6(v + 5))
                        addPiece(hex, "2", angle, 0);
                }
            }
        }
    } catch (...) {
        // No new sprite has joined a layer yet, so dropping the records is enough; the old arrow
        // was already taken off above.
        m_pieces.clear();
        throw;
    }
    if (m_pieces.empty())
        return;
    // The mean is over pieces, so the last hex counts once for each of its end pieces. Heights 0,
    // 0 and 3 give 1.
    float meanZ = 0.0f;
    for (const Piece& piece : m_pieces)
        meanZ += piece.centre.z;
    meanZ /= static_cast<float>(m_pieces.size());
    const ax::Vec2 spacing = usableHexSpacing(m_mod);
    ax::backend::ProgramState* state = m_programs.flatState();
    if (state != nullptr)
        setFloatUniform(*state, "u_opacity", 1.0f);
    for (Piece& piece : m_pieces) {
        const ax::Vec2 position = art::layerPosition(spacing, {piece.centre.x, piece.centre.y + meanZ * m_mod.getHeightFactor()});
        for (ax::Sprite* sprite : {piece.outline.get(), piece.arrow.get()}) {
            sprite->setPosition(position);
            if (state != nullptr) {
                sprite->setProgramState(state);
                useMaskBlending(*sprite);
            }
            const ax::Vec2 anchor = sprite->getAnchorPointInPoints();
            // Each Mat4 call multiplies on the right, so the last one acts first: the anchor moves
            // to the origin, the sprite turns by the piece's angle, tilts with the camera and
            // moves back. Swapping the two rotations would turn the tilted piece out of the map's
            // plane.
            ax::Mat4 transform;
            ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &transform);
            transform.rotateX(m_mod.getCameraAngle());
            transform.rotateZ(-piece.angle);
            transform.translate(-anchor.x, -anchor.y, 0.0f);
            sprite->setAdditionalTransform(transform);
        }
        piece.outline->setColor(ax::Color3B(0, 0, 0));
        piece.arrow->setColor(ax::Color3B(255, 255, 255));
        m_outlineLayer.addChild(piece.outline.get());
        m_arrowLayer.addChild(piece.arrow.get());
    }
}

} // namespace gameui

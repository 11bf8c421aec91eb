// The renders of particle scripts. The quad, box and sphere renders rebuild one vertex block per
// live particle every frame and draw them all with one mesh command; the beam and ribbon-trail
// renders draw camera-facing strips through ax::FxBillboardChain; the model render visits one
// mesh node per particle. ax::FxRendererTranslator makes them from "renderer" blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Quaternion.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "particle3d/FxComponents.h"
#include "particle3d/FxScriptTranslator.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/Material.h"

namespace ax {

class Texture2D;
namespace backend {
class Buffer;
class ProgramState;
}  // namespace backend

// One particle vertex: position, texture coordinate, colour (36 bytes, the PU3D layout).
struct FxParticleVertex {
    Vec3 position;
    Vec2 texCoord;
    Vec4 color{1, 1, 1, 1};
};
static_assert(sizeof(FxParticleVertex) == 36);

// Indices in 16 bits while the vertices they address fit, in 32 bits beyond.
class FxIndexData {
public:
    // Chooses the width for a vertex count; drops the contents when the width changes.
    void setVertexCapacity(size_t vertices);
    void resize(size_t count);
    void set(size_t index, uint32_t value) {
        if (_wide) _wideValues[index] = value;
        else _narrow[index] = static_cast<uint16_t>(value);
    }
    size_t size() const { return _wide ? _wideValues.size() : _narrow.size(); }
    bool empty() const { return size() == 0; }
    bool isWide() const { return _wide; }
    const void* data() const { return _wide ? static_cast<const void*>(_wideValues.data()) : _narrow.data(); }
    size_t elementSize() const { return _wide ? 4 : 2; }
    uint32_t at(size_t index) const { return _wide ? _wideValues[index] : _narrow[index]; }

private:
    bool _wide = false;
    std::vector<uint16_t> _narrow;
    std::vector<uint32_t> _wideValues;
};

// The drawing part shared by the entity renders and the chains: one mesh command on a particle
// program (29 textured, 30 coloured), its own state block, and buffers made once.
class FxDrawPart {
public:
    FxDrawPart();
    ~FxDrawPart();
    FxDrawPart(const FxDrawPart&) = delete;
    FxDrawPart& operator=(const FxDrawPart&) = delete;

    // The texture (kept when the file does not load), the program, the uniforms, the state.
    void init(const std::string& textureFile);
    // Makes the buffers for the capacities unless they exist; false when one cannot be made.
    bool ensureBuffers(size_t vertexCapacity, size_t indexCapacity, bool wideIndices);
    void releaseBuffers();
    size_t vertexCapacity() const { return _vertexCapacity; }
    size_t indexCapacity() const { return _indexCapacity; }
    // The indices changed: the next draw uploads them (new buffers are always filled).
    void markIndicesChanged() { _indicesStale = true; }
    // Uploads the vertices (and stale indices) up to the buffers' capacities and adds the command,
    // placed in depth by the node's transform, to the renderer.
    void draw(Renderer* renderer, const BlendFunc* blend, const Mat4& transform, const std::vector<FxParticleVertex>& vertices,
              size_t vertexCount, const FxIndexData& indices, size_t indexCount);

    MeshCommand meshCommand;
    RenderStateBlock drawState;
    Texture2D* texture = nullptr;                     // retained
    backend::ProgramState* programState = nullptr;    // owned
    backend::Buffer* vertexBuffer = nullptr;
    backend::Buffer* indexBuffer = nullptr;
    backend::UniformLocation colorUniform;
    backend::UniformLocation textureUniform;
    backend::UniformLocation projectionUniform;

private:
    void onBeforeDraw();
    void onAfterDraw();

    size_t _vertexCapacity = 0;
    size_t _indexCapacity = 0;
    bool _wideIndices = false;
    bool _indicesStale = true;
    bool savedDepthTest = true;
    backend::CompareFunction savedDepthFunction = backend::CompareFunction::LESS;
    backend::CullMode savedCullMode = backend::CullMode::BACK;
    backend::Winding savedWinding = backend::Winding::COUNTER_CLOCK_WISE;
    bool savedDepthWrite = false;
};

// The camera being visited: its right, up and backward vectors and its position; false when no
// camera is being visited (nothing is drawn then).
struct FxCameraFrame {
    Vec3 right, up, backward, eye;
    bool fetch();
};

class FxParticle3DEntityRender : public FxRender {
public:
    using Vertex = FxParticleVertex;

    void reset() override { initRender(texFile); }
    bool initRender(const std::string& textureFile);

    FxDrawPart part;
    std::vector<Vertex> vertices;
    FxIndexData indices;
    std::string texFile;
};

class FxParticle3DQuadRender : public FxParticle3DEntityRender {
public:
    enum BillboardType : int32_t { Point = 0, OrientedCommon, OrientedSelf, OrientedShape, PerpendicularCommon, PerpendicularSelf };
    enum BillboardOrigin : int32_t { TopLeft = 0, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft, BottomCenter, BottomRight };
    enum RotationType : int32_t { TextureCoords = 0, Vertex = 1 };

    static FxParticle3DQuadRender* create(const std::string& textureFile);
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    FxRender* clone() override;
    void reset() override;
    // Perpendicular quads are seen from both sides; the others are back-face culled.
    void setBillboardType(int32_t type);
    void setBillboardOrigin(int32_t origin) { billboardOrigin = origin; }
    void setBillboardRotationType(int32_t type) { billboardRotationType = type; }
    void setTextureCoordsRows(uint32_t rows);
    void setTextureCoordsColumns(uint32_t columns);

    int32_t billboardType = Point;
    int32_t billboardOrigin = Center;
    int32_t billboardRotationType = TextureCoords;
    Vec3 commonDirection{0, 0, 1};
    Vec3 commonUpVector{0, 1, 0};
    uint16_t textureCoordsRows = 1;
    uint16_t textureCoordsColumns = 1;
    float textureCoordsRowStep = 1;
    float textureCoordsColumnStep = 1;
};

class FxParticle3DBoxRender : public FxParticle3DEntityRender {
public:
    static FxParticle3DBoxRender* create(const std::string& textureFile);
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    FxRender* clone() override;
};

class FxSphereRender : public FxParticle3DEntityRender {
public:
    static FxSphereRender* create(const std::string& textureFile);
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    FxRender* clone() override;
    // Scripts asking for more spheres than fit this many vertices draw that many.
    static constexpr size_t kMaxVertices = size_t{1} << 20;
    size_t verticesPerSphere() const { return (numberOfSegments + 1u) * (numberOfRings + 1u); }
    size_t indicesPerSphere() const { return 6u * numberOfRings * (numberOfSegments + 1u); }

    uint16_t numberOfRings = 16;
    uint16_t numberOfSegments = 16;
    std::vector<Vertex> sphereTemplate;  // the unit sphere, shared by every particle

private:
    void buildBuffers(size_t quota);
};

// Strips of camera-facing quads, each chain a ring of elements.
class FxBillboardChain {
public:
    enum TextureCoordDirection : int32_t { U = 0, V = 1 };
    struct Element {
        Vec3 position;
        float width = 0;
        float texCoord = 0;
        Vec4 colour{1, 1, 1, 1};
        Quaternion orientation;
    };
    static constexpr size_t kEmpty = static_cast<size_t>(-1);
    // Scripts asking for longer chains get this many elements: every quota slot holds a chain.
    static constexpr size_t kMaxChainElements = 1000;
    static constexpr size_t kMaxChainSlots = size_t{1} << 20;
    struct ChainSegment {
        size_t start = 0;
        size_t head = kEmpty;
        size_t tail = kEmpty;
    };

    FxBillboardChain(const std::string& name, const std::string& textureFile, size_t maxElements, size_t numberOfChains,
                     bool useTextureCoords, bool useVertexColours, bool dynamic);
    virtual ~FxBillboardChain() = default;

    virtual void setMaxChainElements(size_t n);
    size_t getMaxChainElements() const { return maxChainElements; }
    virtual void setNumberOfChains(size_t n);
    size_t getNumberOfChains() const { return numberOfChains; }
    void setUseTextureCoords(bool flag);
    void setUseVertexColours(bool flag);
    void setDynamic(bool flag);
    void setTextureCoordDirection(TextureCoordDirection direction);
    void setOtherTextureCoordRange(float first, float second);
    void addChainElement(size_t chain, const Element& element);
    void removeChainElement(size_t chain);
    void updateChainElement(size_t chain, size_t index, const Element& element);
    const Element& getChainElement(size_t chain, size_t index) const;
    size_t getNumChainElements(size_t chain) const;
    virtual void clearChain(size_t chain);
    void clearAllChains();
    void setDepthTest(bool flag) { part.drawState.setDepthTest(flag); }
    void setDepthWrite(bool flag) { part.drawState.setDepthWrite(flag); }
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system);
    // The vertices and indices as drawn (tests and the renders' own checks).
    void updateVertexBuffer(const FxCameraFrame& camera);
    void updateIndexBuffer();
    const std::vector<FxParticleVertex>& getVertices() const { return vertices; }
    size_t getIndexCount() const { return indexCount; }
    const FxIndexData& getIndices() const { return indices; }

    size_t maxChainElements;
    size_t numberOfChains;
    bool useTextureCoords;
    bool useVertexColours;
    bool dynamic;
    bool buffersNeedRecreating = true;
    bool indexContentDirty = true;
    bool vertexContentDirty = true;
    TextureCoordDirection textureCoordDirection = U;
    Vec2 otherTextureCoordRange{0, 1};
    std::vector<Element> chainElementList;
    std::vector<ChainSegment> chainSegmentList;

protected:
    size_t slotAfter(size_t e) const { return e + 1 == maxChainElements ? 0 : e + 1; }
    size_t slotBefore(size_t e) const { return e == 0 ? maxChainElements - 1 : e - 1; }
    void setupChainContainers();
    void setupBuffers();

    FxDrawPart part;
    std::vector<FxParticleVertex> vertices;
    FxIndexData indices;
    size_t indexCount = 0;
};

struct FxBeamVisualData {
    static constexpr size_t kMaxSegments = 100;
    size_t chainIndex = 0;
    Vec3 half[kMaxSegments];
    Vec3 destinationHalf[kMaxSegments];
    float timeSinceLastUpdate = 0;
};

class FxBeamRender : public FxRender, public FxListener {
public:
    static FxBeamRender* create(const std::string& textureFile);
    ~FxBeamRender() override;
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void prepare() override;
    void unPrepare() override;
    void updateRender(FxParticle3D* particle, float dt, bool firstParticle) override;
    FxRender* clone() override;
    void particleEmitted(FxParticleSystem3D* system, FxParticle3D* particle) override;
    void particleExpired(FxParticleSystem3D* system, FxParticle3D* particle) override;
    void setUseVertexColours(bool flag);
    // At most kMaxChainElements.
    void setMaxChainElements(uint32_t n) { maxChainElements = std::min<size_t>(n, FxBillboardChain::kMaxChainElements); }
    void setUpdateInterval(float interval) { updateInterval = interval; }
    void setDeviation(float d) { deviation = d; }
    // At most the points a visual data holds.
    void setNumberOfSegments(uint32_t n);
    void setJump(bool flag) { jump = flag; }
    void setTexCoordDirection(int32_t direction) { texCoordDirection = static_cast<FxBillboardChain::TextureCoordDirection>(direction); }
    FxBillboardChain* getChain() const { return billboardChain; }

    std::string textureFile;
    std::string chainName;
    FxBillboardChain* billboardChain = nullptr;  // owned
    std::vector<FxBeamVisualData*> visualDataList;  // owned
    std::vector<FxBeamVisualData*> freeVisualData;
    size_t quota = 0;
    bool useVertexColours = false;
    size_t maxChainElements = 10;
    float updateInterval = 0.1f;
    float deviation = 300;
    size_t numberOfSegments = 2;
    bool jump = false;
    FxBillboardChain::TextureCoordDirection texCoordDirection = FxBillboardChain::V;

private:
    void setChainWidth(size_t chain, float width);
};

class FxRibbonTrail : public FxBillboardChain {
public:
    FxRibbonTrail(const std::string& name, const std::string& textureFile, size_t maxElements, size_t numberOfChains,
                  bool useTextureCoords, bool useVertexColours);

    void setMaxChainElements(size_t n) override;
    void setNumberOfChains(size_t n) override;
    void clearChain(size_t chain) override;
    // Without a free chain the node is not tracked.
    void addNode(Node* node);
    void removeNode(Node* node);
    // kEmpty for a node not tracked.
    size_t getChainIndexForNode(Node* node) const;
    void setTrailLength(float length);
    float getTrailLength() const { return trailLength; }
    void setInitialColour(size_t chain, const Vec4& colour) { initialColours[chain] = colour; }
    const Vec4& getInitialColour(size_t chain) const { return initialColours[chain]; }
    void setColourChange(size_t chain, const Vec4& change);
    const Vec4& getColourChange(size_t chain) const { return colourChanges[chain]; }
    void setInitialWidth(size_t chain, float width) { initialWidths[chain] = width; }
    float getInitialWidth(size_t chain) const { return initialWidths[chain]; }
    void setWidthChange(size_t chain, float change);
    float getWidthChange(size_t chain) const { return widthChanges[chain]; }
    void update(float dt);
    bool isFadingActive() const { return fadingActive; }
    // The fading timer is shared by every trail of the process (tests reset it).
    static void resetFadingTimer();

    std::vector<Node*> nodeList;  // not retained
    std::vector<size_t> nodeToChainSegment;
    std::vector<size_t> freeChains;
    float trailLength = 100;
    float elementLength;
    float squaredElementLength;
    std::vector<Vec4> initialColours;
    std::vector<Vec4> colourChanges;
    std::vector<float> initialWidths;
    std::vector<float> widthChanges;
    Node* parentNode = nullptr;  // not retained
    bool fadingActive = false;

private:
    Vec3 nodePosition(Node* node) const;
    void resetTrail(size_t chain, Node* node);
    void updateTrail(size_t chain, Node* node);
    void applyFading(float elapsed);
    void refreshFading();
};

struct FxRibbonTrailVisualData {
    void setVisible(bool flag);

    Node* node = nullptr;  // a child of the render's trail node
    bool visible = false;
    FxRibbonTrail* trail = nullptr;  // not owned
    size_t chainIndex = 0;
};

class FxRibbonTrailRender : public FxRender, public FxListener {
public:
    static FxRibbonTrailRender* create(const std::string& textureFile);
    ~FxRibbonTrailRender() override;
    void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) override;
    void notifyRescaled(const Vec3& scale) override;
    void prepare() override;
    void unPrepare() override;
    // The trail moves once per step, with the step's first particle.
    void updateRender(FxParticle3D* particle, float dt, bool firstParticle) override;
    FxRender* clone() override;
    void particleEmitted(FxParticleSystem3D*, FxParticle3D*) override {}
    void particleExpired(FxParticleSystem3D* system, FxParticle3D* particle) override;
    void setUseVertexColours(bool flag) { useVertexColours = flag; }
    // At most kMaxChainElements.
    void setMaxChainElements(uint32_t n) { maxChainElements = std::min<size_t>(n, FxBillboardChain::kMaxChainElements); }
    void setTrailLength(float length) {
        trailLength = length;
        trailLengthSet = true;
    }
    void setTrailWidth(float width) {
        trailWidth = width;
        trailWidthSet = true;
    }
    void setRandomInitialColour(bool flag) { randomInitialColour = flag; }
    void setInitialColour(const Vec4& colour) { initialColour = colour; }
    void setColourChange(const Vec4& change) { colourChange = change; }
    FxRibbonTrail* getTrail() const { return ribbonTrail; }

    std::vector<FxRibbonTrailVisualData*> visualDataList;  // owned
    std::vector<FxRibbonTrailVisualData*> freeVisualData;
    size_t quota = 0;
    FxRibbonTrail* ribbonTrail = nullptr;  // owned
    std::string chainName;
    bool useVertexColours = true;
    size_t maxChainElements = 10;
    float trailLength = 400;
    float trailWidth = 5;
    bool randomInitialColour = true;
    bool trailLengthSet = false;
    bool trailWidthSet = false;
    Vec4 initialColour{1, 1, 1, 1};
    Vec4 colourChange{0.5f, 0.5f, 0.5f, 0.5f};
    Node* trailNode = nullptr;
    std::string textureFile;
};

// A "renderer" block: the render of its type name, with the technique's material's texture
// (looked up in "textures/" beside the script's folder), depth flags and blending.
class FxRendererTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxRender* render = nullptr;  // not owned
};

// The folder particle textures are looked up in for a script file.
std::string fxTextureFolderFor(const std::string& scriptFile);
// The texture of a material for a script: in the texture folder beside the script's folder, or,
// when it is not there, under the same folder name through the resource search paths.
std::string fxTexturePathFor(const std::string& scriptFile, const std::string& textureFile);
// The model file of an "Entity" render's mesh name: the extension becomes "m3b".
std::string fxModelFileFor(const std::string& meshName);

}  // namespace ax

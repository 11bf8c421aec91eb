/*
 * Draws strips of camera-facing quads, as beams from a particle system to its particles and as
 * ribbons behind moving ones. FxBillboardChain keeps many chains in one flat array, each a ring
 * with a head and a tail, and rebuilds vertices and indices when dirty flags ask for it.
 * FxRibbonTrail builds on it by tying chains to nodes and laying elements as the nodes move. The
 * two renders own such an object between prepare and unPrepare, and lend visual data from a free
 * list to link particles with chains.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Node.h"
#include "particle3d/FxHermiteSpline.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"
#include "particle3d/FxRenders.h"

namespace ax {

namespace {

std::string addressName(const char* prefix, const void* address) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", address);
    return std::string(prefix) + text;
}

// The cast is unchecked, so the render must belong to an FxParticleSystem3D. A render without a
// system gives null, which callers test before use.
FxParticleSystem3D* ownerOf(const FxRender* render) { return static_cast<FxParticleSystem3D*>(render->particleSystem); }

template <typename T>
void deleteAll(std::vector<T*>& list) {
    for (T* item : list) delete item;
    list.clear();
}

}  // namespace

// --- Billboard chain ------------------------------------------------------------------------------

FxBillboardChain::FxBillboardChain(const std::string&, const std::string& textureFile, size_t maxElements, size_t chains,
                                   bool useTextureCoords, bool useVertexColours, bool dynamic)
    : maxChainElements(maxElements),
      numberOfChains(chains),
      useTextureCoords(useTextureCoords),
      useVertexColours(useVertexColours),
      dynamic(dynamic) {
    setupChainContainers();
    part.init(textureFile);
}

// Chain i gets the slots from i * maxChainElements onwards: with 20 elements per chain, chain 3
// starts at slot 60. The segments are also marked empty, so whatever the chains held is lost and
// callers have to fill them again.
void FxBillboardChain::setupChainContainers() {
    // Huge quotas or element counts from a script get as many chains as the slot limit allows.
    maxChainElements = std::min(maxChainElements, kMaxChainElements);
    if (maxChainElements > 0) numberOfChains = std::min(numberOfChains, kMaxChainSlots / maxChainElements);
    chainElementList.resize(maxChainElements * numberOfChains);
    chainSegmentList.resize(numberOfChains);
    for (size_t i = 0; i < numberOfChains; ++i) chainSegmentList[i] = ChainSegment{i * maxChainElements, kEmpty, kEmpty};
}

void FxBillboardChain::setMaxChainElements(size_t n) {
    maxChainElements = n;
    setupChainContainers();
    // A new size changes buffer lengths, index values and vertices, so the three flags go up
    // together. setupBuffers only resets the arrays and relies on the two content flags to have
    // them refilled.
    buffersNeedRecreating = indexContentDirty = vertexContentDirty = true;
}

void FxBillboardChain::setNumberOfChains(size_t n) {
    numberOfChains = n;
    setupChainContainers();
    buffersNeedRecreating = indexContentDirty = vertexContentDirty = true;
}

void FxBillboardChain::setUseTextureCoords(bool flag) {
    useTextureCoords = flag;
    buffersNeedRecreating = indexContentDirty = vertexContentDirty = true;
}

void FxBillboardChain::setUseVertexColours(bool flag) {
    useVertexColours = flag;
    buffersNeedRecreating = indexContentDirty = vertexContentDirty = true;
}

void FxBillboardChain::setDynamic(bool flag) {
    dynamic = flag;
    buffersNeedRecreating = indexContentDirty = vertexContentDirty = true;
}

void FxBillboardChain::setTextureCoordDirection(TextureCoordDirection direction) {
    textureCoordDirection = direction;
    vertexContentDirty = true;
}

void FxBillboardChain::setOtherTextureCoordRange(float first, float second) {
    otherTextureCoordRange = Vec2(first, second);
    vertexContentDirty = true;
}

// New elements go in at the head, which moves down through the ring. With 4 slots the first lands
// in slot 3, then 2, 1 and 0. The fifth wraps to slot 3, meets the tail there and pushes it to
// slot 2, so the oldest element is overwritten.
void FxBillboardChain::addChainElement(size_t chain, const Element& element) {
    if (chain >= numberOfChains || maxChainElements == 0) return;
    ChainSegment& segment = chainSegmentList[chain];
    if (segment.head == kEmpty) {
        segment.head = segment.tail = maxChainElements - 1;
    } else {
        segment.head = slotBefore(segment.head);
        if (segment.head == segment.tail) segment.tail = slotBefore(segment.tail);
    }
    chainElementList[segment.start + segment.head] = element;
    vertexContentDirty = indexContentDirty = true;
}

void FxBillboardChain::removeChainElement(size_t chain) {
    if (chain >= numberOfChains) return;
    ChainSegment& segment = chainSegmentList[chain];
    if (segment.head == kEmpty) return;
    // Head equal to tail means a chain of one, so taking out the last element needs kEmpty to mark
    // the chain as empty.
    if (segment.head == segment.tail) segment.head = segment.tail = kEmpty;
    else segment.tail = slotBefore(segment.tail);
    vertexContentDirty = indexContentDirty = true;
}

// Index 0 is the newest element, at the head, and higher indices go towards the tail. With 20
// slots and head 18, index 3 reads slot (18 + 3) % 20 = 1. The chain number is not checked, and
// maxChainElements must not be zero.
const FxBillboardChain::Element& FxBillboardChain::getChainElement(size_t chain, size_t index) const {
    const ChainSegment& segment = chainSegmentList[chain];
    return chainElementList[segment.start + (segment.head + index) % maxChainElements];
}

void FxBillboardChain::updateChainElement(size_t chain, size_t index, const Element& element) {
    const ChainSegment& segment = chainSegmentList[chain];
    chainElementList[segment.start + (segment.head + index) % maxChainElements] = element;
    // The number and order of elements stay the same, so the indices remain valid.
    vertexContentDirty = true;
}

size_t FxBillboardChain::getNumChainElements(size_t chain) const {
    const ChainSegment& segment = chainSegmentList[chain];
    // The unsigned result may wrap when the ring does, and the next line brings it back: with 4
    // slots, head 3 and tail 1 it is 1 - 3 + 1 + 4 = 3 elements.
    size_t count = segment.tail - segment.head + 1;
    if (segment.tail < segment.head) count += maxChainElements;
    return count;
}

void FxBillboardChain::clearChain(size_t chain) {
    if (chain >= numberOfChains) return;
    chainSegmentList[chain].head = chainSegmentList[chain].tail = kEmpty;
    vertexContentDirty = indexContentDirty = true;
}

void FxBillboardChain::clearAllChains() {
    for (size_t i = 0; i < numberOfChains; ++i) clearChain(i);
}

// Each slot owns two vertices, one per side of the strip, and room for the six indices of the quad
// to the next element. A full chain of n elements uses 6 * (n - 1) of its 6 * n indices, so the
// room suffices.
void FxBillboardChain::setupBuffers() {
    if (!buffersNeedRecreating) return;
    part.releaseBuffers();
    const size_t slots = maxChainElements * numberOfChains;
    vertices.assign(slots * 2, FxParticleVertex{});
    indices.setVertexCapacity(slots * 2);
    indices.resize(slots * 6);
    part.ensureBuffers(slots * 2, slots * 6, indices.isWide());
    buffersNeedRecreating = false;
}

void FxBillboardChain::updateVertexBuffer(const FxCameraFrame& camera) {
    setupBuffers();
    if (!vertexContentDirty) return;
    std::fill(vertices.begin(), vertices.end(), FxParticleVertex{});
    for (const ChainSegment& segment : chainSegmentList) {
        // A strip needs two elements, so shorter chains are skipped here and in updateIndexBuffer
        // alike. The tangent code below relies on the head and the tail being different elements.
        if (segment.head == kEmpty || segment.head == segment.tail) continue;
        const Element* previous = nullptr;
        for (size_t e = segment.head;; e = slotAfter(e)) {
            const Element& element = chainElementList[segment.start + e];
            const Element& next = chainElementList[segment.start + slotAfter(e)];
            // The direction at an element runs from its predecessor to its successor, which
            // smooths corners. The ends have one neighbour and use that one. The head test comes
            // first because previous is still null there.
            Vec3 tangent;
            if (e == segment.head) tangent = next.position - element.position;
            else if (e == segment.tail) tangent = element.position - previous->position;
            else tangent = next.position - previous->position;
            Vec3 across;
            // The cross product is at right angles to both the strip and the line to the eye,
            // which turns the flat side to the camera. Half the width goes to each side.
            Vec3::cross(tangent, camera.eye - element.position, &across);
            const Vec3 perpendicularHalf = across.getNormalized() * (element.width * 0.5f);
            FxParticleVertex& left = vertices[2 * (segment.start + e)];
            FxParticleVertex& rightVertex = vertices[2 * (segment.start + e) + 1];
            left.position = element.position - perpendicularHalf;
            rightVertex.position = element.position + perpendicularHalf;
            if (useVertexColours) left.color = rightVertex.color = element.colour;
            if (useTextureCoords) {
                if (textureCoordDirection == U) {
                    left.texCoord = Vec2(element.texCoord, otherTextureCoordRange.x);
                    rightVertex.texCoord = Vec2(element.texCoord, otherTextureCoordRange.y);
                } else {
                    left.texCoord = Vec2(otherTextureCoordRange.x, element.texCoord);
                    rightVertex.texCoord = Vec2(otherTextureCoordRange.y, element.texCoord);
                }
            }
            previous = &element;
            if (e == segment.tail) break;
        }
    }
    vertexContentDirty = false;
}

void FxBillboardChain::updateIndexBuffer() {
    setupBuffers();
    if (!indexContentDirty) return;
    size_t i = 0;
    for (const ChainSegment& segment : chainSegmentList) {
        if (segment.head == kEmpty || segment.head == segment.tail) continue;
        for (size_t e = segment.head; e != segment.tail; e = slotAfter(e)) {
            const uint32_t b = static_cast<uint32_t>(2 * (segment.start + e));
            const uint32_t n = static_cast<uint32_t>(2 * (segment.start + slotAfter(e)));
            // Two triangles share the edge from b + 1 to n. For start 20 and slot 3, b is 46 and n
            // is 48, which gives 46, 47, 48 and 47, 49, 48.
            for (uint32_t value : {b, b + 1, n, b + 1, n + 1, n}) indices.set(i++, value);
        }
    }
    indexCount = i;
    indexContentDirty = false;
    part.markIndicesChanged();
}

void FxBillboardChain::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    FxCameraFrame camera;
    // Without a camera there is nothing to turn the strips towards. The dirty flags stay set, so a
    // later call still does the rebuild.
    if (!camera.fetch() || chainSegmentList.empty()) return;
    updateVertexBuffer(camera);
    updateIndexBuffer();
    part.draw(renderer, &system->getBlendFunc(), transform, vertices, vertices.size(), indices, indexCount);
}

// --- Beam -----------------------------------------------------------------------------------------

FxBeamRender* FxBeamRender::create(const std::string& textureFile) {
    auto* render = new FxBeamRender;
    render->handlesRotation = true;
    render->textureFile = textureFile;
    render->autorelease();
    return render;
}

FxBeamRender::~FxBeamRender() {
    if (billboardChain) unPrepare();
}

// The limit bounds the loops over half and destinationHalf in updateRender and render.
void FxBeamRender::setNumberOfSegments(uint32_t n) { numberOfSegments = std::min<size_t>(n, FxBeamVisualData::kMaxSegments); }

// Vertex colours and texture coordinates exclude each other on the beam's chain. Before prepare
// only the flag is kept, and prepare calls this again to apply it.
void FxBeamRender::setUseVertexColours(bool flag) {
    useVertexColours = flag;
    if (billboardChain) {
        billboardChain->setUseVertexColours(flag);
        billboardChain->setUseTextureCoords(!flag);
    }
}

FxRender* FxBeamRender::clone() {
    FxBeamRender* copy = create(textureFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    copy->setUseVertexColours(useVertexColours);
    copy->maxChainElements = maxChainElements;
    copy->updateInterval = updateInterval;
    copy->deviation = deviation;
    copy->numberOfSegments = numberOfSegments;
    copy->jump = jump;
    copy->texCoordDirection = texCoordDirection;
    return copy;
}

// Width is what shows or hides a beam: 0 collapses the strip while its elements stay in place. The
// caller must make sure that billboardChain exists.
void FxBeamRender::setChainWidth(size_t chain, float width) {
    for (size_t e = 0; e < maxChainElements; ++e) {
        FxBillboardChain::Element element = billboardChain->getChainElement(chain, e);
        element.width = width;
        billboardChain->updateChainElement(chain, e, element);
    }
}

void FxBeamRender::prepare() {
    FxParticleSystem3D* system = ownerOf(this);
    if (!system || billboardChain) return;
    system->addListener(this);
    quota = system->getParticleQuota();
    chainName = addressName("Beam", this);
    billboardChain = new FxBillboardChain(chainName, textureFile, 20, 1, true, true, true);
    billboardChain->setDynamic(true);
    // Both size setters empty the chains and may lower their number, so they come before the
    // filling loop, which asks the chain object for the count instead of using quota.
    billboardChain->setNumberOfChains(quota);
    billboardChain->setMaxChainElements(maxChainElements);
    billboardChain->setTextureCoordDirection(texCoordDirection);
    setUseVertexColours(useVertexColours);
    billboardChain->setOtherTextureCoordRange(0, 1);
    billboardChain->setDepthTest(depthTest);
    billboardChain->setDepthWrite(depthWrite);
    const float width = rendererScale.x * system->getDefaultParticleWidth();
    for (size_t i = 0; i < billboardChain->getNumberOfChains(); ++i) {
        FxBillboardChain::Element element;
        element.width = width;
        // Chains are filled up front so that render and setChainWidth can overwrite elements by
        // index, without touching the index buffer again.
        for (size_t e = 0; e < maxChainElements; ++e) billboardChain->addChainElement(i, element);
        auto* data = new FxBeamVisualData;
        data->chainIndex = i;
        // visualDataList owns the data and freeVisualData only lends it out, so unPrepare deletes
        // through the first and just clears the second.
        visualDataList.push_back(data);
        freeVisualData.push_back(data);
    }
}

void FxBeamRender::unPrepare() {
    FxParticleSystem3D* system = ownerOf(this);
    if (!system || !billboardChain) return;
    system->removeListener(this);
    delete billboardChain;
    billboardChain = nullptr;
    // Particles still holding a visual data lose it with the chain.
    for (Particle3D* item : system->getVisualPool().getActiveDataList()) static_cast<FxParticle3D*>(item)->visualData = nullptr;
    for (Particle3D* item : system->getVisualPool().getUnActiveDataList()) static_cast<FxParticle3D*>(item)->visualData = nullptr;
    deleteAll(visualDataList);
    freeVisualData.clear();
}

// Lends a beam to a visual particle that has none. When the free list runs dry the particle goes
// without, and updateRender and render skip it.
void FxBeamRender::particleEmitted(FxParticleSystem3D* system, FxParticle3D* particle) {
    if (particle->visualData || freeVisualData.empty() || particle->particleKind != FxParticle3D::Visual || !billboardChain) return;
    FxBeamVisualData* data = freeVisualData.back();
    freeVisualData.pop_back();
    particle->visualData = data;
    // particleExpired leaves a returned chain at width 0, so the width has to be restored for its
    // next user.
    setChainWidth(data->chainIndex, rendererScale.x * system->getDefaultParticleWidth());
}

void FxBeamRender::particleExpired(FxParticleSystem3D*, FxParticle3D* particle) {
    auto* data = static_cast<FxBeamVisualData*>(particle->visualData);
    if (!data || !billboardChain) return;
    setChainWidth(data->chainIndex, 0);
    freeVisualData.push_back(data);
    particle->visualData = nullptr;
}

void FxBeamRender::updateRender(FxParticle3D* particle, float dt, bool) {
    auto* data = static_cast<FxBeamVisualData*>(particle->visualData);
    FxParticleSystem3D* system = ownerOf(this);
    if (!data || !system) return;
    // Counts down to the next choice of target points. Adding updateInterval below, instead of
    // assigning it, keeps the overshoot: with 0.02 left, a step of 0.05 gives -0.03, and an
    // interval of 0.1 then leaves 0.07.
    data->timeSinceLastUpdate -= dt;
    if (data->timeSinceLastUpdate < 0) {
        const Vec3 end = particle->position - system->getDerivedPosition();
        for (size_t s = 0; s < numberOfSegments; ++s) {
            const float x = fxRandomUnit() * 2 - 1;
            const float y = fxRandomUnit() * 2 - 1;
            const float z = fxRandomUnit() * 2 - 1;
            // A random vector crossed with the beam points sideways from it. It is normalized
            // before scaling, so that deviation and not the random length sets the distance.
            Vec3 side;
            Vec3::cross(end, Vec3(x, y, z), &side);
            side.normalize();
            // Points are spread evenly between the ends: with 2 segments they sit at 1/3 and 2/3
            // of the beam before the sideways shift.
            data->destinationHalf[s] = end * (static_cast<float>(s + 1) / static_cast<float>(numberOfSegments + 1)) +
                                       Vec3(rendererScale.x * deviation * side.x, rendererScale.y * deviation * side.y,
                                            rendererScale.z * deviation * side.z);
        }
        data->timeSinceLastUpdate += updateInterval;
    }
    for (size_t s = 0; s < numberOfSegments; ++s) {
        // Without jump, a point covers the fraction dt of its remaining gap on each call. A gap of
        // 10 with dt 0.02 shrinks by 0.2, so the point slows down as it nears its target.
        if (jump) data->half[s] = data->destinationHalf[s];
        else data->half[s] += (data->destinationHalf[s] - data->half[s]) * dt;
    }
}

void FxBeamRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    auto* owner = static_cast<FxParticleSystem3D*>(system);
    if (!isVisible || !billboardChain || owner->getVisualPool().getActiveDataSize() == 0) return;
    const Vec3 origin = owner->getDerivedPosition();
    FxHermiteSpline spline;
    for (Particle3D* item : owner->getVisualPool().getActiveDataList()) {
        auto* particle = static_cast<FxParticle3D*>(item);
        auto* data = static_cast<FxBeamVisualData*>(particle->visualData);
        if (!data) continue;
        const Vec3 end = particle->position - origin;
        // Coordinates are relative to the system's position, so the curve starts at zero, passes
        // the bent points and has the particle as its last point. The spline is reused and must be
        // cleared for each beam.
        spline.clear();
        spline.appendPoint(Vec3());
        for (size_t s = 0; s < numberOfSegments; ++s) spline.appendPoint(data->half[s]);
        spline.appendPoint(end);
        for (size_t e = 0; e < maxChainElements; ++e) {
            FxBillboardChain::Element element = billboardChain->getChainElement(data->chainIndex, e);
            if (particle->ownDimensions) element.width = rendererScale.x * particle->width;
            element.position = spline.interpolate(static_cast<float>(e) / static_cast<float>(maxChainElements));
            element.colour = particle->color;
            billboardChain->updateChainElement(data->chainIndex, e, element);
        }
    }
    billboardChain->render(renderer, transform, system);
}

// --- Ribbon trail ---------------------------------------------------------------------------------

namespace {
// The static local gives all trails the same timer.
float& fadingTimer() {
    static float timer = 0;
    return timer;
}
}  // namespace

void FxRibbonTrail::resetFadingTimer() { fadingTimer() = 0; }

// The base starts with zero chains and the call in the body raises the count. setNumberOfChains
// registers only chains above the old count as free, so a base that already had them would leave
// freeChains empty. The starting length is 100 units: 20 elements give 5 units each.
FxRibbonTrail::FxRibbonTrail(const std::string& name, const std::string& textureFile, size_t maxElements, size_t chains,
                             bool useTextureCoords, bool useVertexColours)
    : FxBillboardChain(name, textureFile, maxElements, 0, useTextureCoords, useVertexColours, true),
      elementLength(100.0f / static_cast<float>(std::max<size_t>(maxElements, 1))),
      squaredElementLength(elementLength * elementLength) {
    setNumberOfChains(chains);
    setTextureCoordDirection(V);
}

// The squared length lets updateTrail compare distances without a square root, so both values must
// change together. A chain size of zero is treated as one to avoid dividing by zero.
void FxRibbonTrail::setTrailLength(float length) {
    trailLength = length;
    elementLength = length / static_cast<float>(std::max<size_t>(maxChainElements, 1));
    squaredElementLength = elementLength * elementLength;
}

// The base call empties the chains and may clamp n. The element length is then worked out from the
// clamped size, and tracked nodes get a fresh trail, since updateTrail does nothing on an empty
// chain.
void FxRibbonTrail::setMaxChainElements(size_t n) {
    FxBillboardChain::setMaxChainElements(n);
    setTrailLength(trailLength);
    for (size_t i = 0; i < nodeList.size(); ++i) resetTrail(nodeToChainSegment[i], nodeList[i]);
}

void FxRibbonTrail::setNumberOfChains(size_t n) {
    const size_t old = numberOfChains;
    FxBillboardChain::setNumberOfChains(n);
    // The base may have lowered the count to the slot limit, so the arrays below follow the real
    // value and not the requested one.
    n = numberOfChains;
    initialColours.resize(n, Vec4(1, 1, 1, 1));
    colourChanges.resize(n, Vec4(0, 0, 0, 0));
    initialWidths.resize(n, 10);
    widthChanges.resize(n, 0);
    if (n < old) {
        std::erase_if(freeChains, [n](size_t chain) { return chain >= n; });
    } else {
        // Inserting at the front leaves the lowest index at the back, where addNode takes it.
        // Growing from 0 to 3 gives 2, 1, 0, so chain 0 is handed out first.
        for (size_t chain = old; chain < n; ++chain) freeChains.insert(freeChains.begin(), chain);
    }
    for (size_t i = 0; i < nodeList.size(); ++i) {
        if (nodeToChainSegment[i] < n) resetTrail(nodeToChainSegment[i], nodeList[i]);
    }
}

// A chain with a node is laid again at once. resetTrail and removeNode call the base version
// instead: the first would otherwise recurse without end, and the second would get its trail back.
void FxRibbonTrail::clearChain(size_t chain) {
    FxBillboardChain::clearChain(chain);
    for (size_t i = 0; i < nodeList.size(); ++i) {
        if (nodeToChainSegment[i] == chain) resetTrail(chain, nodeList[i]);
    }
}

// A node that is already tracked, or that finds no free chain, is ignored. Chains come from the
// back of freeChains, so one just given up by removeNode is reused first.
void FxRibbonTrail::addNode(Node* node) {
    if (freeChains.empty() || getChainIndexForNode(node) != kEmpty) return;
    const size_t chain = freeChains.back();
    freeChains.pop_back();
    nodeToChainSegment.push_back(chain);
    nodeList.push_back(node);
    resetTrail(chain, node);
}

void FxRibbonTrail::removeNode(Node* node) {
    const auto found = std::find(nodeList.begin(), nodeList.end(), node);
    if (found == nodeList.end()) return;
    // nodeList and nodeToChainSegment run in parallel, so the index is taken before either erase
    // and both lose the same entry.
    const size_t index = static_cast<size_t>(found - nodeList.begin());
    const size_t chain = nodeToChainSegment[index];
    FxBillboardChain::clearChain(chain);
    freeChains.push_back(chain);
    nodeList.erase(found);
    nodeToChainSegment.erase(nodeToChainSegment.begin() + static_cast<std::ptrdiff_t>(index));
}

size_t FxRibbonTrail::getChainIndexForNode(Node* node) const {
    const auto found = std::find(nodeList.begin(), nodeList.end(), node);
    return found == nodeList.end() ? kEmpty : nodeToChainSegment[static_cast<size_t>(found - nodeList.begin())];
}

// Looks at the settings of the whole set of chains, because fading may stop only when the last
// non-zero change is gone.
void FxRibbonTrail::refreshFading() {
    fadingActive = std::any_of(widthChanges.begin(), widthChanges.end(), [](float w) { return w != 0; }) ||
                   std::any_of(colourChanges.begin(), colourChanges.end(),
                               [](const Vec4& c) { return c.x != 0 || c.y != 0 || c.z != 0 || c.w != 0; });
}

void FxRibbonTrail::setColourChange(size_t chain, const Vec4& change) {
    colourChanges[chain] = change;
    refreshFading();
}

void FxRibbonTrail::setWidthChange(size_t chain, float change) {
    widthChanges[chain] = change;
    refreshFading();
}

// With a parentNode the position is taken as a world position and moved into that node's space.
// Without one it is used unchanged.
Vec3 FxRibbonTrail::nodePosition(Node* node) const {
    Vec3 position = node->getPosition3D();
    if (parentNode) parentNode->getWorldToNodeTransform().transformPoint(&position);
    return position;
}

// Starts a trail with two equal elements. The head follows the node, and the one behind it is the
// fixed point from which updateTrail measures how far the node has gone.
void FxRibbonTrail::resetTrail(size_t chain, Node* node) {
    FxBillboardChain::clearChain(chain);
    Element element;
    element.position = nodePosition(node);
    element.width = initialWidths[chain];
    element.colour = initialColours[chain];
    element.orientation = node->getRotationQuat();
    addChainElement(chain, element);
    addChainElement(chain, element);
}

void FxRibbonTrail::updateTrail(size_t chain, Node* node) {
    ChainSegment& segment = chainSegmentList[chain];
    if (segment.head == kEmpty || maxChainElements < 2) return;
    const Vec3 target = nodePosition(node);
    // The negated test catches NaN along with zero and negative lengths. The head then simply
    // follows the node, and no elements are laid.
    if (!(elementLength > 0)) {
        chainElementList[segment.start + segment.head].position = target;
        vertexContentDirty = true;
        return;
    }
    // Each pass lays one element; more passes than the chain holds would only drop them again.
    for (size_t pass = 0; pass <= maxChainElements; ++pass) {
        Element& head = chainElementList[segment.start + segment.head];
        const Element& second = chainElementList[segment.start + slotAfter(segment.head)];
        // The head floats with the node until it is one element length away from the second
        // element. It is then fixed at exactly that distance and a new head is put at the node.
        // With length 5 and a node 12 units ahead, elements are fixed at 5 and 10 and the new head
        // ends 2 units beyond.
        Vec3 d = target - second.position;
        bool done = true;
        if (d.x * d.x + d.y * d.y + d.z * d.z >= squaredElementLength) {
            head.position = second.position + d * (elementLength / d.length());
            Element element;
            element.position = target;
            element.width = initialWidths[chain];
            element.colour = initialColours[chain];
            element.orientation = node->getRotationQuat();
            addChainElement(chain, element);
            // addChainElement has moved the head, so the distance is measured again, now from the
            // element just fixed.
            d = target - chainElementList[segment.start + slotAfter(segment.head)].position;
            done = d.x * d.x + d.y * d.y + d.z * d.z <= squaredElementLength;
        } else {
            head.position = target;
        }
        // Only a full chain has its tail trimmed. The last piece shrinks as the head piece grows,
        // so the trail does not jerk when an element drops off: length 5 with a head piece of 2
        // leaves 3 at the tail. Tail pieces of almost no length are skipped to avoid dividing by
        // zero.
        if (slotAfter(segment.tail) == segment.head) {
            Element& tail = chainElementList[segment.start + segment.tail];
            const Element& beforeTail = chainElementList[segment.start + slotBefore(segment.tail)];
            const float l = (tail.position - beforeTail.position).length();
            if (l > 1e-6f) tail.position = beforeTail.position + (tail.position - beforeTail.position) * ((elementLength - d.length()) / l);
        }
        if (done) break;
    }
    vertexContentDirty = true;
}

void FxRibbonTrail::applyFading(float elapsed) {
    for (size_t c = 0; c < chainSegmentList.size(); ++c) {
        const ChainSegment& segment = chainSegmentList[c];
        if (segment.head == kEmpty || segment.head == segment.tail) continue;
        // The head keeps its starting width and colour, and fading begins with the element behind
        // it. The skip above guarantees that there is one.
        for (size_t e = slotAfter(segment.head);; e = slotAfter(e)) {
            Element& element = chainElementList[segment.start + e];
            // Changes are subtracted, so positive values fade and negative ones build up. A change
            // of 0.5 over 0.02 seconds takes a colour part from 0.8 to 0.79.
            element.width = std::max(0.0f, element.width - widthChanges[c] * elapsed);
            const Vec4& change = colourChanges[c];
            element.colour = Vec4(std::clamp(element.colour.x - change.x * elapsed, 0.0f, 1.0f),
                                  std::clamp(element.colour.y - change.y * elapsed, 0.0f, 1.0f),
                                  std::clamp(element.colour.z - change.z * elapsed, 0.0f, 1.0f),
                                  std::clamp(element.colour.w - change.w * elapsed, 0.0f, 1.0f));
            if (e == segment.tail) break;
        }
    }
    vertexContentDirty = true;
}

void FxRibbonTrail::update(float dt) {
    if (fadingActive) {
        float& timer = fadingTimer();
        if (timer > 0.5f) {
            applyFading(dt);
            timer = 0;
        }
        timer += dt;
    }
    for (size_t i = 0; i < nodeList.size(); ++i) updateTrail(nodeToChainSegment[i], nodeList[i]);
}

// Showing asks for a free chain and a fresh trail at the node, and hiding clears the trail and
// gives the chain back. Repeated calls with the same value do nothing, so render can ask for
// visibility each time without disturbing a running trail.
void FxRibbonTrailVisualData::setVisible(bool flag) {
    if (visible == flag) return;
    if (flag) trail->addNode(node);
    else trail->removeNode(node);
    visible = flag;
}

// --- Ribbon trail render --------------------------------------------------------------------------

FxRibbonTrailRender* FxRibbonTrailRender::create(const std::string& textureFile) {
    auto* render = new FxRibbonTrailRender;
    render->textureFile = textureFile;
    render->chainName = addressName("RibbonTrail", render);
    render->autorelease();
    return render;
}

FxRibbonTrailRender::~FxRibbonTrailRender() {
    if (ribbonTrail) unPrepare();
}

FxRender* FxRibbonTrailRender::clone() {
    FxRibbonTrailRender* copy = create(textureFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    copy->useVertexColours = useVertexColours;
    copy->maxChainElements = maxChainElements;
    copy->setTrailLength(trailLength);
    copy->setTrailWidth(trailWidth);
    copy->randomInitialColour = randomInitialColour;
    copy->initialColour = initialColour;
    copy->colourChange = colourChange;
    return copy;
}

void FxRibbonTrailRender::prepare() {
    FxParticleSystem3D* system = ownerOf(this);
    if (!system || ribbonTrail) return;
    system->addListener(this);
    quota = system->getParticleQuota();
    // The trail's nodes hang under the system's parent, not under the system itself. The retain
    // pairs with the release in unPrepare.
    if (!trailNode && system->getParent()) {
        trailNode = Node::create();
        trailNode->retain();
        system->getParent()->addChild(trailNode);
    }
    if (!trailNode) {
        // Without a parent the listener is taken off again, so nothing is left half set up and
        // prepare can be called again later.
        system->removeListener(this);
        return;
    }
    ribbonTrail = new FxRibbonTrail(chainName, textureFile, 20, 1, true, true);
    ribbonTrail->setNumberOfChains(quota);
    ribbonTrail->setMaxChainElements(maxChainElements);
    ribbonTrail->setTrailLength(rendererScale.y * (trailLengthSet ? trailLength : system->getDefaultParticleHeight()));
    ribbonTrail->setUseVertexColours(useVertexColours);
    // Runs after the size setters, as they may have lowered the count and the per-chain arrays
    // must have their length first.
    for (size_t i = 0; i < ribbonTrail->getNumberOfChains(); ++i) {
        auto* data = new FxRibbonTrailVisualData;
        data->node = Node::create();
        trailNode->addChild(data->node);
        data->trail = ribbonTrail;
        data->chainIndex = i;
        visualDataList.push_back(data);
        freeVisualData.push_back(data);
        if (randomInitialColour) {
            const float r = fxRandomUnit();
            const float g = fxRandomUnit();
            const float b = fxRandomUnit();
            ribbonTrail->setInitialColour(i, Vec4(r, g, b, 1));
        } else {
            ribbonTrail->setInitialColour(i, initialColour);
        }
        ribbonTrail->setColourChange(i, colourChange);
        ribbonTrail->setInitialWidth(i, rendererScale.x * (trailWidthSet ? trailWidth : system->getDefaultParticleWidth()));
    }
    ribbonTrail->parentNode = trailNode;
    ribbonTrail->setDepthTest(depthTest);
    ribbonTrail->setDepthWrite(depthWrite);
}

void FxRibbonTrailRender::unPrepare() {
    FxParticleSystem3D* system = ownerOf(this);
    if (!system || !ribbonTrail || !trailNode) return;
    system->removeListener(this);
    ribbonTrail->parentNode = nullptr;
    delete ribbonTrail;
    ribbonTrail = nullptr;
    // render lends data to particles of the visual, emitter and system pools, so the pointers are
    // cleared in all three, active or not, before the data is deleted.
    auto forget = [](FxParticlePool& pool) {
        for (Particle3D* item : pool.getActiveDataList()) static_cast<FxParticle3D*>(item)->visualData = nullptr;
        for (Particle3D* item : pool.getUnActiveDataList()) static_cast<FxParticle3D*>(item)->visualData = nullptr;
    };
    forget(system->getVisualPool());
    for (auto it = system->getEmittedEmitterPools().begin(); it != system->getEmittedEmitterPools().end(); ++it) forget(it.value());
    for (auto it = system->getEmittedSystemPools().begin(); it != system->getEmittedSystemPools().end(); ++it) forget(it.value());
    deleteAll(visualDataList);
    freeVisualData.clear();
    trailNode->removeAllChildren();
    trailNode->removeFromParentAndCleanup(true);
    trailNode->release();
    trailNode = nullptr;
}

// Only the trail is hidden. The data stays with the particle object, and render shows it again if
// that object becomes active once more.
void FxRibbonTrailRender::particleExpired(FxParticleSystem3D*, FxParticle3D* particle) {
    if (auto* data = static_cast<FxRibbonTrailVisualData*>(particle->visualData)) data->setVisible(false);
}

void FxRibbonTrailRender::updateRender(FxParticle3D*, float dt, bool firstParticle) {
    // One update moves the trails of all tracked nodes, so the calls for further particles must
    // not repeat it.
    if (firstParticle && ribbonTrail) ribbonTrail->update(dt);
}

void FxRibbonTrailRender::notifyRescaled(const Vec3& scale) {
    FxRender::notifyRescaled(scale);
    if (!ribbonTrail) return;
    ribbonTrail->setTrailLength(scale.y * trailLength);
    for (size_t chain = 0; chain < ribbonTrail->getNumberOfChains(); ++chain) ribbonTrail->setInitialWidth(chain, scale.x * trailWidth);
}

void FxRibbonTrailRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    auto* owner = static_cast<FxParticleSystem3D*>(system);
    if (!isVisible || !ribbonTrail) return;
    bool visited = false;
    auto visit = [&](FxParticlePool& pool) {
        for (Particle3D* item : pool.getActiveDataList()) {
            auto* particle = static_cast<FxParticle3D*>(item);
            visited = true;
            if (!particle->visualData && !freeVisualData.empty()) {
                particle->visualData = freeVisualData.back();
                freeVisualData.pop_back();
            }
            auto* data = static_cast<FxRibbonTrailVisualData*>(particle->visualData);
            if (!data) continue;
            // The position must be set before setVisible, which starts a new trail at the place
            // where the node is.
            data->node->setPosition3D(particle->position);
            if (particle->particleKind == FxParticle3D::Visual && particle->ownDimensions) ribbonTrail->setInitialWidth(data->chainIndex, particle->width);
            data->setVisible(true);
        }
    };
    visit(owner->getVisualPool());
    for (auto it = owner->getEmittedEmitterPools().begin(); it != owner->getEmittedEmitterPools().end(); ++it) visit(it.value());
    for (auto it = owner->getEmittedSystemPools().begin(); it != owner->getEmittedSystemPools().end(); ++it) visit(it.value());
    if (visited) ribbonTrail->render(renderer, transform, system);
}

}  // namespace ax

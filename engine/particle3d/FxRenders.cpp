/*
 * Draws the live particles of a system as one mesh of quads, boxes or spheres. At its first draw a
 * render sizes its buffers from the particle quota and writes the index pattern, which then stays
 * the same; each frame rewrites the vertices from the particles and draws the indices of those
 * shown. The drawing part owns program state, texture and buffers, queues the mesh command, and
 * sets and restores the renderer's state when that command runs. Buffers do not grow, so particles
 * beyond their capacity are not drawn.
 */
#include "particle3d/FxRenders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Camera.h"
#include "base/Director.h"
#include "particle3d/FxParticleSystem3D.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace {

// The highest 16-bit index is 65535, so 65536 vertices still fit: 16384 quads of 4 vertices use
// narrow indices, while 16385 quads need 65540 vertices and wide ones.
constexpr size_t kMaxNarrowVertices = 65536;

template <typename T>
T* autoreleased(T* object) {
    // The autorelease pool takes over the reference made by new, so a caller that keeps the object
    // must retain it.
    object->autorelease();
    return object;
}

FxParticle3D* fxParticle(Particle3D* particle) { return static_cast<FxParticle3D*>(particle); }

// x and y of the texture coordinate (u, v) turned by the matrix.
Vec2 turned(const Mat4& rotation, float u, float v) {
    Vec3 out;
    // Turns about (0, 0) of texture space, not about the texture's centre; any z the rotation
    // produces is dropped.
    rotation.transformVector(Vec3(u, v, 0), &out);
    return Vec2(out.x, out.y);
}

}  // namespace

// --- Index data -----------------------------------------------------------------------------------

void FxIndexData::setVertexCapacity(size_t vertices) {
    const bool wide = vertices > kMaxNarrowVertices;
    // With the width unchanged, indices already written are kept. A change drops them all, so this
    // must be called before resize and set.
    if (wide == _wide) return;
    _wide = wide;
    _narrow.clear();
    _wideValues.clear();
}

void FxIndexData::resize(size_t count) {
    if (_wide) _wideValues.resize(count);
    else _narrow.resize(count);
}

// --- Drawing part ---------------------------------------------------------------------------------

FxDrawPart::FxDrawPart() {
    // These hold until init, which sets depth and culling anew; blending is switched on here and
    // init leaves it on.
    drawState.setCullFace(false);
    drawState.setCullFaceSide(backend::CullMode::BACK);
    drawState.setDepthTest(false);
    drawState.setDepthWrite(false);
    drawState.setBlend(true);
}

FxDrawPart::~FxDrawPart() {
    // The part holds one reference to each of these: the program state and buffers from their
    // creation, the texture from the retain in init.
    if (programState) programState->release();
    releaseBuffers();
    if (texture) texture->release();
}

void FxDrawPart::releaseBuffers() {
    if (vertexBuffer) vertexBuffer->release();
    if (indexBuffer) indexBuffer->release();
    // Null pointers are what the renders and ensureBuffers test, so the next draw after this makes
    // new buffers, at the capacity then asked for.
    vertexBuffer = indexBuffer = nullptr;
    _vertexCapacity = _indexCapacity = 0;
}

// Can be called again: the earlier program state is released and the texture is replaced or
// dropped. An empty name, a missing cache and a failed load all lead to the untextured program
// rather than to an error.
void FxDrawPart::init(const std::string& textureFile) {
    if (programState) {
        programState->release();
        programState = nullptr;
    }
    Texture2D* loaded = nullptr;
    if (!textureFile.empty()) {
        if (TextureCache* cache = Director::getInstance()->getTextureCache()) loaded = cache->addImage(textureFile);
    }
    uint32_t program = backend::ProgramType::PARTICLE_COLOR_3D;
    if (loaded) {
        // Retained before the old one is released, because the cache can return the same texture
        // again.
        loaded->retain();
        if (texture) texture->release();
        texture = loaded;
        program = backend::ProgramType::PARTICLE_TEXTURE_3D;
    } else if (texture) {
        // An untextured program would still be handed the older texture; draw the colours only.
        texture->release();
        texture = nullptr;
    }
    programState = new backend::ProgramState(backend::Program::getBuiltinProgram(program));
    // The descriptor and the locations below belong to this program state, so they are set again
    // whenever a new one is made; the two programs need not place their uniforms alike.
    meshCommand.getPipelineDescriptor().programState = programState;
    colorUniform = programState->getUniformLocation("u_color");
    projectionUniform = programState->getUniformLocation("u_PMatrix");
    textureUniform = programState->getUniformLocation("u_tex0");
    meshCommand.setTransparent(true);
    meshCommand.setSkipBatching(true);
    drawState.setDepthTest(true);
    drawState.setDepthWrite(false);
    drawState.setCullFaceSide(backend::CullMode::BACK);
    drawState.setCullFace(true);
    // Both callbacks capture this, so the part must stay at its address once init has run.
    meshCommand.setBeforeCallback([this] { onBeforeDraw(); });
    meshCommand.setAfterCallback([this] { onAfterDraw(); });
}

void FxDrawPart::onBeforeDraw() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Runs when the renderer reaches the command, not when draw queues it, so it saves the state
    // left by whatever was drawn just before.
    savedDepthTest = renderer->getDepthTest();
    savedDepthFunction = renderer->getDepthCompareFunction();
    savedCullMode = renderer->getCullMode();
    savedDepthWrite = renderer->getDepthWrite();
    savedWinding = renderer->getWinding();
    drawState.bind(meshCommand.getPipelineDescriptor());
    renderer->setDepthTest(true);
}

void FxDrawPart::onAfterDraw() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Without this, the commands that follow would inherit the depth, culling and winding of the
    // particles.
    renderer->setDepthTest(savedDepthTest);
    renderer->setDepthCompareFunction(savedDepthFunction);
    renderer->setCullMode(savedCullMode);
    renderer->setDepthWrite(savedDepthWrite);
    renderer->setWinding(savedWinding);
}

bool FxDrawPart::ensureBuffers(size_t vertexCapacity, size_t indexCapacity, bool wideIndices) {
    // Existing buffers are kept whatever capacities are passed, so a raised quota has no effect
    // until releaseBuffers is called.
    if (vertexBuffer && indexBuffer) return true;
    releaseBuffers();
    backend::DriverBase* driver = backend::DriverBase::getInstance();
    // A quota of 0 ends here too: the render skips the frame and asks again at the next one.
    if (!driver || vertexCapacity == 0 || indexCapacity == 0) return false;
    vertexBuffer = driver->newBuffer(vertexCapacity * sizeof(FxParticleVertex), backend::BufferType::VERTEX, backend::BufferUsage::DYNAMIC);
    indexBuffer = driver->newBuffer(indexCapacity * (wideIndices ? 4 : 2), backend::BufferType::INDEX, backend::BufferUsage::DYNAMIC);
    if (!vertexBuffer || !indexBuffer) {
        releaseBuffers();
        return false;
    }
    _vertexCapacity = vertexCapacity;
    _indexCapacity = indexCapacity;
    _wideIndices = wideIndices;
    // A new buffer has no contents yet; the flag makes the next draw upload the indices.
    _indicesStale = true;
    return true;
}

void FxDrawPart::draw(Renderer* renderer, const BlendFunc* blend, const Mat4& transform, const std::vector<FxParticleVertex>& vertices,
                      size_t vertexCount, const FxIndexData& indices, size_t indexCount) {
    // The element size of the buffer was fixed by ensureBuffers, while the format given to the
    // command comes from the index data; if they differed, the indices would be read at the wrong
    // width.
    if (!vertexBuffer || !indexBuffer || indices.isWide() != _wideIndices) return;
    // Nothing is written past the buffers made at the first draw.
    vertexCount = std::min({vertexCount, vertices.size(), _vertexCapacity});
    indexCount = std::min({indexCount, indices.size(), _indexCapacity});
    if (vertexCount == 0 || indexCount == 0) return;
    vertexBuffer->updateData(vertices.data(), vertexCount * sizeof(FxParticleVertex));
    if (_indicesStale) {
        // Uploads the whole pattern rather than indexCount of it, because this happens once per
        // buffer. With a quota of 100 quads, a first frame of 1 quad draws 6 indices, but a later
        // one may need all 600.
        indexBuffer->updateData(indices.data(), std::min(indices.size(), _indexCapacity) * indices.elementSize());
        _indicesStale = false;
    }
    // A null blend keeps the factors the state block already has.
    if (blend) drawState.setBlendFunc(*blend);
    meshCommand.init(0, transform);
    meshCommand.setTransparent(true);
    meshCommand.setSkipBatching(true);
    meshCommand.setVertexBuffer(vertexBuffer);
    meshCommand.setIndexBuffer(indexBuffer, indices.isWide() ? backend::IndexFormat::U_INT : backend::IndexFormat::U_SHORT);
    meshCommand.setIndexDrawInfo(0, indexCount);
    if (texture) programState->setTexture(textureUniform, 0, texture->getBackendTexture());
    const Vec4 white(1, 1, 1, 1);
    programState->setUniform(colorUniform, &white, sizeof(white));
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    programState->setUniform(projectionUniform, projection.m, sizeof(projection.m));
    // The queue keeps the address of the command, so the part must live until the renderer has run
    // it.
    renderer->addCommand(&meshCommand);
}

bool FxCameraFrame::fetch() {
    // There is a visiting camera only while the scene is being visited for one; a render called at
    // another time draws nothing.
    Camera* camera = Camera::getVisitingCamera();
    if (!camera) return false;
    const Mat4 world = camera->getNodeToWorldTransform();
    // The matrix is column-major, so its first three columns are the camera's axes in world space
    // and the fourth its position. A camera looks along its negative z, which makes the third
    // column point backward.
    right = Vec3(world.m[0], world.m[1], world.m[2]);
    up = Vec3(world.m[4], world.m[5], world.m[6]);
    backward = Vec3(world.m[8], world.m[9], world.m[10]);
    eye = Vec3(world.m[12], world.m[13], world.m[14]);
    return true;
}

// --- Entity renders -------------------------------------------------------------------------------

bool FxParticle3DEntityRender::initRender(const std::string& textureFile) {
    // A texture that does not load is no failure: the part then draws the vertex colours alone.
    part.init(textureFile);
    return true;
}

// --- Quads ----------------------------------------------------------------------------------------

FxParticle3DQuadRender* FxParticle3DQuadRender::create(const std::string& textureFile) {
    auto* render = new FxParticle3DQuadRender;
    render->initRender(textureFile);
    // Kept for clone, which creates the copy from this name.
    render->texFile = textureFile;
    return autoreleased(render);
}

void FxParticle3DQuadRender::setBillboardType(int32_t type) {
    billboardType = type;
    // Perpendicular quads do not turn to the camera and can be seen from behind, so culling is off
    // for them. Writing billboardType directly would leave the cull state of the old type.
    part.drawState.setCullFace(type != PerpendicularCommon && type != PerpendicularSelf);
}

void FxParticle3DQuadRender::reset() {
    FxParticle3DEntityRender::reset();
    // Comes after the base class reset so that the cull state follows the billboard type again.
    setBillboardType(billboardType);
}

void FxParticle3DQuadRender::setTextureCoordsRows(uint32_t rows) {
    textureCoordsRows = static_cast<uint16_t>(rows);
    // 4 rows give a step of 0.25. A count of 0 is taken as 1, which avoids the division by zero.
    textureCoordsRowStep = 1.0f / static_cast<float>(std::max<uint16_t>(textureCoordsRows, 1));
}

void FxParticle3DQuadRender::setTextureCoordsColumns(uint32_t columns) {
    textureCoordsColumns = static_cast<uint16_t>(columns);
    textureCoordsColumnStep = 1.0f / static_cast<float>(std::max<uint16_t>(textureCoordsColumns, 1));
}

FxRender* FxParticle3DQuadRender::clone() {
    FxParticle3DQuadRender* copy = create(texFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    // The setters are used where a value has derived state, here culling and below the texture
    // steps. Buffers are not shared: the copy makes its own at its first draw.
    copy->setBillboardType(billboardType);
    copy->billboardOrigin = billboardOrigin;
    copy->billboardRotationType = billboardRotationType;
    copy->commonDirection = commonDirection;
    copy->commonUpVector = commonUpVector;
    copy->setTextureCoordsRows(textureCoordsRows);
    copy->setTextureCoordsColumns(textureCoordsColumns);
    return copy;
}

void FxParticle3DQuadRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    DataPool<Particle3D>& pool = system->getParticlePool();
    const size_t live = pool.getActiveDataSize();
    FxCameraFrame camera;
    if (!isVisible || live == 0 || !camera.fetch()) return;
    const size_t quota = system->getParticleQuota();
    if (!part.vertexBuffer || !part.indexBuffer) {
        // Must come before ensureBuffers, which needs the index width to size the index buffer.
        indices.setVertexCapacity(quota * 4);
        if (!part.ensureBuffers(quota * 4, quota * 6, indices.isWide())) return;
        // Every quad's two triangles are the same for every frame: written and uploaded once.
        indices.resize(quota * 6);
        for (size_t q = 0; q < quota; ++q) {
            const auto base = static_cast<uint32_t>(q * 4);
            // Corners run left bottom, right bottom, left top, right top, so both triangles share
            // the diagonal from 0 to 3 and wind the same way. The second quad gets 4, 5, 7, 4, 7,
            // 6.
            const uint32_t quad[6] = {base, base + 1, base + 3, base, base + 3, base + 2};
            for (size_t k = 0; k < 6; ++k) indices.set(q * 6 + k, quad[k]);
        }
    }
    // The capacity dates from the first draw, so if the quota has been raised since, the extra
    // particles are left out.
    const size_t drawn = std::min(live, part.vertexCapacity() / 4);
    if (vertices.size() < drawn * 4) vertices.resize(drawn * 4);

    static constexpr float kOrigins[][2] = {{1, -1}, {0, -1}, {-1, -1}, {1, 0}, {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    // The factors shift the quad by half sizes. For top_left, a 10 by 4 quad moves 5 right and 2
    // down, spanning 0 to 10 and -4 to 0, which puts its top left corner on the particle. An
    // origin out of range is treated as top_left.
    const float h = billboardOrigin >= 0 && billboardOrigin <= BottomRight ? kOrigins[billboardOrigin][0] : 1;
    const float v = billboardOrigin >= 0 && billboardOrigin <= BottomRight ? kOrigins[billboardOrigin][1] : -1;
    Vec3 right = camera.right, up = camera.up, facing = camera.backward;
    if (billboardType == OrientedCommon) {
        // The common types have the same axes for every particle, so they are worked out once
        // before the loop. Up is fixed and right is taken across the view, so the quad turns to
        // the camera about its up axis.
        up = commonDirection.getNormalized();
        Vec3::cross(up, facing, &right);
        right.normalize();
    } else if (billboardType == PerpendicularCommon) {
        up = commonUpVector.getNormalized();
        Vec3::cross(up, commonDirection, &right);
        right.normalize();
        // The quad now faces the common direction, so vertex rotation has to turn about that and
        // not about the camera's axis.
        facing = commonDirection;
    }
    const uint32_t rows = std::max<uint16_t>(textureCoordsRows, 1);
    const uint32_t columns = std::max<uint16_t>(textureCoordsColumns, 1);
    const bool atlas = textureCoordsRows != 1 || textureCoordsColumns != 1;

    size_t i = 0;
    size_t j = 0;
    for (Particle3D* item : pool.getActiveDataList()) {
        if (i >= drawn * 4) break;
        FxParticle3D* particle = fxParticle(item);
        if (atlas) {
            // Frames past the last wrap round to the first.
            const uint32_t frame = particle->textureCoordsCurrent % (rows * columns);
            const uint32_t row = frame / columns;
            const uint32_t column = frame % columns;
            // Row 0 is the top of the texture, where v is largest. With 2 rows and 4 columns,
            // frame 5 is row 1, column 1: left bottom (0.25, 0) and right top (0.5, 0.5).
            particle->uvLeftBottom = Vec2(textureCoordsColumnStep * static_cast<float>(column),
                                          textureCoordsRowStep * static_cast<float>(rows - 1 - row));
            particle->uvRightTop = particle->uvLeftBottom + Vec2(textureCoordsColumnStep, textureCoordsRowStep);
        }
        if (billboardType == PerpendicularSelf) {
            const Vec3 d = particle->direction.getNormalized();
            Vec3::cross(commonUpVector, d, &right);
            right.normalize();
            // Up is derived again from direction and right, so it is square to both even when the
            // common up vector leans towards the direction.
            Vec3::cross(d, right, &up);
            up.normalize();
            facing = d;
        } else if (billboardType == OrientedShape) {
            // Uses the vector part of the quaternion as the up axis; w plays no part.
            up = Vec3(particle->orientation.x, particle->orientation.y, particle->orientation.z).getNormalized();
            Vec3::cross(up, facing, &right);
            right.normalize();
        } else if (billboardType == OrientedSelf) {
            up = particle->direction.getNormalized();
            Vec3::cross(particle->direction, facing, &right);
            right.normalize();
        }
        const Vec3 halfRight = right * (particle->width * 0.5f);
        const Vec3 halfUp = up * (particle->height * 0.5f);
        const Vec3 offset = halfRight * h + halfUp * v;
        const Vec3 corners[4] = {-halfRight - halfUp + offset, halfRight - halfUp + offset, -halfRight + halfUp + offset,
                                 halfRight + halfUp + offset};
        const float uL = particle->uvLeftBottom.x, vB = particle->uvLeftBottom.y;
        const float uR = particle->uvRightTop.x, vT = particle->uvRightTop.y;
        Vec2 uvs[4] = {Vec2(uL, vB), Vec2(uR, vB), Vec2(uL, vT), Vec2(uR, vT)};
        if (billboardRotationType == Vertex) {
            Mat4 rotation;
            // The corners already include the origin offset, so the quad swings about the
            // particle's position and not about its own centre.
            Mat4::createRotation(facing, -particle->zRotation, &rotation);
            for (int k = 0; k < 4; ++k) {
                Vec3 turnedCorner;
                rotation.transformVector(corners[k], &turnedCorner);
                vertices[i + k].position = particle->position + turnedCorner;
            }
        } else {
            for (int k = 0; k < 4; ++k) vertices[i + k].position = particle->position + corners[k];
            if (particle->zRotation != 0) {
                const float c = std::cos(particle->zRotation), s = std::sin(particle->zRotation);
                // Turns the texture inside an unmoved quad, about the middle of its own texture
                // rectangle. With the full texture and a quarter turn, (1, 0) has du 0.5 and dv
                // -0.5 and becomes (0, 0).
                const float cu = (uL + uR) / 2, cv = (vB + vT) / 2;
                for (Vec2& uv : uvs) {
                    const float du = uv.x - cu, dv = uv.y - cv;
                    uv = Vec2(cu + du * c + dv * s, cv - du * s + dv * c);
                }
            }
        }
        for (int k = 0; k < 4; ++k) {
            vertices[i + k].texCoord = uvs[k];
            vertices[i + k].color = particle->color;
        }
        i += 4;
        j += 6;
    }
    vertices.resize(i);
    if (i == 0) return;
    part.draw(renderer, &system->getBlendFunc(), transform, vertices, i, indices, j);
}

// --- Boxes ----------------------------------------------------------------------------------------

FxParticle3DBoxRender* FxParticle3DBoxRender::create(const std::string& textureFile) {
    auto* render = new FxParticle3DBoxRender;
    render->initRender(textureFile);
    render->texFile = textureFile;
    return autoreleased(render);
}

FxRender* FxParticle3DBoxRender::clone() {
    FxParticle3DBoxRender* copy = create(texFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    return copy;
}

void FxParticle3DBoxRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    DataPool<Particle3D>& pool = system->getParticlePool();
    FxCameraFrame camera;
    if (!isVisible || pool.getActiveDataSize() == 0 || !camera.fetch()) return;
    if (!part.vertexBuffer || !part.indexBuffer) {
        const size_t quota = system->getParticleQuota();
        // Set before ensureBuffers for the same reason as with quads; a box has 8 shared corners
        // and 12 triangles, hence 36 indices.
        indices.setVertexCapacity(quota * 8);
        if (!part.ensureBuffers(quota * 8, quota * 36, indices.isWide())) return;
        vertices.resize(quota * 8);
        indices.resize(quota * 36);
        static constexpr uint32_t kTriangles[36] = {0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6,
                                                    5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1};
        for (size_t k = 0; k < quota; ++k) {
            // Each box repeats the pattern shifted by its first vertex: the second starts at 8, so
            // its first triangle is 8, 10, 11.
            for (size_t n = 0; n < 36; ++n) indices.set(k * 36 + n, static_cast<uint32_t>(8 * k) + kTriangles[n]);
        }
    }
    static constexpr float kCorners[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};
    static constexpr float kUvs[8][2] = {{0, 0.75f}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}};
    // The vertex array was sized for the quota when the buffers were made, so this is the number
    // of boxes that fit.
    const size_t slots = vertices.size() / 8;
    size_t k = 0;
    for (Particle3D* item : pool.getActiveDataList()) {
        if (k >= slots) break;
        FxParticle3D* particle = fxParticle(item);
        const Vec3 half(particle->width / 2, particle->height / 2, particle->depth / 2);
        Mat4 rotation;
        // zRotation turns the box's texture coordinates; the corners stay aligned to the axes.
        Mat4::createRotation(camera.backward, particle->zRotation, &rotation);
        for (size_t n = 0; n < 8; ++n) {
            FxParticleVertex& vertex = vertices[8 * k + n];
            vertex.position = particle->position + Vec3(kCorners[n][0] * half.x, kCorners[n][1] * half.y, kCorners[n][2] * half.z);
            vertex.color = particle->color;
            vertex.texCoord = turned(rotation, kUvs[n][0], kUvs[n][1]);
        }
        ++k;
    }
    // Vertices past 8 * k still hold boxes of earlier frames; the counts passed here keep them
    // from being drawn.
    part.draw(renderer, &system->getBlendFunc(), transform, vertices, 8 * k, indices, 36 * k);
}

// --- Spheres --------------------------------------------------------------------------------------

FxSphereRender* FxSphereRender::create(const std::string& textureFile) {
    auto* render = new FxSphereRender;
    render->initRender(textureFile);
    render->texFile = textureFile;
    return autoreleased(render);
}

FxRender* FxSphereRender::clone() {
    FxSphereRender* copy = create(texFile);
    Particle3DRender::copyAttributesTo(copy);
    copy->renderType = renderType;
    // Both counts must be in place before the copy's first draw, which sizes the buffers and
    // builds the template from them.
    copy->numberOfRings = numberOfRings;
    copy->numberOfSegments = numberOfSegments;
    return copy;
}

void FxSphereRender::buildBuffers(size_t quota) {
    const uint32_t rings = numberOfRings, segments = numberOfSegments;
    sphereTemplate.clear();
    std::vector<uint32_t> pattern;
    uint32_t c = 0;
    // Both ends are included, so the last vertex of a row repeats the first position with u at 1
    // and the texture can close without running backwards. 16 rings and 16 segments make 17 * 17 =
    // 289 vertices and 16 * 17 * 6 = 1632 indices.
    for (uint32_t r = 0; r <= rings; ++r) {
        const float theta = std::numbers::pi_v<float> / static_cast<float>(rings) * static_cast<float>(r);
        for (uint32_t s = 0; s <= segments; ++s, ++c) {
            const float phi = 2 * std::numbers::pi_v<float> / static_cast<float>(segments) * static_cast<float>(s);
            FxParticleVertex vertex;
            // Ring 0 is the top pole with v at 1, the last ring the bottom pole with v at 0; the
            // radius is 1.
            vertex.position = Vec3(std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi));
            vertex.texCoord = Vec2(static_cast<float>(s) / static_cast<float>(segments), 1 - static_cast<float>(r) / static_cast<float>(rings));
            sphereTemplate.push_back(vertex);
            if (r != rings) {
                for (uint32_t index : {c + segments + 1, c, c + segments, c + segments + 1, c + 1, c}) pattern.push_back(index);
            }
        }
    }
    // One unit sphere serves every particle; each sphere's indices are offset by its first vertex.
    const size_t perSphere = verticesPerSphere();
    indices.resize(quota * pattern.size());
    for (size_t k = 0; k < quota; ++k) {
        for (size_t n = 0; n < pattern.size(); ++n) indices.set(k * pattern.size() + n, static_cast<uint32_t>(k * perSphere) + pattern[n]);
    }
    vertices.resize(quota * perSphere);
}

void FxSphereRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) {
    DataPool<Particle3D>& pool = system->getParticlePool();
    FxCameraFrame camera;
    if (!isVisible || pool.getActiveDataSize() == 0 || !camera.fetch()) return;
    // Read every frame but built into the template once, so rings and segments must not change
    // while the buffers exist.
    const size_t perSphere = verticesPerSphere();
    const size_t indicesEach = indicesPerSphere();
    if (!part.vertexBuffer || !part.indexBuffer) {
        // Spheres take many vertices each, so their number is also limited by a vertex total; the
        // division rounds down to whole spheres.
        const size_t quota = std::min<size_t>(system->getParticleQuota(), kMaxVertices / perSphere);
        indices.setVertexCapacity(quota * perSphere);
        if (!part.ensureBuffers(quota * perSphere, quota * indicesEach, indices.isWide())) return;
        buildBuffers(quota);
    }
    const size_t slots = vertices.size() / perSphere;
    size_t k = 0;
    for (Particle3D* item : pool.getActiveDataList()) {
        if (k >= slots) break;
        FxParticle3D* particle = fxParticle(item);
        Mat4 model;
        Mat4::createRotation(particle->orientation, &model);
        Mat4 scale;
        // Width is the diameter on all three axes, so a width of 10 gives a radius of 5; height
        // and depth are not used.
        Mat4::createScale(particle->width / 2, particle->width / 2, particle->width / 2, &scale);
        model = model * scale;
        // The position is written in after the product with the scale, so it is not scaled along
        // with the sphere.
        model.m[12] = particle->position.x;
        model.m[13] = particle->position.y;
        model.m[14] = particle->position.z;
        Mat4 rotation;
        Mat4::createRotation(camera.backward, particle->zRotation, &rotation);
        for (size_t n = 0; n < perSphere; ++n) {
            const FxParticleVertex& unit = sphereTemplate[n];
            FxParticleVertex& vertex = vertices[k * perSphere + n];
            model.transformPoint(unit.position, &vertex.position);
            vertex.texCoord = turned(rotation, unit.texCoord.x, unit.texCoord.y);
            vertex.color = particle->color;
        }
        ++k;
    }
    // The sphere keeps the blend factors of its own state block.
    part.draw(renderer, nullptr, transform, vertices, perSphere * k, indices, indicesEach * k);
}

}  // namespace ax

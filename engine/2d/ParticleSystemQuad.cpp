/*
 * Turns a particle property list into a running emitter and each living particle into a textured
 * quad. The create functions build a system, whose settings and texture come from
 * initWithDictionary; the scheduler then calls update, which emits, ages and moves particles
 * before updateParticleQuads rebuilds the quads that draw hands to the renderer. Everything rests
 * on one layout: the first _particleCount entries of _particles are alive and the rest are spare
 * storage. Settings hold a base value and a variance, which initParticle resolves once per
 * particle into start values and per-second changes, so update needs no random numbers except to
 * fill new particles.
 */
#include "2d/ParticleSystemQuad.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "2d/DrawProgram.h"
#include "base/Autoreleased.h"
#include "base/Base64.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/RandomEngine.h"
#include "platform/FileUtils.h"
#include "renderer/GLBlendFactors.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace particle_system_cpp {

constexpr float kPi = 3.14159265358979f;
// An end size or end radius of -1 means "the same as at the start".
constexpr float kSameAsStart = -1.0f;
// An embedded image bigger than this is refused rather than inflated.
constexpr size_t kMaxEmbeddedImageBytes = 16u * 1024u * 1024u;

float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }

// Uniform in [-1, 1].
float randomMinus1To1() {
    // Built afresh for each draw, so the state that decides the sequence stays in randomEngine()
    // and seeding that engine is enough to repeat a run.
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    return distribution(randomEngine());
}

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Inflates a zlib or gzip stream of at most `limit` bytes; empty when damaged or larger.
std::vector<uint8_t> inflateBounded(const uint8_t* data, size_t length, size_t limit) {
    // Output is gathered in 16 KiB chunks, since the stream does not tell its inflated size in
    // advance. An empty result stands for every kind of failure, so callers need only test for
    // emptiness.
    std::vector<uint8_t> out;
    z_stream stream{};
    // 15 is the largest zlib window, and adding 32 makes zlib detect from the header whether the
    // data is zlib or gzip. Nothing has to be freed when this call fails, hence the direct return.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return out;
    }
    // zlib declares its input pointer as non-const but inflate only reads through it.
    stream.next_in = const_cast<Bytef*>(data);
    // avail_in is narrower than size_t on 64-bit platforms, so the length is capped rather than
    // allowed to wrap round.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - stream.avail_out;
        // The limit is tested before the chunk is appended, so the result never grows beyond it:
        // output of exactly `limit` bytes passes and one byte more empties the result. Empty input
        // also ends here, because inflate reports an error when it can make no progress.
        if ((status != Z_OK && status != Z_STREAM_END) || out.size() + produced > limit) {
            out.clear();
            status = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            // Truncated: no more input and no end of stream.
            out.clear();
            break;
        }
    }
    // Reached from every way out of the loop, so zlib's internal state is freed on failure too.
    inflateEnd(&stream);
    return out;
}

}  // namespace particle_system_cpp

// The numeric keys of particle property lists and where each goes.
struct ParticleKeys {
    using Setter = void (*)(ParticleSystem&, float);
    // The setters capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. They can write protected fields because ParticleSystem names ParticleKeys as a
    // friend.
    struct Key {
        const char* name;
        Setter set;
    };
    // Each entry writes a field of its own, so the order of the table does not matter. Some keys
    // differ from their fields: maxRadius is the starting radius and minRadius the ending one.
    // Angles and rotations are stored in degrees here and converted later.
    static constexpr Key kKeys[] = {
        {"duration", [](ParticleSystem& s, float v) { s._duration = v; }},
        {"sourcePositionx", [](ParticleSystem& s, float v) { s._sourcePosition.x = v; }},
        {"sourcePositiony", [](ParticleSystem& s, float v) { s._sourcePosition.y = v; }},
        {"sourcePositionVariancex", [](ParticleSystem& s, float v) { s._posVar.x = v; }},
        {"sourcePositionVariancey", [](ParticleSystem& s, float v) { s._posVar.y = v; }},
        {"particleLifespan", [](ParticleSystem& s, float v) { s._life = v; }},
        {"particleLifespanVariance", [](ParticleSystem& s, float v) { s._lifeVar = v; }},
        {"angle", [](ParticleSystem& s, float v) { s._angle = v; }},
        {"angleVariance", [](ParticleSystem& s, float v) { s._angleVar = v; }},
        {"gravityx", [](ParticleSystem& s, float v) { s._gravity.x = v; }},
        {"gravityy", [](ParticleSystem& s, float v) { s._gravity.y = v; }},
        {"speed", [](ParticleSystem& s, float v) { s._speed = v; }},
        {"speedVariance", [](ParticleSystem& s, float v) { s._speedVar = v; }},
        {"radialAcceleration", [](ParticleSystem& s, float v) { s._radialAccel = v; }},
        {"radialAccelVariance", [](ParticleSystem& s, float v) { s._radialAccelVar = v; }},
        {"tangentialAcceleration", [](ParticleSystem& s, float v) { s._tangentialAccel = v; }},
        {"tangentialAccelVariance", [](ParticleSystem& s, float v) { s._tangentialAccelVar = v; }},
        {"rotationIsDir", [](ParticleSystem& s, float v) { s._rotationIsDir = v != 0.0f; }},
        {"maxRadius", [](ParticleSystem& s, float v) { s._startRadius = v; }},
        {"maxRadiusVariance", [](ParticleSystem& s, float v) { s._startRadiusVar = v; }},
        {"minRadius", [](ParticleSystem& s, float v) { s._endRadius = v; }},
        {"minRadiusVariance", [](ParticleSystem& s, float v) { s._endRadiusVar = v; }},
        {"rotatePerSecond", [](ParticleSystem& s, float v) { s._rotatePerSecond = v; }},
        {"rotatePerSecondVariance", [](ParticleSystem& s, float v) { s._rotatePerSecondVar = v; }},
        {"startParticleSize", [](ParticleSystem& s, float v) { s._startSize = v; }},
        {"startParticleSizeVariance", [](ParticleSystem& s, float v) { s._startSizeVar = v; }},
        {"finishParticleSize", [](ParticleSystem& s, float v) { s._endSize = v; }},
        {"finishParticleSizeVariance", [](ParticleSystem& s, float v) { s._endSizeVar = v; }},
        {"rotationStart", [](ParticleSystem& s, float v) { s._startSpin = v; }},
        {"rotationStartVariance", [](ParticleSystem& s, float v) { s._startSpinVar = v; }},
        {"rotationEnd", [](ParticleSystem& s, float v) { s._endSpin = v; }},
        {"rotationEndVariance", [](ParticleSystem& s, float v) { s._endSpinVar = v; }},
        {"startColorRed", [](ParticleSystem& s, float v) { s._startColor.r = v; }},
        {"startColorGreen", [](ParticleSystem& s, float v) { s._startColor.g = v; }},
        {"startColorBlue", [](ParticleSystem& s, float v) { s._startColor.b = v; }},
        {"startColorAlpha", [](ParticleSystem& s, float v) { s._startColor.a = v; }},
        {"startColorVarianceRed", [](ParticleSystem& s, float v) { s._startColorVar.r = v; }},
        {"startColorVarianceGreen", [](ParticleSystem& s, float v) { s._startColorVar.g = v; }},
        {"startColorVarianceBlue", [](ParticleSystem& s, float v) { s._startColorVar.b = v; }},
        {"startColorVarianceAlpha", [](ParticleSystem& s, float v) { s._startColorVar.a = v; }},
        {"finishColorRed", [](ParticleSystem& s, float v) { s._endColor.r = v; }},
        {"finishColorGreen", [](ParticleSystem& s, float v) { s._endColor.g = v; }},
        {"finishColorBlue", [](ParticleSystem& s, float v) { s._endColor.b = v; }},
        {"finishColorAlpha", [](ParticleSystem& s, float v) { s._endColor.a = v; }},
        {"finishColorVarianceRed", [](ParticleSystem& s, float v) { s._endColorVar.r = v; }},
        {"finishColorVarianceGreen", [](ParticleSystem& s, float v) { s._endColorVar.g = v; }},
        {"finishColorVarianceBlue", [](ParticleSystem& s, float v) { s._endColorVar.b = v; }},
        {"finishColorVarianceAlpha", [](ParticleSystem& s, float v) { s._endColorVar.a = v; }},
        {"emitterType", [](ParticleSystem& s, float v) {
             // Only exactly 1 selects radius mode; 0 and every other number fall back to gravity
             // mode.
             s._emitterMode = v == 1.0f ? ParticleSystem::Mode::RADIUS : ParticleSystem::Mode::GRAVITY;
         }},
        {"positionType", [](ParticleSystem& s, float v) {
             // 1 is relative and 2 is grouped; any other number, 0 included, means free.
             s._positionType = v == 1.0f   ? ParticleSystem::PositionType::RELATIVE
                               : v == 2.0f ? ParticleSystem::PositionType::GROUPED
                                           : ParticleSystem::PositionType::FREE;
         }},
        {"yCoordFlipped", [](ParticleSystem& s, float v) { s._yCoordFlipped = v == 1.0f; }},
        {"emissionRate", [](ParticleSystem& s, float v) { s._emissionRate = v; }},
    };
    // The other keys: "maxParticles" (the total), "blendFuncSource" and "blendFuncDestination"
    // (OpenGL blend factor numbers), "textureFileName" (relative to the file) and
    // "textureImageData" (the image, base64 of gzip or zlib data, used when the file is missing).
};

// ---------------------------------------------------------------------------------------------
// ParticleSystem
// ---------------------------------------------------------------------------------------------

ParticleSystem::ParticleSystem()
    : _blendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA} {}

// Gives back the reference that setTexture took.
ParticleSystem::~ParticleSystem() {
    if (_texture != nullptr) {
        _texture->release();
    }
}

// Shrinking drops the living particles at the end of the array. The count must be lowered with the
// total, because isFull tests for equality: a count above the total would look like free room and
// addParticle would write past the vector. The emission rate is left as it was.
bool ParticleSystem::setTotalParticles(int total) {
    if (total < 1 || total > kMaxParticles) {
        log(LogLevel::Error, "{}ParticleSystem: {} particles is not a usable total (1 to {})\n", total, kMaxParticles);
        return false;
    }
    _totalParticles = total;
    _particles.resize(static_cast<size_t>(total));
    _particleCount = std::min(_particleCount, total);
    return true;
}

bool ParticleSystem::initWithTotalParticles(int total) {
    if (!Node::init() || !setTotalParticles(total)) {
        return false;
    }
    _isActive = true;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    return true;
}

// Owns one reference to the current texture. The new one is retained before the old one is
// released, and null simply clears the field.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    if (_texture != nullptr) {
        _texture->release();
    }
    _texture = texture;
    // With premultiplied texels the vertex colour has to be multiplied by its alpha as well, which
    // updateParticleQuads does when this flag is set. That matches the default blend function,
    // whose source factor is ONE.
    _opacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

// The total is checked first because it sizes the particle storage; then come the numeric
// settings, the blend function and the texture. A missing numeric key leaves its field at the
// default from the header.
bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, std::string_view folder) {
    auto find = [&](const char* key) -> const Value* {
        auto found = dictionary.find(key);
        return found == dictionary.end() ? nullptr : &found->second;
    };
    const Value* maxParticles = find("maxParticles");
    // Read as a double so that NaN, infinity and huge values can be refused before the cast to
    // int, which is undefined for values out of range. A missing key counts as 0 and is refused. A
    // fraction is cut off, so 10.7 gives 10 particles.
    const double total = maxParticles != nullptr ? maxParticles->asDouble() : 0.0;
    if (!std::isfinite(total) || total < 1.0 || total > kMaxParticles) {
        log(LogLevel::Error, "{}ParticleSystem: maxParticles {} is not a usable total (1 to {})\n", total, kMaxParticles);
        return false;
    }
    if (!initWithTotalParticles(static_cast<int>(total))) {
        return false;
    }
    for (const ParticleKeys::Key& key : ParticleKeys::kKeys) {
        if (const Value* value = find(key.name)) {
            const float number = value->asFloat();
            // A NaN or infinity would spread through every position and colour computed from it,
            // so such a value is passed over and the default stays.
            if (std::isfinite(number)) {
                key.set(*this, number);
            }
        }
    }
    // Without a usable rate, one is chosen that just keeps the system full: 100 particles living 2
    // seconds give 50 a second. A life of 0 would divide by zero, so the rate becomes 0 and update
    // emits nothing.
    if (_emissionRate <= 0.0f) {
        _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f;
    }
    const Value* source = find("blendFuncSource");
    const Value* destination = find("blendFuncDestination");
    // Both factors are needed; with only one present the constructor's blend function stays in
    // force.
    if (source != nullptr && destination != nullptr) {
        _blendFunc = BlendFunc{utils::toBackendBlendFactor(source->asInt()), utils::toBackendBlendFactor(destination->asInt())};
    }

    // The texture: the named file, else the embedded image.
    std::string textureName;
    if (const Value* name = find("textureFileName")) {
        textureName = name->asString();
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = nullptr;
    if (!textureName.empty() && cache != nullptr) {
        // A leading slash marks a full path. Any other name is appended directly to `folder`,
        // which therefore has to end in a slash or be empty.
        const std::string path = textureName.front() == '/' ? textureName : std::string(folder) + textureName;
        if (FileUtils::getInstance()->isFileExist(path)) {
            texture = cache->addImage(path);
        }
    }
    // Also reached when the named file exists but the cache could not make a texture from it.
    if (texture == nullptr && cache != nullptr) {
        if (const Value* data = find("textureImageData"); data != nullptr && data->getType() == Value::Type::STRING) {
            const PodByteBuffer packed = utils::base64Decode(data->asString());
            std::vector<uint8_t> bytes = particle_system_cpp::inflateBounded(
                packed.data(), packed.size(), particle_system_cpp::kMaxEmbeddedImageBytes);
            auto* image = new Image();
            if (!bytes.empty() && image->initWithImageData(bytes.data(), bytes.size())) {
                const std::string key = textureName.empty() ? std::string("particle-image-") + std::string(folder)
                                                            : std::string(folder) + textureName;
                texture = cache->addImage(image, key);
            }
            // Balances the `new` above whether or not the image data could be decoded.
            image->release();
        }
    }
    if (texture == nullptr) {
        log(LogLevel::Error, "{}ParticleSystem: no texture '{}' and no usable embedded image\n", textureName);
        return false;
    }
    setTexture(texture);
    return true;
}

// The scheduler drives update only between onEnter and onExit, so particles stand still while the
// node is off the stage.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Living particles are kept until the next update finds their lives spent. That update emits
// before it removes, so a system that was full gets its first new particles one update later.
// resetSystem, by contrast, empties the system at once.
void ParticleSystem::start() {
    _isActive = true;
    _elapsed = 0.0f;
    for (int i = 0; i < _particleCount; ++i) {
        _particles[static_cast<size_t>(i)].timeToLive = 0.0f;
    }
}

// Only the emission half of update depends on _isActive; ageing, movement and quads carry on for
// the particles that remain. Clearing the counter keeps leftover emission time out of a later
// restart.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

// Setting the count to 0 is enough, since entries beyond it are never read as particles and
// initParticle refills them on reuse. The quads of the old particles stay until the next update
// rebuilds them.
void ParticleSystem::resetSystem() {
    _particleCount = 0;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _isActive = true;
}

bool ParticleSystem::addParticle() {
    if (isFull()) {
        return false;
    }
    // The first spare entry is filled in place and counted only afterwards, which keeps the living
    // particles contiguous.
    initParticle(_particles[static_cast<size_t>(_particleCount)]);
    ++_particleCount;
    return true;
}

// Resolves every setting and its variance into this particle's own values. The entry may hold the
// remains of a dead particle, so whatever update reads in the current mode has to be assigned
// here.
void ParticleSystem::initParticle(Particle& particle) {
    using particle_system_cpp::clamp01;
    using particle_system_cpp::randomMinus1To1;
    particle.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    // One draw per statement: the order of a call's arguments is the compiler's choice, and the
    // same seed must give the same particles from every compiler.
    const float posX = _sourcePosition.x + _posVar.x * randomMinus1To1();
    const float posY = _sourcePosition.y + _posVar.y * randomMinus1To1();
    particle.pos = Vec2(posX, posY);

    // Clamping each channel at both ends keeps the straight line between the start and end colours
    // within 0 to 1 as well.
    const auto varied = [](const Color4F& base, const Color4F& variance) {
        Color4F colour;
        colour.r = clamp01(base.r + variance.r * randomMinus1To1());
        colour.g = clamp01(base.g + variance.g * randomMinus1To1());
        colour.b = clamp01(base.b + variance.b * randomMinus1To1());
        colour.a = clamp01(base.a + variance.a * randomMinus1To1());
        return colour;
    };
    const Color4F start = varied(_startColor, _startColorVar);
    const Color4F end = varied(_endColor, _endColorVar);
    particle.color = start;
    // A particle with no life still needs a divisor for the changes below; 1 avoids dividing by
    // zero, and the particle goes at its first ageing step anyway.
    const float life = particle.timeToLive > 0.0f ? particle.timeToLive : 1.0f;
    // Change per second: alpha going from 1 to 0 over a life of 2 seconds gives -0.5.
    particle.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                                  (end.a - start.a) / life);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    particle.size = startSize;
    // The end size follows this particle's own varied start size, so its size stays constant. No
    // random number is drawn on this path, so the sequence of draws depends on this setting.
    if (_endSize == particle_system_cpp::kSameAsStart) {
        particle.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        particle.deltaSize = (endSize - startSize) / life;
    }
    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle.rotation = startSpin;
    particle.deltaRotation = (endSpin - startSpin) / life;

    // Remembers where the emitter was at birth, in world space for free particles and in the
    // parent's space for relative ones. updateParticleQuads compares it with the emitter's place
    // at that moment, so both must use the same space. Grouped particles need no such record.
    if (_positionType == PositionType::FREE) {
        particle.startPos = convertToWorldSpace(Vec2::ZERO);
    } else if (_positionType == PositionType::RELATIVE) {
        particle.startPos = _position;
    } else {
        particle.startPos = Vec2::ZERO;
    }

    const float angle = particle_system_cpp::degreesToRadians(_angle + _angleVar * randomMinus1To1());
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * randomMinus1To1();
        // dir is a velocity, not a unit vector: an angle of 0 and a speed of 60 give (60, 0), or
        // 60 units a second to the right.
        particle.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        particle.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        particle.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        if (_rotationIsDir) {
            // Replaces the start spin so that the quad points along its first velocity. Rotation
            // counts clockwise, hence the minus sign: a velocity straight up has an atan2 of 90
            // degrees and is stored as -90. It is not recomputed when gravity bends the path; only
            // deltaRotation changes it afterwards.
            particle.rotation = -std::atan2(particle.dir.y, particle.dir.x) * 180.0f / particle_system_cpp::kPi;
        }
    } else {
        const float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        const float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        particle.radius = startRadius;
        // The end radius above is drawn even when this case ignores it, unlike the end size, so
        // the number of random draws is the same either way.
        particle.deltaRadius = _endRadius == particle_system_cpp::kSameAsStart ? 0.0f : (endRadius - startRadius) / life;
        particle.angle = angle;
        // Despite its name the field holds radians per second, because update adds it straight to
        // the angle, which is in radians: a setting of 180 is stored as about 3.14.
        particle.degreesPerSecond =
            particle_system_cpp::degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1());
    }
}

// Emits first, then ages and moves, then rebuilds the quads. A particle emitted in this call is
// therefore also aged and moved by the full dt before it is first drawn.
void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate > 0.0f) {
        // Seconds between two particles, despite the name. At 50 particles a second it is 0.02, so
        // a dt of 0.05 on an empty counter emits two and carries about 0.01 over to the next
        // update.
        const float rate = 1.0f / _emissionRate;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // particles died.
        if (_particleCount < _totalParticles) {
            _emitCounter += dt;
            // A long frame emits at most one full set.
            _emitCounter = std::min(_emitCounter, rate * static_cast<float>(_totalParticles));
        }
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // The infinite duration is -1, which any elapsed time exceeds, so it has to be excluded
        // before the comparison.
        if (_duration != kDurationInfinity && _duration < _elapsed) {
            stopSystem();
        }
    }
    int index = 0;
    while (index < _particleCount) {
        Particle& p = _particles[static_cast<size_t>(index)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last particle takes the place of the one that died.
            if (index != _particleCount - 1) {
                p = _particles[static_cast<size_t>(_particleCount - 1)];
            }
            // The index stays where it is, so the particle moved into this entry is still aged in
            // this same pass. Removal is cheap this way but does not keep particles in order of
            // age, so their drawing order can change.
            --_particleCount;
            continue;
        }
        if (_emitterMode == Mode::GRAVITY) {
            Vec2 radial;
            const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly at the origin has no outward direction, and normalising it would
            // divide by zero.
            if (length > 0.0f) {
                radial = Vec2(p.pos.x / length, p.pos.y / length);
            }
            // The outward unit vector turned a quarter counterclockwise: outward (1, 0) gives (0,
            // tangentialAccel). It must be computed before the next line scales `radial`, or the
            // radial strength would leak into it.
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = Vec2(radial.x * p.radialAccel, radial.y * p.radialAccel);
            const Vec2 acceleration(radial.x + tangential.x + _gravity.x, radial.y + tangential.y + _gravity.y);
            // The velocity is updated before the position, so the step below already uses the new
            // velocity.
            p.dir = Vec2(p.dir.x + acceleration.x * dt, p.dir.y + acceleration.y * dt);
            // The flip applies only to the movement along y; the stored velocity keeps its sign,
            // so gravity builds up in the same way in both cases.
            const float sign = _yCoordFlipped ? -1.0f : 1.0f;
            p.pos = Vec2(p.pos.x + p.dir.x * dt, p.pos.y + p.dir.y * dt * sign);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            const float sign = _yCoordFlipped ? -1.0f : 1.0f;
            // The position is worked out anew from angle and radius at each step instead of being
            // accumulated. Both signs are negative, so an angle of 0 with a radius of 10 lies at
            // (-10, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * sign);
        }
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        // Rounding or a long frame can carry the size below zero, which would turn the quad inside
        // out. Colours may overshoot here too, but they are clamped when the quads are built.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++index;
    }
    // Called even when nothing is alive, so that the quads of the last particles are cleared.
    updateParticleQuads();
    if (!_isActive && _particleCount == 0 && _isAutoRemoveOnFinish) {
        unscheduleUpdate();
        if (_parent != nullptr) {
            // The parent may hold the last reference, in which case this call destroys the node;
            // nothing after it may touch a member.
            _parent->removeChild(this, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ParticleSystemQuad
// ---------------------------------------------------------------------------------------------

struct ParticleSystemQuad::DrawState {
    // Kept behind a pointer so that the header needs neither of these types. The command lives
    // here rather than in draw because the renderer is given its address.
    DrawProgram program;
    QuadCommand command;
};

ParticleSystemQuad::ParticleSystemQuad() = default;
// Defaulted here and not in the header, because destroying the unique_ptr requires DrawState to be
// a complete type.
ParticleSystemQuad::~ParticleSystemQuad() = default;

ParticleSystemQuad* ParticleSystemQuad::create(std::string_view plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = plistFile.empty() ? std::string() : files->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log(LogLevel::Error, "{}ParticleSystemQuad::create: no particle file '{}'\n", plistFile);
        return nullptr;
    }
    const ValueMap dictionary = files->getValueMapFromFile(fullPath);
    const size_t slash = fullPath.find_last_of('/');
    // Keeps the trailing slash so that a texture name can be appended directly: "fx/fire.plist"
    // gives "fx/". A path without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    auto* system = new ParticleSystemQuad();
    return detail::autoreleaseIf(system, system->initWithDictionary(dictionary, folder));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new ParticleSystemQuad();
    // With no folder, a relative texture name is looked up just as it is written.
    return detail::autoreleaseIf(system, system->initWithDictionary(dictionary, ""));
}

// The emission rate starts at 0 and there is no texture, so update emits nothing and draw returns
// early until these are set.
ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int total) {
    auto* system = new ParticleSystemQuad();
    return detail::autoreleaseIf(system, system->initWithTotalParticles(total));
}

// Holds exactly one quad per living particle, at the same index, so the vector's size is also the
// number of quads to draw.
void ParticleSystemQuad::updateParticleQuads() {
    _quads.resize(static_cast<size_t>(_particleCount));
    // The emitter's place now, in the same space that initParticle used for startPos. For a
    // relative particle born with the node at x = 100 and offset by 5, a node now at 130 gives 5 +
    // 100 - 130 = -25, which is still 105 in the parent.
    const Vec2 here = _positionType == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : _position;
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        Vec2 position = p.pos;
        if (_positionType != PositionType::GROUPED) {
            // Particles stay where they were emitted while the node moves.
            position = Vec2(p.pos.x + p.startPos.x - here.x, p.pos.y + p.startPos.y - here.y);
        }
        // Clamped first because a channel that has drifted outside 0 to 1 would wrap round in a
        // byte. Values are rounded to the nearest: 0.5 becomes 127.5 and then 128.
        uint8_t color[4] = {static_cast<uint8_t>(std::lround(particle_system_cpp::clamp01(p.color.r) * 255.0f)),
                            static_cast<uint8_t>(std::lround(particle_system_cpp::clamp01(p.color.g) * 255.0f)),
                            static_cast<uint8_t>(std::lround(particle_system_cpp::clamp01(p.color.b) * 255.0f)),
                            static_cast<uint8_t>(std::lround(particle_system_cpp::clamp01(p.color.a) * 255.0f))};
        if (_opacityModifyRGB) {
            for (int c = 0; c < 3; ++c) {
                // The product is computed as an int, so it cannot overflow a byte, and the
                // division rounds down: a channel of 200 at alpha 128 gives 25600 / 255 = 100.
                color[c] = static_cast<uint8_t>(color[c] * color[3] / 255);
            }
        }
        const float half = p.size / 2.0f;
        // Negated because rotation counts clockwise while the formula in `corner` turns
        // counterclockwise.
        const float radians = -particle_system_cpp::degreesToRadians(p.rotation);
        const float cr = std::cos(radians);
        const float sr = std::sin(radians);
        // Turns an offset from the centre and then moves it to the particle. With a size of 10 and
        // a rotation of 90, the bottom left offset (-5, -5) lands at (-5, 5), a quarter turn
        // clockwise.
        auto corner = [&](float dx, float dy) {
            return Vec3(position.x + dx * cr - dy * sr, position.y + dx * sr + dy * cr, 0.0f);
        };
        V3F_C4B_T2F_Quad& quad = _quads[static_cast<size_t>(i)];
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tl.vertices = corner(-half, half);
        quad.tr.vertices = corner(half, half);
        // The whole texture is used, with v running downwards, so the bottom corners take 1 and
        // the top corners 0.
        quad.bl.texCoords = Vec2(0.0f, 1.0f);
        quad.br.texCoords = Vec2(1.0f, 1.0f);
        quad.tl.texCoords = Vec2(0.0f, 0.0f);
        quad.tr.texCoords = Vec2(1.0f, 0.0f);
        for (V3F_C4B_T2F* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
            std::copy(color, color + 4, vertex->colors);
        }
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || _texture == nullptr || _quads.empty()) {
        return;
    }
    // Created at the first real draw, so a system that never shows a particle never sets up a
    // program or a command.
    if (_drawState == nullptr) {
        _drawState = std::make_unique<DrawState>();
    }
    // Prepared at every draw, so a texture changed through setTexture takes effect at the next
    // one.
    _drawState->command.getPipelineDescriptor().programState = _drawState->program.prepare(_texture->getBackendTexture());
    _drawState->command.init(_globalZOrder, _texture, _blendFunc, _quads.data(), static_cast<int>(_quads.size()),
                             transform, flags);
    renderer->addCommand(&_drawState->command);
}

}  // namespace ax

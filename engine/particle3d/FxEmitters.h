// The emitter types of particle scripts: shapes that place new particles (a point, a box's
// volume, a circle, a line, a list of positions, a sphere's surface), the mesh-surface emitter,
// and the slave emitter that shadows another technique's particles; with the slave behaviour,
// the emitter and behaviour translators and the managers that create both by type name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particle3d/FxComponents.h"
#include "particle3d/FxScriptTranslator.h"

namespace ax {

class FxPointEmitter : public FxEmitter {
public:
    static FxPointEmitter* create();
    FxEmitter* clone() override;
};

class FxBoxEmitter : public FxEmitter {
public:
    static FxBoxEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void initParticlePosition(FxParticle3D* particle) override;
    void setBoxWidth(float width);
    void setBoxHeight(float height);
    void setBoxDepth(float depth);

    float boxHeight = 100;
    float boxWidth = 100;
    float boxDepth = 100;
    float xRange = 50;
    float yRange = 50;
    float zRange = 50;
};

class FxCircleEmitter : public FxEmitter {
public:
    static FxCircleEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void notifyStart() override;
    void initParticlePosition(FxParticle3D* particle) override;
    void initParticleDirection(FxParticle3D* particle) override;
    void setRadius(float r) { radius = r; }
    void setStep(float s) { step = s; }
    void setInitialCircleAngle(float a) { initialCircleAngle = circleAngle = a; }
    void setEmitRandom(bool flag) { emitRandom = flag; }
    // The circle lies in the plane through the emitter perpendicular to n.
    void setNormal(const Vec3& n);

    float radius = 100;
    float circleAngle = 0;
    float initialCircleAngle = 0;
    float step = 0.1f;
    float circleX = 0;
    float circleZ = 0;
    bool emitRandom = true;
    Quaternion circleOrientation;
    Vec3 normal;
};

// The rotation taking `from` onto `to`; half a turn about the fallback axis for opposite vectors.
Quaternion fxRotationTo(const Vec3& from, const Vec3& to, const Vec3& fallbackAxis);

class FxLineEmitter : public FxEmitter {
public:
    static FxLineEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void notifyStart() override;
    void notifyRescaled(const Vec3& scale) override;
    uint32_t calculateRequestedParticles(float dt) override;
    void initParticlePosition(FxParticle3D* particle) override;
    void initParticleDirection(FxParticle3D* particle) override;
    void setEnd(const Vec3& e);
    void setMaxIncrement(float v) { maxIncrement = v; }
    void setMinIncrement(float v) { minIncrement = v; }
    void setMaxDeviation(float v) { maxDeviation = v; }

    Vec3 end;
    Vec3 sideVector;
    float maxDeviation = 0;
    float minIncrement = 0;
    float maxIncrement = 0;
    float increment = 0;
    float length = 0;
    bool stepping = true;
    bool firstParticle = true;
    Vec3 scaledEnd;
    float scaledMaxDeviation = 0;
    float scaledMinIncrement = 0;
    float scaledMaxIncrement = 0;
    float scaledLength = 0;
};

class FxPositionEmitter : public FxEmitter {
public:
    static FxPositionEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void notifyStart() override;
    uint32_t calculateRequestedParticles(float dt) override;
    void initParticlePosition(FxParticle3D* particle) override;
    void addPosition(const Vec3& position) { positionList.push_back(position); }
    void setRandomize(bool flag) { randomize = flag; }

    std::vector<Vec3> positionList;
    bool randomize = true;
    size_t positionIndex = 0;
};

class FxSphereSurfaceEmitter : public FxEmitter {
public:
    static FxSphereSurfaceEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void initParticlePosition(FxParticle3D* particle) override;
    void initParticleDirection(FxParticle3D* particle) override;
    void setRadius(float r) { radius = r; }

    float radius = 10;
    Vec3 randomVector;
};

// Names a mesh whose triangles would carry the particles. No triangles are loaded, so it emits
// at its rate once a mesh is named and places each particle at the emitter.
class FxMeshSurfaceEmitter : public FxEmitter {
public:
    enum MeshSurfaceDistribution : int32_t { Homogeneous = 0, Heterogeneous1 = 1, Heterogeneous2 = 2, Edge = 4 };
    struct Triangles {
        std::vector<Vec3> corners;  // three per triangle; never filled here
        int32_t distribution = Homogeneous;
    };

    static FxMeshSurfaceEmitter* create();
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void prepare() override;
    uint32_t calculateRequestedParticles(float dt) override;
    void initParticlePosition(FxParticle3D* particle) override;
    void initParticleDirection(FxParticle3D* particle) override;
    void setMeshName(const std::string& mesh, bool build);
    void setDistribution(int32_t value) { distribution = value; }
    void setMeshScale(const Vec3& scale) { meshScale = scale; }

    std::string meshName;
    Quaternion meshOrientation;
    Vec3 meshScale{1, 1, 1};
    int32_t distribution = Homogeneous;
    std::unique_ptr<Triangles> meshTriangles;
    size_t triangleIndex = 0;
    bool directionSet = false;
};

// Makes a particle follow its master particle while the master lives.
class FxSlaveBehaviour : public FxBehaviour {
public:
    static FxSlaveBehaviour* create();
    FxBehaviour* clone() override;
    void updateBehaviour(FxParticle3D* particle, float dt) override;

    FxParticle3D* masterParticle = nullptr;  // not owned
};

// Emits one particle in its own technique for each particle a sibling technique emits.
class FxSlaveEmitter : public FxEmitter, public FxListener {
public:
    static FxSlaveEmitter* create();
    ~FxSlaveEmitter() override;
    FxEmitter* clone() override;
    void copyAttributesTo(FxEmitter* other) override;
    void notifyStart() override;
    void prepare() override;
    void unPrepare() override;
    bool isListening() const override { return _registered; }
    void initParticlePosition(FxParticle3D* particle) override;
    void initParticleDirection(FxParticle3D* particle) override;
    void particleEmitted(FxParticleSystem3D* system, FxParticle3D* particle) override;
    void particleExpired(FxParticleSystem3D*, FxParticle3D*) override {}
    void setMasterTechniqueName(const std::string& techniqueName) { masterTechniqueName = techniqueName; }
    void setMasterEmitterName(const std::string& emitterName);

    FxParticle3D* masterParticle = nullptr;  // not owned
    std::string masterTechniqueName;
    std::string masterEmitterName;
    Vec3 masterPosition;
    Vec3 masterDirection;
    bool masterEmitterNameSet = false;

private:
    FxParticleSystem3D* findMaster() const;
    bool _registered = false;
};

// Creates emitters by type name and holds one type translator per type.
class FxEmitterManager {
public:
    static FxEmitterManager* getInstance();
    FxScriptTranslator* getTranslator(const std::string& type) const;
    FxEmitter* createEmitter(const std::string& type) const;
};

class FxBehaviourManager {
public:
    static FxBehaviourManager* getInstance();
    FxScriptTranslator* getTranslator(const std::string& type) const;
    FxBehaviour* createBehaviour(const std::string& type) const;
};

// An "emitter" block: the shared emitter keywords, then the type's own.
class FxEmitterTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxEmitter* emitter = nullptr;  // not owned
};

class FxBehaviourTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxBehaviour* behaviour = nullptr;  // not owned
};

}  // namespace ax

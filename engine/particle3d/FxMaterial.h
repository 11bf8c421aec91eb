// ax::FxMaterial: the look a particle technique and its render name: texture, blending, depth
// handling and lighting colours, read from material scripts. ax::FxMaterialCache: the
// process-wide list of materials by unique name; the first material of a name stays. The four
// material translators fill one material from its technique, pass and texture-unit blocks.
#pragma once

#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Vec4.h"
#include "particle3d/FxScriptTranslator.h"
#include "renderer/BlendFunc.h"

namespace ax {

class FxMaterial : public Object {
public:
    static FxMaterial* create();

    std::string fileName;
    std::string name;
    bool lighting = true;
    Vec4 ambient{1, 1, 1, 1};
    Vec4 diffuse{1, 1, 1, 1};
    Vec4 specular{0, 0, 0, 0};
    Vec4 emissive{0, 0, 0, 0};
    float shininess = 0;
    BlendFunc blendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ZERO};
    bool depthTest = true;
    bool depthWrite = true;
    std::string textureFile;
    int32_t wrapMode = 2;  // the sampler address modes: 0 repeat, 1 mirror, 2 clamp
};

class FxMaterialCache {
public:
    static FxMaterialCache* getInstance();
    // Releases every material (tests and the director's reset).
    static void destroyInstance();

    ~FxMaterialCache();

    // The material of exactly that name, or null.
    FxMaterial* getMaterial(const std::string& name) const;
    // Compiles the file and, on its first compilation, translates it; false when it yields nothing.
    bool loadMaterials(const std::string& file);
    // Loads every regular file below the folder whose extension, in any case, is ".material",
    // walking entries in name order; symbolic links are not followed.
    bool loadMaterialsFromSearchPath(const std::string& folder);
    // Retains and appends the material unless one of its name is cached.
    void addMaterial(FxMaterial* material);

private:
    std::vector<FxMaterial*> _materials;
};

class FxMaterialTranslator : public FxScriptTranslator {
public:
    // Makes the material of a top-level object, adds it to the cache and translates its techniques.
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;

    FxMaterialCache* cache = nullptr;
    FxMaterial* material = nullptr;
};

class FxMaterialTechniqueTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;
};

class FxMaterialPassTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;
};

class FxMaterialTextureUnitTranslator : public FxScriptTranslator {
public:
    void translate(FxScriptCompiler* compiler, FxAbstractNode* node) override;
};

}  // namespace ax

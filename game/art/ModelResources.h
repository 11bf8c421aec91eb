// The art resources of one animated model, made once per model specification and kept for the
// program's life. Refers back to its specification, whose name a saved ModelDraw component holds.
#pragma once

namespace staticmodel {
struct ModelSpec;
}

namespace art {

class ModelResources {
public:
    explicit ModelResources(const staticmodel::ModelSpec& spec) : spec_(spec) {}
    ModelResources(const ModelResources&) = delete;
    ModelResources& operator=(const ModelResources&) = delete;

    // The model definition these resources were made for.
    const staticmodel::ModelSpec& spec() const { return spec_; }

private:
    const staticmodel::ModelSpec& spec_;
};

} // namespace art

#pragma once

namespace ax {

// Something that can make a fresh, unstarted copy of itself.
class Clonable {
public:
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

}  // namespace ax

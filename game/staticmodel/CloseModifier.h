// A close-combat modifier: a named amount that a close-combat rule adds to a combat.
#pragma once

#include <string>

namespace staticmodel {

class CloseModifier {
public:
    virtual ~CloseModifier() = default;

    virtual float amount() const = 0;
    virtual const std::string& description() const = 0;
    // The identifier of the modifier's type ("Uphill"), or the "[Unknown ...]" text.
    virtual const char* typeName() const = 0;
    // Sprite frame name of the modifier's icon.
    virtual const std::string& icon() const = 0;
};

} // namespace staticmodel

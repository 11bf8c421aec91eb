// The HUD's action-points display: redrawn after every dispatched order, when it is shown.
#pragma once

namespace orders {

class ActionPointsDisplay {
public:
    virtual void refresh() = 0;

protected:
    ~ActionPointsDisplay() = default;
};

// For runs without an interface (tests, tools, the headless program).
class NullActionPointsDisplay final : public ActionPointsDisplay {
public:
    void refresh() override {}
};

} // namespace orders

// The shooting odds views, one per rules family, and the panel maker the era factories ask for
// them. The attacker's view shows the shots as tally marks, the chance per shot as a bar, a
// summary beside the panel and its modifier column; the defender's view shows only its column.
#pragma once

#include "gameui/ModifierView.h"
#include "gameui/OddsPanel.h"
#include "gameui/ShootingModifiersColumns.h"

#include <memory>

namespace gamerules {
class EraFactory;
}

// What the era factories pass through to the panel maker: the layout panel and what the view
// reads.
struct gamerules::ShootingModifierViewSetup {
    ax::Node* root;
    art::Frames& frames;
    bool attacker;
    const logic::EntityInfo& entityInfo;
    const state::EntityManager& entities;
    const staticmodel::Mod& mod;
};

namespace gameui {

class NapoleonicShootingModifierView final : public ShootingModifierView {
public:
    NapoleonicShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker,
        const logic::EntityInfo& entityInfo, const state::EntityManager& entities, const staticmodel::Mod& mod);

    void show(const orders::Order& order, const gamerules::RangedCombat& combat, const staticmodel::World* world,
        bool textsOnLeft) override;
    void hide() override { m_panel.hide(); }
    void setTextVisible(bool visible) override { m_panel.setTextVisible(visible, m_column); }
    ax::Node* getRoot() const override { return m_panel.root(); }
    bool isAttacker() const override { return m_attacker; }
    float getContentWidth() const override { return m_panel.contentWidth(m_column); }

    const OddsPanel& panel() const { return m_panel; }
    const NapoleonicShootingModifiersColumn& column() const { return m_column; }

private:
    bool m_attacker;
    NapoleonicShootingModifiersColumn m_column;
    OddsPanel m_panel;
};

class TankShootingModifierView final : public ShootingModifierView {
public:
    TankShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker);

    void show(const orders::Order& order, const gamerules::RangedCombat& combat, const staticmodel::World* world,
        bool textsOnLeft) override;
    void hide() override { m_panel.hide(); }
    void setTextVisible(bool visible) override { m_panel.setTextVisible(visible, m_column); }
    ax::Node* getRoot() const override { return m_panel.root(); }
    bool isAttacker() const override { return m_attacker; }
    float getContentWidth() const override { return m_panel.contentWidth(m_column); }

    const OddsPanel& panel() const { return m_panel; }
    const TankShootingModifiersColumn& column() const { return m_column; }

private:
    bool m_attacker;
    TankShootingModifiersColumn m_column;
    OddsPanel m_panel;
};

// Makes the views of either family for the era factories.
class ShootingModifierViewMaker final : public gamerules::ShootingModifierViews {
public:
    std::unique_ptr<gamerules::ShootingModifierView> createTankView(
        const gamerules::ShootingModifierViewSetup& setup) override;
    std::unique_ptr<gamerules::ShootingModifierView> createNapoleonicView(
        const gamerules::ShootingModifierViewSetup& setup) override;
};

// The era's shooting view from `factory` (whose panel maker must make this layer's views).
std::unique_ptr<ShootingModifierView> createShootingModifierView(gamerules::EraFactory& factory,
    const gamerules::ShootingModifierViewSetup& setup);

} // namespace gameui

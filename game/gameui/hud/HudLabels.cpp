/*
 * Keeps a set of HUD parts alive across bindings and lends them the controls of the current
 * layout. The constructor builds the parts without controls, `bindControls` looks the controls up
 * by name and hands them over, and `unbind` takes them back. The end-turn button is built
 * elsewhere, so it arrives separately through `setEndTurnButton` once it exists. Orders, world and
 * selection are passed straight on to the parts, whether or not a layout is bound.
 */
#include "gameui/hud/HudLabels.h"

#include "art/Frames.h"
#include "gameui/common/CombatServices.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/hud/SelectedUnitInfo.h"
#include "gameui/hud/SideFlags.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"

#include "2d/Sprite.h"

namespace gameui {

HudLabels::HudLabels(const HudLabelsServices& services, PulseValue& pulse)
    : m_services(services), m_hudWindows(services.windows, services.combat.mod, services.combat.entities)
{
    const CombatServices& c = m_services.combat;
    m_observerLabel = std::make_unique<ObserverLabel>(m_hudWindows.requests(), c.entities, c.mod, c.entityInfo, m_services.replay,
        m_services.players);
    m_formationButton = std::make_unique<FormationButton>(c.entities, m_services.commands, c.entityInfo, c.mod);
    m_offMapButton = std::make_unique<SelectOffMapButton>(c.entities, c.entityInfo, c.combat, m_services.events, c.mod, pulse);
    m_sideFlags = std::make_unique<SideFlags>(c.entities, m_services.hudFrames, c.mod);
    m_selectedUnitInfo = std::make_unique<SelectedUnitInfo>(m_services.commands, m_hudWindows.requests());
}

HudLabels::~HudLabels() = default;

void HudLabels::addRequiredResources(std::set<std::string>& names) const { m_sideFlags->addRequiredResources(names); }

void HudLabels::bindControls(ax::Node* root, wincontrollers::TooltipCollection* tooltips)
{
    const float artScale = m_services.hudFrames.getScale();
    // A missing text control gives null here, the same value `unbind` passes, so the strip is then
    // simply left without a control.
    m_notifications.bindText(menuui::findChildText(root, "textNotify"));
    m_formationButton->setButton(menuui::findChildButton(root, "formationButton"));
    auto* offMapHighlight = menuui::findChildSprite(root, "selectOffMapButtonHighlight");
    // The highlight is optional: only the scaling is guarded, and a null pointer is still handed
    // to the off-map button below.
    if (offMapHighlight != nullptr)
        offMapHighlight->setScale(offMapHighlight->getScaleX() * artScale, offMapHighlight->getScaleY() * artScale);
    m_offMapButton->bindControls(menuui::findChildButton(root, "selectOffMapButton"), offMapHighlight, tooltips);
    m_sideFlags->bindControls(root);
    m_selectedUnitInfo->setButton(menuui::findChildButton(root, "selectedUnitInfoButton"));
}

// The observer label gets the off-map button only together with an end-turn button; null takes
// both away.
void HudLabels::setEndTurnButton(EndTurnButton* button)
{
    m_observerLabel->setEndTurnButton(button);
    m_observerLabel->setOffMapButton(button != nullptr ? m_offMapButton.get() : nullptr);
}

// Must run while the bound end-turn button still exists, since the observer label points at it
// until the first call here.
void HudLabels::unbind()
{
    setEndTurnButton(nullptr);
    m_formationButton->clearControls();
    m_selectedUnitInfo->clear();
    m_offMapButton->clearControls();
    m_sideFlags->clear();
    m_notifications.bindText(nullptr);
}

void HudLabels::setPossibleOrders(HudOrders* orders)
{
    m_observerLabel->setPossibleOrders(orders);
    m_formationButton->setPossibleOrders(orders);
    m_offMapButton->setPossibleOrders(orders);
    m_sideFlags->setPossibleOrders(orders);
    // This part needs only to know whether there are orders at all, so it gets a flag and not the
    // pointer.
    m_selectedUnitInfo->setEnabled(orders != nullptr);
}

void HudLabels::setWorld(const staticmodel::World* world) { m_offMapButton->setWorld(world); }

void HudLabels::updatePulse() { m_offMapButton->updatePulse(); }

void HudLabels::showSelection(int32_t entity)
{
    m_formationButton->refresh(entity);
    m_offMapButton->refresh(entity);
    m_selectedUnitInfo->setSelectedEntity(static_cast<uint32_t>(entity)); // -1: state::kNoEntity
}

// The formation button and the unit info are told there is no unit, while the off-map button gets
// `leftOut`, which may be a real entity.
void HudLabels::showNoSelection(int32_t leftOut)
{
    m_formationButton->refresh(-1);
    m_selectedUnitInfo->setSelectedEntity(state::kNoEntity);
    m_offMapButton->refresh(leftOut);
}

} // namespace gameui

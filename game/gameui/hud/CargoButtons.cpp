/*
 * Shows a transport and its cargo as picture buttons and turns their script commands into
 * selections or orders. CargoButtons::refresh rebuilds m_transport and m_cargo from the entity
 * links, and the select commands read those two, so they act on what the last refresh found. The
 * possible orders have to be set before a refresh, because they also tell whose units may be
 * shown. LoadIntoTransportButton is separate: it holds only an armed flag, which lasts while the
 * same unit stays selected and a move into a transport exists.
 */
#include "gameui/hud/CargoButtons.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "components/ChildLinksComponent.h"
#include "components/MovementAbility.h"
#include "components/ParentLinkComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HudSupport.h"
#include "logic/EntityInfo.h"
#include "menuui/UILookup.h"
#include "orders/LoadOrder.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "ui/Button.h"
#include "utils/Log.h"

#include <algorithm>
#include <string>

namespace gameui {

namespace {


// A child icon of the button, centred on its anchor.
ax::Sprite* addCargoIcon(ax::ui::Button& button)
{
    ax::Sprite* icon = ax::Sprite::create();
    icon->setAnchorPoint({0.5f, 0.5f});
    button.addChild(icon);
    return icon;
}

bool containersEra(const staticmodel::Mod& mod)
{
    return mod.getEra() == staticmodel::Era::Space || mod.getEra() == staticmodel::Era::Modern;
}

// The ChildLinks of a transport ("tr"), or null.
const components::ChildLinksComponent* transportLinks(const state::EntityManager& entities, uint32_t entity)
{
    // Having child links is not enough, as other holders have them too; the transport flag
    // decides.
    const auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    return links != nullptr && links->transport ? links : nullptr;
}

} // namespace

CargoButtons::CargoButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
    const art::Frames& frames, scripting::CommandManager& commands, logic::PositionInfo& positions, HudSignals& signals,
    const logic::EntityInfo& entityInfo)
    : m_mod(mod)
    , m_entities(entities)
    , m_frames(frames)
    , m_commands(commands)
    , m_signals(signals)
    , m_entityInfo(entityInfo)
    , m_transportButton(menuui::findChildButton(root, "selectTransportButton"))
    , m_loadUnloadButton(menuui::findChildButton(root, "loadUnloadButton"))
{
    if (m_transportButton != nullptr) {
        m_transportButton->setVisible(false);
        m_transportIcon = addCargoIcon(*m_transportButton);
    }
    setShown(m_loadUnloadButton, false);
    // The layout numbers these buttons from 0 without gaps: the first number not found ends the
    // search. Icons are added in step, so one index serves both vectors.
    for (int n = 0;; ++n) {
        ax::ui::Button* button = menuui::findChildButton(root, "selectCargoButton" + std::to_string(n));
        if (button == nullptr)
            break;
        button->setVisible(false);
        m_cargoButtons.push_back(button);
        m_cargoIcons.push_back(addCargoIcon(*button));
    }
    // The callbacks capture this object, so the destructor has to take them out before it goes.
    m_commands.registerCommand("selectTransport", [this] { selectTransport(); }, "", this);
    m_commands.registerCommand("selectCargo", [this](uint32_t index) { selectCargo(index); }, "", this);
    m_commands.registerCommand("loadUnload", [this] { loadUnload(); }, "", this);
}

CargoButtons::~CargoButtons()
{
    for (const char* name : {"selectTransport", "selectCargo", "loadUnload"})
        m_commands.removeCommand(name);
}

void CargoButtons::hideAll()
{
    setShown(m_transportButton, false);
    for (ax::ui::Button* button : m_cargoButtons)
        button->setVisible(false);
}

void CargoButtons::refresh(int32_t entity)
{
    // Emptied before any early return, so the commands cannot act on the units of an earlier
    // selection.
    m_cargo.clear();
    m_transport = -1;
    if (m_transportButton == nullptr)
        return;
    m_selected = entity;
    setShown(m_loadUnloadButton, false);
    uint32_t side = 0;
    const components::ChildLinksComponent* links = nullptr;
    uint32_t transport = state::kNoEntity;
    // Only a unit of the side the orders belong to gets a row; without orders nothing matches and
    // the row is hidden.
    if (m_orders != nullptr && sideOf(m_entities, entity, side) && side == m_orders->side()) {
        const auto id = static_cast<uint32_t>(entity);
        // The unit's own transport links come first; its parent is tried only when it has none. A
        // carried unit therefore shows the whole row of the transport it is aboard.
        if ((links = transportLinks(m_entities, id)) != nullptr) {
            transport = id;
        } else if (const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id);
                   parent != nullptr && parent->parent != state::kNoEntity) {
            if ((links = transportLinks(m_entities, parent->parent)) != nullptr)
                transport = parent->parent;
        }
    }
    if (links == nullptr || links->lmou) {
        // The transport is still remembered here, so the selectTransport command works although
        // the row is hidden.
        if (links != nullptr)
            m_transport = static_cast<int32_t>(transport);
        hideAll();
        refreshLoadUnload();
        return;
    }
    m_transport = static_cast<int32_t>(transport);
    showUnitButton(*m_transportButton, m_transportIcon, transport, static_cast<int32_t>(transport) == entity, true);
    size_t i = 0;
    // Permanent links take no slot, while an empty one keeps its slot as a hidden button and -1,
    // so a button's number is also its index in m_cargo. Links of permanent 9, 12, none and 15
    // give the cargo 12, -1, 15, and selectCargo(2) selects 15.
    for (const components::ChildLink& link : links->links) {
        if (link.permanent)
            continue;
        // Units beyond the layout's buttons are left out of m_cargo as well, so no index reaches
        // them.
        if (i == m_cargoButtons.size())
            break;
        if (link.entity == state::kNoEntity)
            m_cargoButtons[i]->setVisible(false);
        else
            showUnitButton(*m_cargoButtons[i], m_cargoIcons[i], link.entity, static_cast<int32_t>(link.entity) == entity,
                false);
        m_cargo.push_back(link.entity == state::kNoEntity ? -1 : static_cast<int32_t>(link.entity));
        ++i;
    }
    for (; i < m_cargoButtons.size(); ++i)
        m_cargoButtons[i]->setVisible(false);
    refreshLoadUnload();
}

void CargoButtons::showUnitButton(ax::ui::Button& button, ax::Sprite* icon, uint32_t unit, bool selected, bool transport)
{
    const bool later = containersEra(m_mod);
    // A selected transport in the Modern era gives "/button-container-selected"; in an earlier
    // era, or for cargo, the middle word is "stack".
    const std::string name = std::string("/button-") + (transport && later ? "container" : "stack") + (selected ? "-selected" : "");
    button.setVisible(true);
    const std::string normal = overlayFrame(m_mod, name + ".png");
    if (frameExists(normal)) {
        button.loadNormalImage(normal, ax::ui::Widget::TextureResType::PLIST);
        if (later)
            button.loadPressedImage(overlayFrame(m_mod, name + "-pressed.png"), ax::ui::Widget::TextureResType::PLIST);
    } else {
        // The button stays visible with the picture it had, and the icon below is still set.
        logger_log(LOGGER_WARNING, "Missing cargo button image: '%s'", normal.c_str());
    }
    ax::SpriteFrame* picture = m_entityInfo.getHelpImages(unit);
    if (picture == nullptr || icon == nullptr)
        return;
    icon->setSpriteFrame(picture);
    icon->setScale(1.0f);
    const float scale = m_frames.getScale();
    // Read after the normal image is loaded, because the new picture can change the button's size.
    const ax::Size size = button.getContentSize();
    const ax::Size iconSize = icon->getContentSize();
    const float rw = iconSize.width * scale / size.width;
    const float rh = iconSize.height * scale / size.height;
    // An icon that would fill more than 95% of either side is shrunk to just that share. At frame
    // scale 0.5, a 220 by 150 icon on a 100 by 100 button has ratios 1.1 and 0.75; the scale
    // becomes 0.5 / (1.1 / 0.95), about 0.432, and the icon is 95 wide.
    if (rw > 0.95f || rh > 0.95f)
        icon->setScale(scale / (std::max(rw, rh) / 0.95f));
    else
        m_frames.applyScale(*icon);
    icon->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void CargoButtons::refreshLoadUnload()
{
    // Returning here leaves the button hidden, as refresh hid it beforehand.
    if (m_loadUnloadButton == nullptr || m_world == nullptr || m_orders == nullptr)
        return;
    m_loadUnloadButton->setVisible(firstOrderOf(m_orders, orders::OrderType::Unload) != nullptr ||
        firstOrderOf(m_orders, orders::OrderType::Load) != nullptr);
}

void CargoButtons::selectTransport()
{
    if (m_transport == -1)
        return;
    std::string error;
    // Selecting goes through the script command, so this class never changes the selection itself.
    m_commands.runText("selectEntity(" + std::to_string(m_transport) + ");", error);
}

void CargoButtons::selectCargo(uint32_t index)
{
    if (index >= m_cargo.size())
        return;
    std::string error;
    m_commands.runText("selectEntity(" + std::to_string(m_cargo[index]) + ");", error);
}

void CargoButtons::loadUnload()
{
    if (m_orders == nullptr)
        return;
    // A shared copy keeps the order alive for the reads after issue, whatever issuing does to the
    // list of entries.
    std::shared_ptr<orders::Order> order;
    for (const auto& entry : m_orders->getOrders())
        if (entry && entry->order &&
            (entry->order->getType() == orders::OrderType::Unload || entry->order->getType() == orders::OrderType::Load)) {
            order = entry->order;
            break;
        }
    if (!order)
        return;
    m_orders->issue(order);
    if (order->getType() == orders::OrderType::Load) {
        // After a load the cargo unit is reported as done, not the transport.
        m_signals.unitDone(static_cast<int32_t>(static_cast<const orders::LoadOrder&>(*order).getCargo()));
        return;
    }
    // After an unload the links are read afresh: a transport 7 still carrying 12 picks 12 next,
    // and once nothing but permanent links is left, 7 itself is reported as done.
    const uint32_t transport = order->getEntity();
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(transport))
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != state::kNoEntity) {
                m_signals.unitPicked(static_cast<int32_t>(link.entity));
                return;
            }
    m_signals.unitDone(static_cast<int32_t>(transport));
}

LoadIntoTransportButton::LoadIntoTransportButton(const state::EntityManager& entities, scripting::CommandManager& commands,
    ax::Node* root)
    : m_entities(entities), m_commands(commands), m_button(menuui::findChildButton(root, "loadIntoTransportButton"))
{
    setShown(m_button, false);
}

void LoadIntoTransportButton::setPossibleOrders(HudOrders* orders)
{
    // An armed mode relied on the former orders' moves, so it does not carry over to new ones.
    m_orders = orders;
    m_armed = false;
}

bool LoadIntoTransportButton::transportMoveExists() const
{
    if (m_orders == nullptr)
        return false;
    for (const auto& entry : m_orders->getOrders())
        if (entry && moveKindOf(*entry) == gamerules::StepAction::Embark)
            return true;
    return false;
}

void LoadIntoTransportButton::refresh(int32_t entity)
{
    // Without the button m_selected stays -1, so toggleLoadMode can never arm the mode.
    if (m_button == nullptr)
        return;
    if (m_orders == nullptr) {
        m_button->setVisible(false);
        m_armed = false;
        return;
    }
    // Only a change of unit disarms at this point; refreshing the same unit keeps the mode while
    // an embarking move remains.
    if (entity != m_selected) {
        m_selected = entity;
        m_armed = false;
    }
    if (entity == -1) {
        m_button->setVisible(false);
        return;
    }
    const bool exists = transportMoveExists();
    m_button->setVisible(exists);
    if (!exists)
        m_armed = false;
}

void LoadIntoTransportButton::toggleLoadMode()
{
    // Checks the orders again instead of relying on the last refresh, as the moves may have
    // changed since.
    if (m_selected != -1 && transportMoveExists())
        m_armed = !m_armed;
    else
        m_armed = false;
}

} // namespace gameui

// A battle on the rules test map for the actions that fly, carry and fire: the query services, a
// behaviour context over them, events handed to the trees as the behaviour-tree system hands them,
// trees read from tests/data/behaviours/data/behaviours/, and a small stand-in for the move system
// that carries out the facing, steering and climb requests the actions post, one step at a time.
#pragma once

#include "game/logic/RulesFixture.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/RequestTables.h"
#include "behaviours/RouteSearch.h"
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/Die.h"
#include "orders/Order.h"
#include "scripting/EventData.h"
#include "staticmodel/HeightModel.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vdl::test {

// Routes the path finding asks for, given by the test: every route leads to its last hex.
struct GivenRoutes final : behaviours::RouteSearch {
    // The arguments are ignored: whatever unit or start is asked about, the answer is a copy of
    // the whole table.
    std::map<int32_t, behaviours::RouteNode> shortestPaths(uint32_t, int32_t, bool, bool) override { return routes; }
    void add(std::vector<int32_t> route, float cost = 1.0f)
    {
        // The key is read before the route is moved away, and back() needs a route of at least one
        // hex. Adding {4, 5, 9} files it under 9 and replaces an earlier route that ended there.
        const int32_t last = route.back();
        routes[last] = behaviours::RouteNode{cost, true, std::move(route)};
    }
    std::map<int32_t, behaviours::RouteNode> routes;
};

struct ActionBattle : RulesBattle, AbsentSystems {
    // Both the tick and the move step use this length, so six steps make one time unit and the
    // default limit of runUntilDone spans 500 units.
    static constexpr float kStep = 1.0f / 6.0f;

    // The rules test map, or the world of the text given.
    explicit ActionBattle(const std::string& worldText = testDataText("rules-map/world.json"))
        : RulesBattle(worldText)
    {
        // The constructor body runs after the members declared at the end of the struct are
        // initialised, so `context` and `routes` can already be used here.
        moves.attachWorld(*world);
        routeSearch.use(routes);
        context.world = world.get();
        // The listener captures `this`, so the battle must stay at its address for as long as
        // `events` can call it.
        events.addGlobalListener([this](const scripting::EventData& event) {
            // The event is recorded before a tree reacts to it, so whatever a tree fires in answer
            // stands later in `fired`.
            fired.push_back(event);
            for (uint32_t id : entities.holdersInIdOrder(components::ComponentType::BehaviourTree)) {
                // A tree that reacted earlier may have removed components, so each one is fetched
                // afresh and checked before use.
                auto* component = entities.getComponent<components::BehaviourTreeComponent>(id);
                if (component != nullptr && component->tree != nullptr)
                    behaviours::treeOf(*component)->onEvent(event, *component, context, id);
            }
        });
    }

    // The context reads `info` (the entity questions over other blueprints) instead of the battle's.
    void useEntityInfo(logic::EntityInfo& info)
    {
        // contextOver is not given the world, so the pointer is saved before the old context is
        // destroyed and put back afterwards. Nothing else set on the context by a test is carried
        // over; call this before making such changes.
        const staticmodel::World* shown = context.world;
        std::destroy_at(&context);
        std::construct_at(&context, contextOver(entities, positions, info, combat, moves, events, requests));
        context.world = shown;
    }

    // The tree of tests/data/behaviours/data/behaviours/<name>.json, built with this battle's services.
    const behaviours::BehaviourTree* tree(const std::string& name)
    {
        rapidjson::Document document;
        document.Parse(testDataText("behaviours/data/behaviours/" + name + ".json").c_str());
        // `trees` owns the result, so the pointer returned stays valid for the life of the battle,
        // even when the vector grows. The library itself is a temporary, and a second call with
        // the same name builds a separate tree.
        trees.push_back(behaviours::BehaviourTreeLibrary(services()).buildTree(document, name));
        return trees.back().get();
    }
    components::BehaviourTreeComponent& give(state::EntityID id, const behaviours::BehaviourTree* tree)
    {
        auto& component = add<components::BehaviourTreeComponent>(id);
        // The component only points at the tree and does not own it; a tree from tree() lives long
        // enough.
        component.tree = tree;
        return component;
    }
    components::BehaviourTreeComponent& treeOf(state::EntityID id)
    {
        // There is no null check: the entity must have been through give() first. The qualified
        // behaviours::treeOf used elsewhere is a different function, which goes from a component
        // to its tree.
        return *entities.getComponent<components::BehaviourTreeComponent>(id);
    }
    void order(state::EntityID id, std::shared_ptr<orders::Order> order) { treeOf(id).currentOrder = std::move(order); }
    behaviours::NodeResult tick(state::EntityID id)
    {
        // One tick of the root only. The requests it posts sit in the tables until moveStep
        // carries them out, and the component must hold a tree that is not null.
        return behaviours::treeOf(treeOf(id))->getRoot()->tick(treeOf(id), context, id, kStep);
    }

    // A unit that flies: position `lift` above the hex, facing east, with the movement limits given.
    state::EntityID aircraft(state::EntityID id, int hex, uint32_t side, float lift = 0.0f, float maxSpeed = 2.0f,
        float maxAcceleration = 4.0f)
    {
        placeAt(id, hex, lift);
        add<components::AllegianceComponent>(id).side = side;
        add<components::FacingComponent>(id).direction = {1.0f, 0.0f};
        auto& move = add<components::MoveComponent>(id);
        move.maxSpeed = maxSpeed;
        move.maxAcceleration = maxAcceleration;
        auto& mobility = add<components::MobilityComponent>(id);
        // Aircraft share this battle's one `air` ability, and its kind is what moveStep looks at
        // to tell fliers from ground units.
        mobility.ability = &air;
        mobility.movement = 20.0f;
        positions.markDirty();
        return id;
    }
    float groundAt(ax::Vec2 point) const { return world->groundHeightAt(point, staticmodel::HeightScale::MapUnits); }
    ax::Vec3 where(state::EntityID id) const { return entities.getComponent<components::PositionComponent>(id)->position; }
    float heightAboveGround(state::EntityID id) const
    {
        const ax::Vec3 at = where(id);
        return at.z - groundAt({at.x, at.y});
    }
    ax::Vec2 centre(int hex) const { return world->hexAt(hex)->centre(); }
    std::vector<scripting::EventData> firedOf(scripting::EventTypeId id) const
    {
        std::vector<scripting::EventData> found;
        std::copy_if(fired.begin(), fired.end(), std::back_inserter(found),
            [id](const scripting::EventData& event) { return event.id() == id; });
        return found;
    }
    // The hexes entered, in order, from the entity's ChangeHexes events.
    std::vector<int32_t> hexesEntered(state::EntityID id) const
    {
        std::vector<int32_t> hexes;
        for (const auto& event : firedOf(scripting::EventTypeId::ChangeHexes)) {
            // Argument 0 of the event is compared with the entity and argument 2 is taken as the
            // hex entered, so events of other units are left out.
            if (event.unsignedAt(0) == id)
                hexes.push_back(event.signedAt(2));
        }
        return hexes;
    }

    // What the move system does with this step's requests, in its order: facing (turning at
    // `turnRate` radians per time unit), turret, steering, climb and point requests, then the
    // integration of every Move component. Air units stay at or above the ground; ground units on
    // it. The shot and close-attack tables are left for the test to read.
    void moveStep()
    {
        const float dt = kStep;
        for (const auto& request : requests.facingRequests) {
            auto* facing = entities.getComponent<components::FacingComponent>(request.entity);
            if (facing == nullptr)
                continue;
            const float current = std::atan2(facing->direction.y, facing->direction.x);
            // The remainder by a full circle picks the shorter way round: from 170 to -170 degrees
            // the raw difference is -340, which becomes a turn of +20.
            float turn = std::remainder(std::atan2(request.y, request.x) - current, 6.2831855f);
            // With the default rate a step turns at most pi / 6, or 30 degrees, so a quarter turn
            // takes three steps.
            turn = std::clamp(turn, -turnRate * dt, turnRate * dt);
            facing->direction = {std::cos(current + turn), std::sin(current + turn)};
            if (auto* move = entities.getComponent<components::MoveComponent>(request.entity)) {
                // The horizontal velocity swings round with the facing at unchanged speed, so a
                // turn costs no speed; the vertical part is left alone.
                const float speed = ax::Vec2{move->velocity.x, move->velocity.y}.length();
                move->velocity.x = facing->direction.x * speed;
                move->velocity.y = facing->direction.y * speed;
            }
        }
        for (const auto& request : requests.turretRequests) {
            const auto* links = entities.getComponent<components::ChildLinksComponent>(request.entity);
            const auto* body = entities.getComponent<components::FacingComponent>(request.entity);
            // A request for a mount outside the link list is skipped, which keeps the index into
            // `links` below in range.
            if (links == nullptr || body == nullptr || request.mount < 0 ||
                static_cast<size_t>(request.mount) >= links->links.size())
                continue;
            auto* turret = entities.getComponent<components::FacingComponent>(links->links[request.mount].entity);
            if (turret == nullptr)
                continue;
            // The request is relative to the body, with +y as straight ahead, hence the quarter
            // turn taken off: (0, 1) gives the body's own angle and (1, 0) a quarter turn to its
            // right. The body has already made this step's turn, and the turret swings at once,
            // without a turn rate.
            const float angle = std::atan2(request.y, request.x) + std::atan2(body->direction.y, body->direction.x) -
                1.5707964f;
            turret->direction = {std::cos(angle), std::sin(angle)};
        }
        // Boosts are remembered for the integration below, whose speed cap would otherwise cut a
        // boosted unit back to maxSpeed. The map is local, so a boost lasts only for the step that
        // asked for it.
        std::map<uint32_t, float> factors;
        for (const auto& request : requests.moveRequests) {
            auto* move = entities.getComponent<components::MoveComponent>(request.entity);
            const auto* facing = entities.getComponent<components::FacingComponent>(request.entity);
            if (move == nullptr || facing == nullptr)
                continue;
            float limit = move->maxSpeed;
            // A factor of 1 or less is ignored, so it cannot slow a unit down. With maxSpeed 2,
            // factor 1.5 and a requested speed of 5, the limit and the wanted speed are both 3.
            if (request.speedFactor > 1.0000001f) {
                factors[request.entity] = request.speedFactor;
                limit *= request.speedFactor;
            }
            const float wanted = std::min(request.speed, limit);
            const float speed = ax::Vec2{move->velocity.x, move->velocity.y}.length();
            // This would reach the wanted speed in a single step: going from 1 to 2 asks for an
            // acceleration of 6. The integration then caps it, with a maximum of 4 for instance,
            // and the speed gains only about 0.67.
            move->acceleration.x = facing->direction.x * (wanted - speed) / dt;
            move->acceleration.y = facing->direction.y * (wanted - speed) / dt;
        }
        for (const auto& request : requests.climbRequests) {
            auto* move = entities.getComponent<components::MoveComponent>(request.entity);
            if (move == nullptr)
                continue;
            const float wanted = std::clamp(request.speed, -move->maxSpeed, move->maxSpeed);
            // Only the vertical part is set here, so a climb and a steering request in the same
            // step add up. A tiny difference counts as none, which keeps rounding from leaving a
            // faint vertical pull.
            const float change = (wanted - move->velocity.z) / dt;
            move->acceleration.z = std::fabs(change) < 1e-6f ? 0.0f : change;
        }
        for (const auto& request : requests.pointRequests) {
            auto* move = entities.getComponent<components::MoveComponent>(request.entity);
            if (move == nullptr)
                continue;
            const ax::Vec2 wish{request.vx, request.vy};
            const float wanted = std::min(wish.length(), move->maxSpeed);
            const ax::Vec2 change = wish.getNormalized() * ((wanted - move->velocity.length()) / dt);
            // Point requests come last and replace the whole acceleration, including what steering
            // and climb set above; the vertical part becomes 0.
            move->acceleration = {change.x, change.y, 0.0f};
        }
        // Every mover is integrated, whether or not it posted a request. Acceleration is not reset
        // between steps, so a unit without a new request goes on with its last one.
        for (uint32_t id : entities.holdersInIdOrder(components::ComponentType::Move)) {
            auto* move = entities.getComponent<components::MoveComponent>(id);
            auto* position = entities.getComponent<components::PositionComponent>(id);
            if (position == nullptr)
                continue;
            const auto factor = factors.find(id);
            const float maxSpeed = move->maxSpeed * (factor != factors.end() ? factor->second : 1.0f);
            // The cap applies to the combined vector, so climbing takes from steering: 6 forward
            // and 8 up have length 10, and a maximum of 4 leaves 2.4 and 3.2.
            if (move->acceleration.length() > move->maxAcceleration)
                move->acceleration = move->acceleration.getNormalized() * move->maxAcceleration;
            move->velocity = move->velocity + move->acceleration * dt;
            // A velocity this small counts as standing still. The unit is skipped before the
            // ground check, so its position stays exactly as it was.
            if (move->velocity.length() < 1e-5f) {
                move->velocity = {};
                continue;
            }
            if (move->velocity.length() > maxSpeed)
                move->velocity = move->velocity.getNormalized() * maxSpeed;
            position->position = position->position + move->velocity * dt;
            // The ground is read at the new position, since the step may have carried the unit
            // over higher or lower terrain.
            const float ground = groundAt({position->position.x, position->position.y});
            const auto* mobility = entities.getComponent<components::MobilityComponent>(id);
            const bool flies = mobility != nullptr && mobility->abilityKind() == gamerules::MovementAbilityType::Air;
            // Units with a ground ability are put on the terrain both uphill and downhill. Fliers,
            // and movers without a Mobility component, are only lifted when they end up below it.
            if (mobility != nullptr && !flies) {
                position->position.z = ground;
            } else if (position->position.z < ground) {
                position->position.z = ground;
                // Only the downward part is taken away, so a flier touching the ground can still
                // climb off it.
                move->velocity.z = std::max(move->velocity.z, 0.0f);
                move->acceleration.z = std::max(move->acceleration.z, 0.0f);
            }
        }
        // The positions were written straight into the components, so the position service has to
        // be told before the next query.
        positions.markDirty();
        // The tables consumed above are emptied, or the next step would carry out the same
        // requests again.
        requests.facingRequests.clear();
        requests.turretRequests.clear();
        requests.moveRequests.clear();
        requests.climbRequests.clear();
        requests.pointRequests.clear();
    }

    // Ticks the entity's tree and then moves, until the tree stops running or `limit` steps have
    // passed; the last result.
    behaviours::NodeResult runUntilDone(state::EntityID id, int limit = 3000)
    {
        // Starting from Running makes the loop tick at least once for a positive limit. A Running
        // result at the end means that the limit ran out. The move step also follows the final
        // tick, so requests posted while finishing are still carried out.
        behaviours::NodeResult result = behaviours::NodeResult::Running;
        for (int step = 0; step < limit && result == behaviours::NodeResult::Running; ++step) {
            result = tick(id);
            moveStep();
            ++steps;
        }
        return result;
    }

    float turnRate = 3.1415927f;
    // The count goes on over several runUntilDone calls; steps made through moveStep directly are
    // not included.
    int steps = 0;
    // Members are initialised in the order declared: `die` has to stand before `nodeServices`, and
    // `requests` before `context`, because the later ones are built from them.
    gamerules::Die die;
    gamerules::AirMovementAbility air{positions, entities};
    GivenRoutes routes;
    behaviours::RequestTables requests;
    NodeServiceStandIns nodeServices{mod(), die, blueprints, entities, events, rules};
    const behaviours::NodeServices& services() const { return nodeServices.services(); }
    // The systems' services answer as absent systems until a test hands its own (AbsentSystems).
    behaviours::BehaviourContext context =
        contextOver(entities, positions, entityInfo, combat, moves, events, requests);
    std::vector<scripting::EventData> fired;
    std::vector<std::unique_ptr<behaviours::BehaviourTree>> trees;
};

} // namespace vdl::test

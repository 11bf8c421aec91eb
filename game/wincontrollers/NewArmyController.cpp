/*
 * Turns the player's pick of an army specification and a force size into a new army in the editor.
 * The picker builds the lists and reports the chosen row; this controller supplies the
 * restrictions and hands the result on. `setup` has to run first, as it is what builds the nation
 * list.
 */
#include "wincontrollers/NewArmyController.h"

#include "menuui/WindowManager.h"
#include "net/NetSession.h"
#include "staticmodel/WindowNames.h"
#include "utils/Log.h"
#include "wincontrollers/EditArmyController.h"

namespace wincontrollers {

NewArmyController::NewArmyController(ax::Node* root, scripting::CommandManager&, armies::ArmySpecList& specs,
    menuui::WindowManager& windows, const staticmodel::Mod& mod, net::NetSession& session)
    : m_root(root)
    , m_windows(windows)
    , m_session(session)
    , m_picker(root, "NewArmy", specs, mod)
{
    m_picker.onChooseSpec = [this](int32_t index) { chooseSpec(index); };
}

NewArmyController::~NewArmyController() = default;

bool NewArmyController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return m_picker.mouseScrolled(point, scroll);
}

void NewArmyController::setup(const armies::ForceBuilderRestrictions& restrictions)
{
    if (m_picker.hasNationList()) {
        logger_log(LOGGER_WARNING, "NewArmyController already set up");
        return;
    }
    m_restrictions = restrictions;
    // A points value alone, say 500 with no nation or era, counts as given: the session's
    // restrictions step in only when all three are unset.
    if (m_restrictions.nation.empty() && m_restrictions.era.empty() && m_restrictions.points == 0)
        m_restrictions = m_session.getForceBuilderRestrictions();
    m_picker.buildNationList();
    m_picker.build(m_restrictions, true);
}

void NewArmyController::chooseSpec(int32_t index)
{
    // Opened before the lookup, so that the editor's controller can be there to find.
    m_windows.showWindow(staticmodel::window::kEditArmy);
    auto* editor = m_windows.getController<EditArmyController>("edit-army");
    const int32_t points = m_picker.selectedPointsValue();
    if (editor == nullptr || index < 0 || index >= static_cast<int32_t>(m_picker.specs().size()) || points < 0)
        return;
    editor->newChoice(*m_picker.specs()[static_cast<size_t>(index)], points);
}

} // namespace wincontrollers

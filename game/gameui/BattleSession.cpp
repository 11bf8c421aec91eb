/*
 * Answers the battle screen's questions about the session by asking the player manager, replay
 * system or launcher on each call, so no answer is kept here; any replay mode but 0 counts as
 * replaying.
 */
#include "gameui/BattleSession.h"

#include "core/session/PlayerManager.h"
#include "net/launcher/LauncherHandler.h"
#include "systems/ReplaySystem.h"

namespace gameui {

uint32_t BattleSession::localPlayer() const { return m_services.players.getLocalPlayer(); }

bool BattleSession::isNetworkGame() const { return m_services.players.isNetworkGame(); }

bool BattleSession::replaying() const { return m_services.replay.getReplayMode() != 0; }

int32_t BattleSession::stepCount() const { return m_services.replay.getStepCount(); }

bool BattleSession::launchedForChallenge() const { return m_services.launcher.isLaunchedForChallenge(); }

} // namespace gameui

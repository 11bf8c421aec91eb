// Forward declarations of events, commands, queries and triggers, for the headers of other
// libraries that only name them.
#pragma once

namespace scripting {
class CommandManager;
class EventData;
class EventManager;
class EventType;
class QueryManager;
class ScriptMethodFactory;
class Timer;
class TriggerRunner;
} // namespace scripting

# The include check of the test command:
#   cmake -DMANIFEST=<build>/include-check.txt -DSOURCE_DIR=<repository> -P CheckIncludes.cmake
#
# Each manifest line is "library|source folder|include prefix|libraries it may include|namespace|
# libraries it links" (the last for the README check). For every .h and .cpp file of every
# library's folder (not of a library folder inside it), every `#include "..."` or
# `#include <...>` is matched to the library whose include prefix is its longest leading part
# ("platform/linux/X.h" is ax_standins, "platform/X.h" ax_platform). A quoted include found
# beside the including file belongs to the library of the folder it lands in. The check fails,
# listing file:line for each, when that library is not one the file's library links. Includes
# that match no library (the standard library, packages) are not checked.
#
# Layers: a few libraries must never reach certain others, not even by linking them (below).
#
# Pairs: in the libraries listed below, no two files (a header and its source counted as one)
# include each other's headers: each pair is a cycle that one piece breaks with a narrow interface
# or a record of its own.
#
# Layers inside a library: the subfolders of a library listed below stand in the order given, bottom
# first, as the libraries do between them. A file (in a subfolder, or at the top of the folder, ".")
# includes headers of its own layer and of the layers listed before it only; a subfolder the list
# does not name fails too, so that a new one is given its place.
#
# Namespaces: every file of a library declares only in the library's namespace (or namespaces
# inside it: `net::client` is `net`'s). Forward declarations of other namespaces' classes are
# fine; anything else (a definition, a function or variable declaration, an alias) in a chain of
# namespaces that starts elsewhere fails, and so does anything at global scope in a library that
# has a namespace. The exceptions are listed below, each with its reason.
cmake_minimum_required(VERSION 3.25)

# "library|library it must not reach|why": the link graph must not allow the include at all.
set(forbiddenReaches
  "game_components|game_net|the entity layer asks about the multiplayer challenge through components::ActiveChallenge, which the network client answers"
  "game_state|game_net|the entity layer asks about the multiplayer challenge through components::ActiveChallenge, which the network client answers"
)

# Libraries whose files include one another one way only.
set(acyclicLibraries game_gameui)

# "library|its subfolders, bottom first|why": the layers inside a library.
set(layeredLibraries
  "game_gameui|common input overlays panels combat hud selection .|the battle screen's parts: the seams, the queries and the helpers every part shares; the input and camera handlers the overlays place themselves by; the map overlays; the panels and the weapon buttons; the combat views; the HUD, which binds the panels and combat panes into one record; the selection with its offers, taps and display, which drives the HUD, the preview and the overlays; and at the top the in-game UI and the battle's scope, commands and turn flow that compose them"
)
foreach(rule IN LISTS layeredLibraries)
  string(REGEX REPLACE "^([^|]*)\\|([^|]*)\\|.*$" "\\1" layeredName "${rule}")
  string(REGEX REPLACE "^([^|]*)\\|([^|]*)\\|.*$" "\\2" layeredOrder "${rule}")
  string(REPLACE " " ";" layers_${layeredName} "${layeredOrder}")
endforeach()

# "file (from the repository root)|namespace|why": declarations outside the folder's namespace.
set(namespaceExceptions
  "engine/platform/InplaceXmlParser.h|inplace_xml|the in-place XML parser's own namespace, as named for the engine's platform layer"
  "engine/platform/InplaceXmlParser.cpp|inplace_xml|the in-place XML parser's own namespace, as named for the engine's platform layer"
  "engine/platform/InplaceXmlParserRun.h|inplace_xml|the in-place XML parser's own namespace, as named for the engine's platform layer"
  "engine/platform/linux/metal/Metal.cpp|(global)|a sanitizer hook: a C function the runtime finds by its name"
  "engine/platform/linux/window/DesktopWindow.cpp|(global)|a sanitizer hook: a C function the runtime finds by its name"
  "game/utils/Log.h|(global)|the logger's C-style interface (logger_log and its levels), called from every layer"
  "game/utils/Log.cpp|(global)|the logger's C-style interface (logger_log and its levels), called from every layer"
  "extensions/studio/src/studio/TabReaders.h|(global)|the tab readers are named in the global namespace"
  "extensions/studio/src/studio/TabReaders.cpp|(global)|the tab readers are named in the global namespace"
  "extensions/studio/src/studio/TabReaders.cpp|tab_readers|the file's helpers, beside readers in the global namespace"
  "extensions/studio/src/studio/SceneLoader.h|ax|ax::SceneLoader is the engine's entry to the scene files, built on the studio readers it drives"
  "extensions/studio/src/studio/SceneLoader.cpp|ax|ax::SceneLoader is the engine's entry to the scene files, built on the studio readers it drives"
  "extensions/studio/src/studiolegacy/SceneLoaderJson.cpp|ax|the older JSON scene form of ax::SceneLoader"
  "app/CommandLine.cpp|command_line|the file's helpers, beside the program's classes in the global namespace"
  "app/WritableFolder.cpp|writable_folder|the file's helpers, beside the program's classes in the global namespace"
  # Interfaces and helpers named in a higher namespace but needed below it; each would move to a
  # library of its own in a subfolder of its namespace's folder, below the library that holds it.
  "game/components/EntityFactory.h|state|state::EntityFactory drives the component factories and the blueprints read through it"
  "game/components/EntityFactory.cpp|state|state::EntityFactory drives the component factories and the blueprints read through it"
  "game/components/MovementAbility.h|gamerules|the movement-rule interface the Mobility component holds"
  "game/components/NodeData.h|behaviours|the behaviour-tree node data a component holds"
  "game/gamerules/EnemyDistanceCache.h|ai|the computer player's enemy distances, which the rules' queries read"
  "game/gamerules/EnemyDistanceCache.cpp|ai|the computer player's enemy distances, which the rules' queries read"
  "game/gamerules/RandomValuesRecord.h|replay|the die's record, which the die writes and the replay reads"
  "game/logic/Spawner.h|state|state::Spawner places units through the query services"
  "game/logic/Spawner.cpp|state|state::Spawner places units through the query services"
  "game/art/FrameAnimationPlayer.h|vdl::utils|the frame animation player stands on the art's frame animations"
  "game/art/FrameAnimationPlayer.cpp|vdl::utils|the frame animation player stands on the art's frame animations"
  "game/net/PasswordStore.h|vdl::utils|the multiplayer password store, over the desktop's secret service"
  "game/net/PasswordStore.cpp|vdl::utils|the multiplayer password store, over the desktop's secret service"
  "game/net/SessionWindows.h|armies|the Force Builder restrictions the session's windows are handed"
  "game/menuui/KeyDescriptions.h|vdl::utils|the key descriptions stand on the window manager's key table"
  "game/menuui/KeyDescriptions.cpp|vdl::utils|the key descriptions stand on the window manager's key table"
  "game/menuui/WidgetHelpers.h|vdl::utils|the widget helpers stand on the UI toolkit and the window lookups"
  "game/menuui/WidgetHelpers.cpp|vdl::utils|the widget helpers stand on the UI toolkit and the window lookups"
  "game/menuui/WindowController.h|wincontrollers|the controller base every screen derives from, held by the window manager"
  "game/menuui/WindowController.cpp|wincontrollers|the controller base every screen derives from, held by the window manager"
  "game/menuui/MessageWindows.h|wincontrollers|the message windows the window manager opens itself"
  "game/menuui/MessageWindows.cpp|wincontrollers|the message windows the window manager opens itself"
  "game/menuui/TooltipCollection.h|wincontrollers|the tooltips the window manager shows"
  "game/menuui/TooltipCollection.cpp|wincontrollers|the tooltips the window manager shows"
  "game/gameui/input/PerformanceMonitor.h|vdl::utils|the performance monitor stands on the battle HUD's labels"
  "game/gameui/input/PerformanceMonitor.cpp|vdl::utils|the performance monitor stands on the battle HUD's labels"
  "game/gameui/combat/ShootingModifierViews.h|(global)|defines combat::ShootingModifierViewSetup, which the combat rules declare"
  "game/gameui/common/HudSupport.h|logic|repeats logic's alias WeaponHolder instead of including it"
)

include("${CMAKE_CURRENT_LIST_DIR}/ReadManifest.cmake")

set(failures "")
foreach(rule IN LISTS forbiddenReaches)
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 from)
  list(GET fields 1 to)
  list(GET fields 2 why)
  if(to IN_LIST allowed_${from})
    list(APPEND failures "${from} links ${to}, which it must not reach: ${why}")
  endif()
endforeach()

set(exceptionKeys "")
foreach(entry IN LISTS namespaceExceptions)
  string(REGEX REPLACE "^([^|]*\\|[^|]*)\\|.*$" "\\1" key "${entry}")
  list(APPEND exceptionKeys "${key}")
endforeach()

# The namespaces a file declares in: for each declaration, the chain of namespaces around it joined
# by "::" ("(global)" outside any; an anonymous namespace is "-"), once each, in `out`.
function(declared_namespaces path out)
  file(READ "${path}" text)
  # Line continuations, character and string literals, comments and preprocessor lines go: what
  # is left is declarations and braces.
  string(REPLACE "\\\n" " " text "${text}")
  string(REGEX REPLACE "'(\\\\.|[^'\\\\\n])'" "0" text "${text}")
  string(REGEX REPLACE "R\"\\(([^)]|\\)[^\"])*\\)\"" "0" text "${text}")
  string(REGEX REPLACE "\"(\\\\.|[^\"\\\\\n])*\"" "0" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\n" text "${text}")
  string(REGEX REPLACE "(inline[ \t\n]+)?namespace[ \t\n]+([A-Za-z_][A-Za-z0-9_:]*)[ \t\n]*{" "@\\2@" text "${text}")
  string(REGEX REPLACE "namespace[ \t\n]*{" "@-@" text "${text}")
  # Semicolons would split the list of tokens: a statement ends with "`" instead.
  string(REPLACE ";" "`" text "${text}")
  string(REGEX MATCHALL "@[A-Za-z0-9_:-]*@|[{}]|[^{}`@]*`" tokens "${text}")
  set(stack "")
  set(found "")
  set(bodies 0)  # bodies (of classes, functions, enums) open around the token
  foreach(token IN LISTS tokens)
    if(token STREQUAL "}")
      list(LENGTH stack depth)
      if(depth EQUAL 0)
        list(APPEND found "(unbalanced braces)")
        continue()
      endif()
      list(POP_BACK stack closed)
      if(closed STREQUAL "{")
        math(EXPR bodies "${bodies} - 1")
      endif()
      continue()
    elseif(bodies GREATER 0)
      if(token STREQUAL "{")
        list(APPEND stack "{")
        math(EXPR bodies "${bodies} + 1")
      endif()
      continue()  # inside a body: its namespace was counted at the body's start
    elseif(token MATCHES "^@([A-Za-z0-9_:-]*)@$")
      list(APPEND stack "${CMAKE_MATCH_1}")
      continue()
    endif()
    # A body, or a declaration other than a class's forward declaration, directly in a chain of
    # namespaces declares something in that chain.
    if(token STREQUAL "{" OR NOT (token MATCHES "^[ \t\n]*`$" OR
        token MATCHES "^[ \t\n]*(template[ \t\n]*<[^`]*>[ \t\n]*)?(class|struct|union|enum([ \t\n]+(class|struct))?)[ \t\n]+[A-Za-z_][A-Za-z0-9_]*([ \t\n]*:[A-Za-z0-9_: \t\n]+)?[ \t\n]*`$" OR
        token MATCHES "^[ \t\n]*using[ \t\n]+namespace[ \t\n]"))
      list(JOIN stack "::" chain)
      if(chain STREQUAL "")
        set(chain "(global)")
      endif()
      list(APPEND found "${chain}")
    endif()
    if(token STREQUAL "{")
      list(APPEND stack "{")
      math(EXPR bodies "${bodies} + 1")
    endif()
  endforeach()
  if(stack)
    list(APPEND found "(unbalanced braces)")
  endif()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The library that owns a path (an include text or a folder path), by longest prefix; empty if none.
function(owner_of text key out)
  set(best "")
  set(bestLength 0)
  foreach(name IN LISTS names)
    set(root "${${key}_${name}}")
    string(LENGTH "${root}" length)
    if(length GREATER bestLength)
      string(FIND "${text}/" "${root}/" at)
      if(at EQUAL 0)
        set(best ${name})
        set(bestLength ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(fileCount 0)
foreach(name IN LISTS names)
  set(folder "${folder_${name}}")
  file(GLOB_RECURSE files "${folder}/*.h" "${folder}/*.cpp")
  foreach(path IN LISTS files)
    get_filename_component(dir "${path}" DIRECTORY)
    owner_of("${dir}" folder fileOwner)
    if(NOT fileOwner STREQUAL name)
      continue()  # belongs to a library folder inside this one
    endif()
    math(EXPR fileCount "${fileCount} + 1")
    # Namespaces: an anonymous namespace at the top belongs to the file; a chain that starts with
    # the library's namespace is its own.
    declared_namespaces("${path}" chains)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    set(own "${namespace_${name}}")
    foreach(chain IN LISTS chains)
      if(chain MATCHES "^-(::|$)" OR chain STREQUAL own OR chain MATCHES "^${own}::")
        continue()
      endif()
      set(excepted FALSE)
      foreach(key IN LISTS exceptionKeys)
        string(REPLACE "|" ";" keyFields "${key}")
        list(GET keyFields 0 keyFile)
        list(GET keyFields 1 keyNamespace)
        if(keyFile STREQUAL relative AND (chain STREQUAL keyNamespace OR chain MATCHES "^${keyNamespace}::"))
          set(excepted TRUE)
          break()
        endif()
      endforeach()
      if(NOT excepted)
        list(APPEND failures "${path}: declares in ${chain}, outside ${name}'s namespace ${own}")
      endif()
    endforeach()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    if(DEFINED layers_${name})
      # The file's layer: its first subfolder under the library's folder, "." at the top.
      file(RELATIVE_PATH inLibrary "${folder}" "${path}")
      set(ownLayer ".")
      if(inLibrary MATCHES "^([^/]+)/")
        set(ownLayer "${CMAKE_MATCH_1}")
      endif()
      list(FIND layers_${name} "${ownLayer}" ownRank)
      if(ownRank EQUAL -1)
        list(APPEND failures "${path}: in ${name}'s subfolder \"${ownLayer}\", which its layers in cmake/CheckIncludes.cmake do not place")
      elseif(includes)
        foreach(directive IN LISTS includes)
          # The header's path inside the library: a quoted include found beside the file where it
          # lands, else one written with the library's prefix.
          if(NOT directive MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
            continue()
          endif()
          set(header "${CMAKE_MATCH_1}")
          set(inside "")
          if(EXISTS "${dir}/${header}")
            get_filename_component(landed "${dir}/${header}" ABSOLUTE)
            string(FIND "${landed}" "${folder}/" at)
            if(at EQUAL 0)
              file(RELATIVE_PATH inside "${folder}" "${landed}")
            endif()
          elseif(header MATCHES "^${prefix_${name}}/(.*)$")
            set(inside "${CMAKE_MATCH_1}")
          endif()
          if(inside STREQUAL "")
            continue()
          endif()
          set(layer ".")
          if(inside MATCHES "^([^/]+)/")
            set(layer "${CMAKE_MATCH_1}")
          endif()
          list(FIND layers_${name} "${layer}" rank)
          if(rank GREATER ownRank)
            list(APPEND failures "${path}: includes \"${header}\" of the layer \"${layer}\", above its own \"${ownLayer}\" in ${name}")
          endif()
        endforeach()
      endif()
    endif()
    if(NOT includes)
      continue()
    endif()
    if(name IN_LIST acyclicLibraries)
      # The piece (file name without extension) and the pieces of its own library it includes.
      get_filename_component(piece "${path}" NAME_WE)
      foreach(directive IN LISTS includes)
        if(directive MATCHES "^[ \t]*#[ \t]*include[ \t]*\"${prefix_${name}}/(.*/)?([^/\"]*)\\.h\"")
          if(NOT CMAKE_MATCH_2 STREQUAL piece)
            list(APPEND reaches_${name}_${piece} "${CMAKE_MATCH_2}")
            list(APPEND pieces_${name} "${piece}")
          endif()
        endif()
      endforeach()
    endif()
    # Line numbers only when something is wrong: the file is read whole then.
    foreach(directive IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${directive}")
      set(target "")
      string(FIND "${directive}" "\"" quoted)
      if(NOT quoted EQUAL -1 AND EXISTS "${dir}/${header}")
        get_filename_component(landed "${dir}/${header}" ABSOLUTE)
        get_filename_component(landedDir "${landed}" DIRECTORY)
        owner_of("${landedDir}" folder target)
        if(target STREQUAL "")
          set(target "(outside every library)")
        endif()
      else()
        owner_of("${header}" prefix target)
      endif()
      if(target STREQUAL "" OR target IN_LIST allowed_${name})
        continue()
      endif()
      file(READ "${path}" content)
      string(FIND "${content}" "${directive}" at)
      string(SUBSTRING "${content}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      list(APPEND failures "${path}:${number}: includes \"${header}\" of ${target}, which ${name} does not link")
    endforeach()
  endforeach()
endforeach()

foreach(name IN LISTS acyclicLibraries)
  if(NOT pieces_${name})
    continue()
  endif()
  list(REMOVE_DUPLICATES pieces_${name})
  foreach(piece IN LISTS pieces_${name})
    foreach(other IN LISTS reaches_${name}_${piece})
      if(piece STRLESS other AND piece IN_LIST reaches_${name}_${other})
        list(APPEND failures "${folder_${name}}: ${piece} and ${other} include each other")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  # One line per include, unwrapped, so editors and terminals can jump to file:line.
  foreach(failure IN LISTS failures)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${failure}")
  endforeach()
  message(FATAL_ERROR "${count} problem(s). An include of a library not linked: link the library (only if it "
    "lies below), or cut the dependency with a narrow interface declared below and implemented above. A "
    "declaration outside the folder's namespace: move it to its namespace's folder (a library of its own in a "
    "subfolder there when it must stand lower), or list it with its reason in cmake/CheckIncludes.cmake. Two "
    "files that include each other: break the cycle with an interface or a record of its own that one includes. "
    "An include of a higher layer of its own library: move what both need to a lower layer, or the piece that "
    "includes it up.")
endif()
message(STATUS "include check: ${fileCount} files, every include within the libraries linked and every "
  "declaration in its folder's namespace")

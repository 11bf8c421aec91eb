# The JSON parse check of the test command:
#   cmake -DSOURCE_DIR=<repository> -P CheckJsonParse.cmake
#
# Every JSON text is parsed through the one reader, engine/base/JsonReader.h, which bounds the
# nesting (a text nested a million levels deep would otherwise exhaust the stack in RapidJSON's
# recursive parser or in the code that walks the tree). This check reads every source file of the
# libraries, the program, the tools and the fuzz targets and fails, listing file:line for each, on
# a call of one of RapidJSON's parse entry points in any other file: a document's Parse,
# ParseInsitu or ParseStream, a reader's Parse or its iterative steps, a document's Populate. The
# tests and the benchmarks parse texts they wrote themselves and are not read. Comments are left
# out of the search.
#
# The allowed file must itself call the parser: a reader renamed or moved fails the check until the
# list below names it again.
cmake_minimum_required(VERSION 3.25)

# The one reader (from the repository root).
set(allowed "engine/base/JsonReader.h")

# The folders read.
set(folders engine extensions game app tools fuzz)

# A member call of a parse entry point: `x.Parse(`, `x->ParseInsitu<...>(`, `x.template Parse<...>(`.
set(entry "(\\.|->)[ \t]*(template[ \t]+)?(Parse|ParseInsitu|ParseStream|IterativeParseInit|IterativeParseNext|Populate)[ \t]*[<(]")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckJsonParse.cmake: give -DSOURCE_DIR=<repository>")
endif()

set(files "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp"
    "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.inl")
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(failures "")
set(allowedCalls 0)
foreach(path IN LISTS files)
  file(READ "${path}" text)
  # Most files never mention a parse entry point: only those are read line by line.
  if(NOT text MATCHES "(Parse|Populate)")
    continue()
  endif()
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
  # One list element per line: the characters a CMake list treats specially are stood in for first.
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REPLACE "[" "@open@" text "${text}")
  string(REPLACE "]" "@close@" text "${text}")
  string(REPLACE "\\" "@backslash@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(inComment FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Block comments, then line comments.
    if(inComment)
      if(line MATCHES "\\*/(.*)$")
        set(line "${CMAKE_MATCH_1}")
        set(inComment FALSE)
      else()
        continue()
      endif()
    endif()
    string(REGEX REPLACE "/\\*([^*]|\\*[^/])*\\*/" "" line "${line}")
    if(line MATCHES "^(.*)/\\*")
      set(line "${CMAKE_MATCH_1}")
      set(inComment TRUE)
    endif()
    string(REGEX REPLACE "//.*$" "" line "${line}")
    if(line MATCHES "${entry}")
      if(relative STREQUAL allowed)
        math(EXPR allowedCalls "${allowedCalls} + 1")
      else()
        string(STRIP "${line}" shown)
        list(APPEND failures "${relative}:${number}: ${shown}")
      endif()
    endif()
  endforeach()
endforeach()

if(allowedCalls EQUAL 0)
  list(APPEND failures "${allowed}: the one JSON reader calls no parser (moved or renamed? name it in cmake/CheckJsonParse.cmake)")
endif()

if(failures)
  list(LENGTH failures count)
  # One line per call, unwrapped, so editors and terminals can jump to file:line.
  foreach(failure IN LISTS failures)
    string(REPLACE "@semicolon@" ";" failure "${failure}")
    string(REPLACE "@open@" "[" failure "${failure}")
    string(REPLACE "@close@" "]" failure "${failure}")
    string(REPLACE "@backslash@" "\\" failure "${failure}")
    message(NOTICE "${failure}")
  endforeach()
  message(FATAL_ERROR "${count} direct JSON parse(s). Parse through ${allowed} (ax::json::parse, "
    "ax::json::parseDocument, ax::json::parseTerminatedDocument, ax::json::parseDocumentInsitu), which refuses a text nested deeper than "
    "ax::json::kMaxNesting levels instead of letting it exhaust the stack.")
endif()
list(LENGTH files fileCount)
message(STATUS "JSON parse check: ${fileCount} files, every JSON parse through ${allowed}")

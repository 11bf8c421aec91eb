# The JSON parse check (cmake/CheckJsonParse.cmake) run on a sample tree that holds every form of a
# direct parse: it must fail and name exactly those calls, not the mentions in comments, the
# reader's own calls, nor the tests' and benchmarks' parses.
#   cmake -DSOURCE_DIR=<repository> -P CheckJsonParseTest.cmake
cmake_minimum_required(VERSION 3.25)

set(sample "${SOURCE_DIR}/tests/data/json-parse-check")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${sample} -P "${SOURCE_DIR}/cmake/CheckJsonParse.cmake"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(expected
  "game/net/Direct.cpp:4: document.Parse(text, size)@"
  "game/net/Direct.cpp:5: document.Parse<rapidjson::kParseIterativeFlag>(text)@"
  "game/net/Direct.cpp:6: pointer->ParseInsitu(text)@"
  "game/net/Direct.cpp:7: document . ParseStream(stream)@"
  "game/net/Direct.cpp:8: reader.Parse<rapidjson::kParseInsituFlag>(stream, handler)@"
  "game/net/Direct.cpp:9: reader.template Parse<0>(stream, handler)@"
  "game/net/Direct.cpp:10: reader.IterativeParseNext<0>(stream, handler)@"
  "game/net/Direct.cpp:11: document.Populate(generator)@"
  "game/net/Direct.cpp:17: const auto values = std::vector<int>{1, 2}@ int parsed = 0@ document.Parse(text)@")

# The reported lines, with ";" stood in for so that each stays one element.
string(REPLACE ";" "@" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
set(reported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[a-z]+/[^ ]*:[0-9]+: ")
    list(APPEND reported "${line}")
  endif()
endforeach()

set(problems "")
if(result EQUAL 0)
  list(APPEND problems "the check passed a tree with direct parses")
endif()
if(NOT output MATCHES "9 direct JSON parse")
  list(APPEND problems "the check did not count 9 direct parses")
endif()
foreach(line IN LISTS expected)
  if(NOT line IN_LIST reported)
    list(APPEND problems "not reported: ${line}")
  endif()
endforeach()
foreach(line IN LISTS reported)
  if(NOT line IN_LIST expected)
    list(APPEND problems "reported wrongly: ${line}")
  endif()
endforeach()
if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "${problems}\n--- the check's output:\n${output}")
endif()
message(STATUS "JSON parse check: every direct parse of the sample tree reported, nothing else")

# Writes OUTPUT, a source file defining the commit the build was made from (empty when the source
# tree is not a git checkout), and rewrites it only when that commit changed, so an unchanged
# commit recompiles nothing. Run at every build by the target vandrel_commit.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
  set(commit "")
endif()
set(text "// Generated at build time from the source tree's commit.\nnamespace vdl::utils {\nconst char* buildCommit() { return \"${commit}\"; }\n} // namespace vdl::utils\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()

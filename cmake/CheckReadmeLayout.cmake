# The README's map of the libraries, held to the build (a test of the test command):
#   cmake -DMANIFEST=<build>/include-check.txt -DSOURCE_DIR=<repository> -P CheckReadmeLayout.cmake
#
# The manifest is the include check's (cmake/CheckIncludes.cmake): one line per library with its
# folder and, last, the libraries of ours it links. The README's table under "## Layout" has one
# row per folder: | `folder` | `library` | links | what it holds |. The check fails, naming each
# difference, when a library has no row, or more than one, or a row in another folder; when a
# row names a library the build does not make; and when a row's links, the names of our
# libraries in backquotes in its third column ("nothing of ours" for none), are not exactly the
# libraries it links. Rows of a library's subfolders say "(part of `library`)" and are not
# counted; rows of the build-time tools and of folders without a library are not checked.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/ReadManifest.cmake")
foreach(name IN LISTS names)
  file(RELATIVE_PATH folder_${name} "${SOURCE_DIR}" "${folder_${name}}")
  list(SORT links_${name})
  set(rows_${name} 0)
endforeach()

# One list element per line: semicolons and brackets, which a CMake list would read, go first.
file(READ "${SOURCE_DIR}/README.md" readme)
string(REGEX REPLACE "[][;]" "," readme "${readme}")
string(REPLACE "\n" ";" readme "${readme}")
set(inLayout FALSE)
set(failures "")
foreach(line IN LISTS readme)
  if(line MATCHES "^## ")
    set(inLayout FALSE)
    if(line STREQUAL "## Layout")
      set(inLayout TRUE)
    endif()
    continue()
  endif()
  if(NOT inLayout OR NOT line MATCHES "^\\| `([^`]*)` \\| ([^|]*)\\| ([^|]*)\\|")
    continue()
  endif()
  set(folder "${CMAKE_MATCH_1}")
  set(libraryCell "${CMAKE_MATCH_2}")
  set(linksCell "${CMAKE_MATCH_3}")
  if(NOT libraryCell MATCHES "^`([^`]*)`")
    continue()  # a folder without a library of its own
  endif()
  set(library "${CMAKE_MATCH_1}")
  if(linksCell MATCHES "^\\(part of `")
    continue()
  endif()
  if(NOT library IN_LIST names)
    if(library MATCHES "^(ax|game)_")
      list(APPEND failures "README row `${folder}`: the build makes no library ${library}")
    endif()
    continue()  # a build-time tool
  endif()
  math(EXPR count "${rows_${library}} + 1")
  set(rows_${library} ${count})
  if(NOT folder STREQUAL folder_${library})
    list(APPEND failures "README row `${folder}`: ${library} is built from ${folder_${library}}")
  endif()
  string(REGEX MATCHALL "`(ax|game|vandrel)_[a-z0-9_]+`" named "${linksCell}")
  string(REPLACE "`" "" named "${named}")
  list(REMOVE_DUPLICATES named)
  list(REMOVE_ITEM named ${library})  # "`vandrel` links `vandrel_app`"
  list(SORT named)
  if(NOT named STREQUAL links_${library})
    list(JOIN named ", " namedText)
    list(JOIN links_${library} ", " linksText)
    if(namedText STREQUAL "")
      set(namedText "none")
    endif()
    if(linksText STREQUAL "")
      set(linksText "none")
    endif()
    list(APPEND failures "README row `${folder}`: ${library} is said to link ${namedText}, but it links ${linksText}")
  endif()
endforeach()

foreach(name IN LISTS names)
  if(rows_${name} EQUAL 0)
    list(APPEND failures "README: no row for ${name} (${folder_${name}})")
  elseif(rows_${name} GREATER 1)
    list(APPEND failures "README: ${rows_${name}} rows for ${name}")
  endif()
endforeach()

if(failures)
  foreach(failure IN LISTS failures)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${failure}")
  endforeach()
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} difference(s) between the README's library table and the build: "
    "mend the table under \"## Layout\" (each library's row lists the libraries of ours it links).")
endif()
list(LENGTH names count)
message(STATUS "README layout check: the table's ${count} libraries and their links match the build")

# Reads the libraries' manifest that vandrel_include_check writes (cmake/VandrelTargets.cmake),
# one line a library: "library|source folder|include prefix|libraries it may include|namespace|
# libraries it links". Sets `names`, and for each name folder_<name>, prefix_<name>,
# namespace_<name> and the lists allowed_<name> and links_<name>.
file(STRINGS "${MANIFEST}" manifestLines)
set(names "")
foreach(manifestLine IN LISTS manifestLines)
  string(REPLACE "|" ";" fields "${manifestLine}")
  list(GET fields 0 name)
  list(APPEND names ${name})
  list(GET fields 1 folder_${name})
  list(GET fields 2 prefix_${name})
  list(GET fields 3 allowed_${name})
  list(GET fields 4 namespace_${name})
  list(GET fields 5 links_${name})
  string(REPLACE "," ";" allowed_${name} "${allowed_${name}}")
  string(REPLACE "," ";" links_${name} "${links_${name}}")
endforeach()

# Copies SOURCE into a fresh WORK folder, puts the copy's path in place of "@FILE@" in ARGS, then
# runs PROGRAM and matches its output as RunAndMatch.cmake does; the copy keeps what the program
# writes beside it out of the source tree.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${SOURCE}" NAME)
file(COPY "${SOURCE}" DESTINATION "${WORK}")
string(REPLACE "@FILE@" "${WORK}/${name}" ARGS "${ARGS}")
include(${RUN_AND_MATCH})

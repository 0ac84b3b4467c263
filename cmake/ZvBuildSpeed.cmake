# Full builds compile less with these two options; scripts/test, which every fresh clone runs,
# turns them on. They are off by default: an edited file then recompiles alone, missing includes
# still show, and a compiler cache keeps its hits (it does not cache files that use a precompiled
# header).
#
# ZV_UNITY_BUILD: every target's sources compile in batches of a few files. A source that cannot
# share its batch is kept out with SKIP_UNITY_BUILD_INCLUSION where its target is defined.
option(ZV_UNITY_BUILD "Compile the sources of each target in batches" OFF)
# ZV_PRECOMPILED_HEADERS: the standard, Qt and GoogleTest headers that most files include are
# parsed once per kind of target (zv_precompile_headers_everywhere below).
option(ZV_PRECOMPILED_HEADERS "Precompile the common standard, Qt and GoogleTest headers" OFF)

if(ZV_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A fixture in a source's anonymous namespace is the base of its tests; gcc warns about that
  # when the source is included in a batch, though each source still defines its own tests.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ZvUnityApart.cmake)

set(ZV_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <limits> <map> <memory> <mutex> <optional> <span> <string> <string_view> <thread>
  <utility> <vector>)
set(ZV_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QObject> <QString>
  <QStringList> <QTemporaryDir> <QTimer>)
set(ZV_PCH_QT_WIDGETS
  <QApplication> <QImage> <QLabel> <QMdiArea> <QMdiSubWindow> <QPushButton> <QToolBar> <QWidget>)
set(ZV_PCH_GTEST <gtest/gtest.h>)

# The targets of a directory and of the directories below it.
function(zv_targets_below directory out)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zv_targets_below("${subdirectory}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every library name a target links, directly or through the project's own targets.
function(zv_linked_names target out)
  set(names "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST names)
      continue()
    endif()
    list(APPEND names ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(direct ${current} LINK_LIBRARIES)
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    foreach(library IN LISTS direct usage)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(library AND NOT library MATCHES "NOTFOUND$|^\\$<|^-")
        list(APPEND queue ${library})
      endif()
    endforeach()
  endwhile()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The headers a target can take precompiled, by what it links, and the name of the group of
# targets that can share one precompiled header: the same headers, the same -fPIC or -fPIE and
# the same symbol visibility make the compiler accept a header another target precompiled.
function(zv_precompile_group target headers_out group_out)
  zv_linked_names(${target} names)
  set(headers ${ZV_PCH_STD})
  set(group std)
  # The bridge and the stand-in export C interfaces and use Qt little: Qt's keyword macros
  # ("slots") would reach names in their code.
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(visibility STREQUAL "hidden")
    set(names "")
  endif()
  if(names MATCHES "Qt6::(Core|Gui|Widgets)")
    list(APPEND headers ${ZV_PCH_QT_CORE})
    set(group core)
  endif()
  if(names MATCHES "Qt6::Widgets")
    list(APPEND headers ${ZV_PCH_QT_WIDGETS})
    set(group widgets)
  endif()
  if(names MATCHES "GTest::")
    list(APPEND headers ${ZV_PCH_GTEST})
    string(APPEND group _gtest)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    string(APPEND group _pie)
  else()
    string(APPEND group _pic)
  endif()
  if(visibility)
    string(APPEND group _${visibility})
  endif()
  set(${headers_out} ${headers} PARENT_SCOPE)
  set(${group_out} ${group} PARENT_SCOPE)
endfunction()

# The target that precompiles a group's headers: it links nothing of the project's, so that every
# target can depend on it, and compiles with the group's flags (an executable for -fPIE), which
# its name gives.
function(zv_precompile_host group headers)
  set(host zv_pch_${group})
  if(group MATCHES "_pie")
    add_executable(${host} "${PROJECT_SOURCE_DIR}/cmake/PrecompileHost.cpp")
  else()
    add_library(${host} OBJECT "${PROJECT_SOURCE_DIR}/cmake/PrecompileHost.cpp")
  endif()
  if(group MATCHES "_gtest")
    find_package(GTest REQUIRED)
    target_link_libraries(${host} PRIVATE GTest::gtest)
  endif()
  # Not QtTest: its usage defines the test's own build folder, which differs between folders and
  # would make the compiler refuse a header precompiled for another.
  if(group MATCHES "^(core|widgets)_")
    find_package(Qt6 REQUIRED COMPONENTS Core)
    target_link_libraries(${host} PRIVATE Qt6::Core)
  endif()
  if(group MATCHES "^widgets_")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
  endif()
  if(group MATCHES "_hidden")
    set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  set_target_properties(${host} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# Gives every C++ target of the project the precompiled header of its group. A target with the
# property ZV_NO_PCH is left alone.
function(zv_precompile_headers_everywhere)
  if(NOT ZV_PRECOMPILED_HEADERS)
    return()
  endif()
  zv_targets_below("${PROJECT_SOURCE_DIR}" targets)
  set(hosts "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(skip ${target} ZV_NO_PCH)
    if(skip OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    zv_precompile_group(${target} headers group)
    if(NOT group IN_LIST hosts)
      zv_precompile_host(${group} "${headers}")
      list(APPEND hosts ${group})
    endif()
    target_precompile_headers(${target} REUSE_FROM zv_pch_${group})
  endforeach()
endfunction()

# Keeps the sources of ZV_UNITY_APART out of their targets' batches.
function(zv_keep_sources_apart)
  if(NOT ZV_UNITY_BUILD)
    return()
  endif()
  set(target "")
  foreach(entry IN LISTS ZV_UNITY_APART)
    if(NOT entry MATCHES "\\.cpp$")
      set(target ${entry})
    elseif(TARGET ${target})
      set_source_files_properties("${PROJECT_SOURCE_DIR}/${entry}" TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Whether moc has anything to do for a target: AUTOMOC reads its sources and the headers named
# like them; a source that does not exist yet is generated and may need it.
function(zv_target_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
    if(NOT EXISTS "${path}")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    set(scanned "${path}")
    if(path MATCHES "\\.(cpp|cc|cxx)$")
      cmake_path(REMOVE_EXTENSION path LAST_ONLY OUTPUT_VARIABLE base)
      list(APPEND scanned "${base}.h" "${base}_p.h")
    endif()
    foreach(file IN LISTS scanned)
      if(EXISTS "${file}")
        file(STRINGS "${file}" macros REGEX "Q_(OBJECT|GADGET|NAMESPACE|PLUGIN_METADATA)" LIMIT_COUNT 1)
        if(macros)
          set(${out} ON PARENT_SCOPE)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# Most test programs declare no QObject, yet AUTOMOC would scan them and compile an empty file for
# each, with the target's precompiled header: a seventh of a full build.
function(zv_moc_only_where_needed)
  zv_targets_below("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      zv_target_needs_moc(${target} needed)
      set_target_properties(${target} PROPERTIES AUTOMOC ${needed})
    endif()
  endforeach()
endfunction()

# Called once every target is defined.
function(zv_speed_up_build)
  zv_moc_only_where_needed()
  zv_keep_sources_apart()
  zv_precompile_headers_everywhere()
endfunction()

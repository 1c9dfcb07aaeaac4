# Build helpers shared by every directory.
#
# Core libraries hold the program's state and rules in plain C++ and must never reach Qt;
# korvel_check_core_libraries() fails the configure step when one does.

set(KORVEL_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND KORVEL_WARNINGS -Wshadow=local)
  # g++ 12 at -O2 reports false -Wrestrict overlaps inside std::string concatenation (GCC bug 105651).
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND KORVEL_WARNINGS -Wno-restrict)
  endif()
endif()

function(korvel_apply_options target)
  target_compile_options(${target} PRIVATE ${KORVEL_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

if(KORVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Real fuzzers need coverage instrumentation in the libraries they call, not only in the entry point.
# They are also optimised, as fuzzing wants: unoptimised, a target runs a few times slower. Undefined
# behaviour stops the run as a finding, as in the test build, instead of a line the fuzzer ignores.
if(KORVEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -O1
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY KORVEL_CORE_LIBRARIES "")

# korvel_core_library(name SOURCES ... [DEPENDS lib ...])
function(korvel_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvel_apply_options(${name})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVEL_CORE_LIBRARIES ${name})
endfunction()

# korvel_qt_library(name SOURCES ... [DEPENDS lib ...]): a qt/ room.
function(korvel_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvel_apply_options(${name})
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets ${ARG_DEPENDS})
endfunction()

function(korvel_check_core_libraries)
  get_property(cores GLOBAL PROPERTY KORVEL_CORE_LIBRARIES)
  foreach(core IN LISTS cores)
    set(pending ${core})
    set(seen "")
    while(pending)
      list(POP_FRONT pending lib)
      if(lib IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${lib})
      if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "Qt[0-9]")
        message(FATAL_ERROR "core library ${core} links ${lib}: core libraries must stay Qt-free")
      endif()
      if(TARGET ${lib})
        get_target_property(deps ${lib} LINK_LIBRARIES)
        if(deps)
          list(APPEND pending ${deps})
        endif()
        get_target_property(ideps ${lib} INTERFACE_LINK_LIBRARIES)
        if(ideps)
          list(APPEND pending ${ideps})
        endif()
      endif()
    endwhile()
  endforeach()
endfunction()

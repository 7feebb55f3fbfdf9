# Warnings, string strictness and sanitizers for every target of the project.

# Beyond -Wall -Wextra: a name that hides another, a C cast that can silently drop const or
# reinterpret, a polymorphic class without a virtual destructor and an overload that hides a
# base's virtual are each a fault waiting to happen in code this size.
add_compile_options(-Wall -Wextra -Wshadow
                    $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast$<SEMICOLON>-Wnon-virtual-dtor$<SEMICOLON>-Woverloaded-virtual>)
if(PLOTVANE_WERROR)
    add_compile_options(-Werror)
endif()

# Text that is not spelled out as UTF-16 or Latin-1 must say what it is: paths with any
# characters pass through this program, so no implicit conversion from char* is allowed.
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
                        QT_NO_URL_CAST_FROM_STRING)

# Coverage counters (cmake/Coverage.cmake reports them); atomic, as the tests run threads.
if(PLOTVANE_COVERAGE)
    add_compile_options(--coverage -fprofile-update=atomic)
    add_link_options(--coverage)
endif()

if(PLOTVANE_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${_san})
    add_link_options(${_san})
endif()

# plotvane_library(NAME folder-name SOURCES ... LIBS ...)
# One static library per source folder; the folder's parent (src/) is the include root.
function(plotvane_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

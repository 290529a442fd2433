# Cairo for the build tree's targets: relief_cairo.
#
# The libraries always link the system's shared cairo. A program that uses cairo itself
# and hands its own cairo_t to the library (TWinControl::PaintTo) must share one copy of
# cairo with it, so the installed libraries never carry a copy of their own.
#
# An executable that links the static libraries and passes no cairo object in from
# outside may carry cairo and pixman inside instead: relief_static_cairo(TARGET). It then
# no longer loads the X11 and xcb libraries that Debian's shared cairo depends on, though
# it draws nothing with them. Only cairo and pixman come in as archives; the libraries
# they use (libpng, zlib, fontconfig, FreeType) stay shared.

option(RELIEF_STATIC_CAIRO "Link cairo statically into relief-render when the libraries are static" ON)

add_library(relief_cairo INTERFACE)

set(RELIEF_HAVE_STATIC_CAIRO OFF)
if(RELIEF_STATIC_CAIRO AND NOT BUILD_SHARED_LIBS)
  find_library(RELIEF_CAIRO_ARCHIVE NAMES libcairo.a HINTS ${RELIEF_CAIRO_STATIC_LIBRARY_DIRS})
  find_library(RELIEF_PIXMAN_ARCHIVE NAMES libpixman-1.a HINTS ${RELIEF_CAIRO_STATIC_LIBRARY_DIRS})
  if(RELIEF_CAIRO_ARCHIVE AND RELIEF_PIXMAN_ARCHIVE)
    set(RELIEF_HAVE_STATIC_CAIRO ON)
  else()
    message(STATUS "relief-render links the shared cairo: libcairo.a or libpixman-1.a not found")
  endif()
endif()

if(RELIEF_HAVE_STATIC_CAIRO)
  # The archives first, then every library that pkg-config --static names for cairo.
  # --as-needed drops those the program ends up not using (Xlib, xcb, GLib).
  set(libraries ${RELIEF_CAIRO_ARCHIVE} ${RELIEF_PIXMAN_ARCHIVE})
  foreach(lib ${RELIEF_CAIRO_STATIC_LIBRARIES})
    if(NOT lib STREQUAL "cairo" AND NOT lib STREQUAL "pixman-1")
      list(APPEND libraries ${lib})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  set(directories ${RELIEF_CAIRO_STATIC_LIBRARY_DIRS})
  set(options ${RELIEF_CAIRO_STATIC_LDFLAGS_OTHER})
  list(REMOVE_DUPLICATES directories)
  list(REMOVE_DUPLICATES options)
  list(REMOVE_ITEM directories ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
  add_library(relief_cairo_static INTERFACE)
  target_include_directories(relief_cairo_static SYSTEM INTERFACE ${RELIEF_CAIRO_STATIC_INCLUDE_DIRS})
  target_compile_options(relief_cairo_static INTERFACE ${RELIEF_CAIRO_STATIC_CFLAGS_OTHER})
  target_link_directories(relief_cairo_static INTERFACE ${directories})
  target_link_options(relief_cairo_static INTERFACE -Wl,--as-needed ${options})
  target_link_libraries(relief_cairo_static INTERFACE ${libraries})
  # Evaluated for the target being linked, so each executable chooses its own copy.
  target_link_libraries(relief_cairo INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:RELIEF_OWN_CAIRO>>,relief_cairo_static,PkgConfig::RELIEF_CAIRO>)
else()
  target_link_libraries(relief_cairo INTERFACE PkgConfig::RELIEF_CAIRO)
endif()

# relief_static_cairo(TARGET): the executable TARGET carries its own cairo when it can.
function(relief_static_cairo target)
  set_target_properties(${target} PROPERTIES RELIEF_OWN_CAIRO ON)
endfunction()

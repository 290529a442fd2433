# Cairo and the font libraries for the build tree's targets: relief_cairo, relief_fonts.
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
#
# A program that needs no window system may go further and carry every library but the C
# library: relief_static_program(TARGET). It then loads only the C library (libc, libm),
# so the dynamic linker opens, maps and relocates two libraries at start-up instead of
# nine. Every other library comes in as an archive: cairo, pixman, and those that
# pkg-config --static names for fontconfig, FreeType and libpng (relief_static_libraries,
# which the benchmarks' fully static floor program links too), and the C++ run-time. The C
# library stays shared: the text libraries are opened at run time (HarfBuzz, FriBidi,
# libthai), and a shared library must find the program's own C library, not bring a second
# one of another version. Without every archive the program carries its own cairo only.

option(RELIEF_STATIC_CAIRO "Link cairo (and, for relief-render, every library) statically into the programs when the libraries are static" ON)

add_library(relief_cairo INTERFACE)
add_library(relief_fonts INTERFACE)

set(RELIEF_HAVE_STATIC_CAIRO OFF)
set(RELIEF_HAVE_STATIC_PROGRAM OFF)
# The ThreadSanitizer build keeps the shared cairo, which its suppressions name.
if(RELIEF_STATIC_CAIRO AND NOT BUILD_SHARED_LIBS AND NOT RELIEF_TSAN)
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

  # Every archive of a static program: the system's own libraries (the C and maths
  # libraries, threads) stay shared and are left out here.
  pkg_check_modules(RELIEF_PNG QUIET libpng)
  set(names ${RELIEF_FONTS_STATIC_LIBRARIES} ${RELIEF_PNG_STATIC_LIBRARIES})
  list(REMOVE_DUPLICATES names)
  list(REMOVE_ITEM names c m dl rt pthread)
  set(archives ${RELIEF_CAIRO_ARCHIVE} ${RELIEF_PIXMAN_ARCHIVE})
  set(RELIEF_HAVE_STATIC_PROGRAM ON)
  foreach(name ${names})
    find_library(RELIEF_ARCHIVE_${name} NAMES lib${name}.a HINTS ${RELIEF_FONTS_STATIC_LIBRARY_DIRS})
    if(RELIEF_ARCHIVE_${name})
      list(APPEND archives ${RELIEF_ARCHIVE_${name}})
    else()
      message(STATUS "relief-render loads shared libraries: lib${name}.a not found")
      set(RELIEF_HAVE_STATIC_PROGRAM OFF)
    endif()
  endforeach()
  if(RELIEF_HAVE_STATIC_PROGRAM)
    add_library(relief_static_libraries INTERFACE)
    target_include_directories(relief_static_libraries SYSTEM INTERFACE ${RELIEF_CAIRO_STATIC_INCLUDE_DIRS}
                                                                         ${RELIEF_FONTS_STATIC_INCLUDE_DIRS})
    # One group, so that the order of the archives does not matter.
    target_link_libraries(relief_static_libraries INTERFACE -Wl,--start-group ${archives} -Wl,--end-group m)
  endif()
endif()

# Evaluated for the target being linked, so each executable chooses its own copies.
if(RELIEF_HAVE_STATIC_PROGRAM)
  target_link_libraries(relief_cairo INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:RELIEF_STATIC_PROGRAM>>,relief_static_libraries,$<IF:$<BOOL:$<TARGET_PROPERTY:RELIEF_OWN_CAIRO>>,relief_cairo_static,PkgConfig::RELIEF_CAIRO>>)
  target_link_libraries(relief_fonts INTERFACE $<$<NOT:$<BOOL:$<TARGET_PROPERTY:RELIEF_STATIC_PROGRAM>>>:PkgConfig::RELIEF_FONTS>)
elseif(RELIEF_HAVE_STATIC_CAIRO)
  target_link_libraries(relief_cairo INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:RELIEF_OWN_CAIRO>>,relief_cairo_static,PkgConfig::RELIEF_CAIRO>)
  target_link_libraries(relief_fonts INTERFACE PkgConfig::RELIEF_FONTS)
else()
  target_link_libraries(relief_cairo INTERFACE PkgConfig::RELIEF_CAIRO)
  target_link_libraries(relief_fonts INTERFACE PkgConfig::RELIEF_FONTS)
endif()

# relief_static_cairo(TARGET): the executable TARGET carries its own cairo when it can.
# Its cairo then sets FreeType sizes through the host's KeptSizeSetCharSize
# (host/graphics/free_type_sizes.h), which keeps a face's sizes instead of setting one anew.
function(relief_static_cairo target)
  set_target_properties(${target} PROPERTIES RELIEF_OWN_CAIRO ON)
  if(RELIEF_HAVE_STATIC_CAIRO)
    target_link_options(${target} PRIVATE -Wl,--wrap=FT_Set_Char_Size -Wl,--undefined=__wrap_FT_Set_Char_Size)
  endif()
endfunction()

# relief_static_program(TARGET): the executable TARGET, which needs no window system,
# carries every library but the C library when every archive is there (not under the
# sanitizers, whose run-time is shared); otherwise it carries its own cairo.
function(relief_static_program target)
  relief_static_cairo(${target})
  if(RELIEF_HAVE_STATIC_PROGRAM AND NOT RELIEF_SANITIZE)
    set_target_properties(${target} PROPERTIES RELIEF_STATIC_PROGRAM ON)
  endif()
endfunction()

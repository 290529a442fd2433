# The installable package: headers, libraries, the CMake package ReliefText (component
# window for the window library) and the pkg-config modules relief-text and
# relief-text-window. Every path in them is relative to the installed prefix, so an
# installation can move.
include(CMakePackageConfigHelpers)

# The pkg-config modules the libraries use, as both files name them.
list(JOIN RELIEF_CAIRO_MODULES " " RELIEF_PC_CAIRO)
list(JOIN RELIEF_FONTS_MODULES " " RELIEF_PC_FONTS)
list(JOIN RELIEF_SDL2_MODULES " " RELIEF_PC_SDL2)

install(EXPORT ReliefTextTargets NAMESPACE ReliefText:: DESTINATION ${RELIEF_INSTALL_CMAKEDIR})
install(EXPORT ReliefTextWindowTargets NAMESPACE ReliefText:: DESTINATION ${RELIEF_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/ReliefTextConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ReliefTextConfig.cmake
  INSTALL_DESTINATION ${RELIEF_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ReliefTextConfigVersion.cmake
  COMPATIBILITY ${RELIEF_VERSION_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/ReliefTextConfig.cmake ${PROJECT_BINARY_DIR}/ReliefTextConfigVersion.cmake
  DESTINATION ${RELIEF_INSTALL_CMAKEDIR})

# pkg-config. Requires names what a program using the headers and the libraries needs;
# Requires.private what only a static link needs. A static archive needs its private
# libraries at every link, so in the static build they are required outright and plain
# `pkg-config --libs` links as well as `--static`.
set(RELIEF_PC_CORE_REQUIRES "${RELIEF_PC_CAIRO}")
set(RELIEF_PC_WINDOW_REQUIRES "relief-text = ${PROJECT_VERSION}")
if(BUILD_SHARED_LIBS)
  set(RELIEF_PC_CORE_REQUIRES_PRIVATE "${RELIEF_PC_FONTS}")
  set(RELIEF_PC_WINDOW_REQUIRES_PRIVATE "${RELIEF_PC_SDL2}")
else()
  string(APPEND RELIEF_PC_CORE_REQUIRES " ${RELIEF_PC_FONTS}")
  string(APPEND RELIEF_PC_WINDOW_REQUIRES " ${RELIEF_PC_SDL2}")
  set(RELIEF_PC_CORE_REQUIRES_PRIVATE "")
  set(RELIEF_PC_WINDOW_REQUIRES_PRIVATE "")
endif()
set(RELIEF_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH RELIEF_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RELIEF_PC_TO_PREFIX "${RELIEF_PC_TO_PREFIX}")
set(RELIEF_PC_PREFIX "\${pcfiledir}/${RELIEF_PC_TO_PREFIX}")
foreach(module relief-text relief-text-window)
  configure_file(cmake/${module}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc DESTINATION ${RELIEF_PC_DIR})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

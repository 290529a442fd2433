# The outside program built against the installed package, one way per MODE:
#   install       installs BUILD_DIR into WORK_DIR/prefix and makes WORK_DIR/pc-no-sdl2, a
#                 pkg-config search folder with every system module but sdl2;
#   cmake-core    CMake, find_package without components, SDL2's module out of reach;
#   cmake-window  CMake, find_package with COMPONENTS window;
#   pkg-config    a bare compiler line through pkg-config (relief-text with SDL2's module out
#                 of reach, relief-text-window), plain and --static.
# Each build's program renders a label and checks its pixels (main.cpp).
set(prefix ${WORK_DIR}/prefix)
set(no_sdl2 ${WORK_DIR}/pc-no-sdl2)
set(no_sdl2_env ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH PKG_CONFIG_LIBDIR=${no_sdl2})
set(package_env ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# cmake_consumer(NAME [ENV command...] [ARGS arg...]): configures the consumer project
# under the environment command, builds it and runs it.
function(cmake_consumer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENV;ARGS")
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  run("configuring ${name}" ${arg_ENV} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} ${arg_ARGS})
  run("building ${name}" ${CMAKE_COMMAND} --build ${build})
  run("running ${name}" ${build}/consumer)
  message(STATUS "${name}: ${last_output}")
endfunction()

# bare_consumer(NAME MODULE [DEFINE] ENV...): compiles main.cpp with the flags pkg-config
# gives for MODULE, plain and --static, and runs both programs.
function(bare_consumer name module define)
  run("pkg-config --modversion ${module}" ${ARGN} pkg-config --modversion ${module})
  string(STRIP "${last_output}" version)
  foreach(kind plain static)
    set(static_flag "")
    if(kind STREQUAL "static")
      set(static_flag --static)
    endif()
    run("pkg-config ${static_flag} ${module}" ${ARGN} pkg-config ${static_flag} --cflags --libs ${module})
    separate_arguments(flags UNIX_COMMAND "${last_output}")
    set(program ${WORK_DIR}/${name}-${kind})
    run("compiling ${name} (${kind})" ${CXX} -std=c++20 ${define} -DCONSUMER_EXPECTED_VERSION="${version}"
        ${SOURCE_DIR}/main.cpp -o ${program} ${flags} -Wl,-rpath,${prefix}/lib)
    run("running ${name} (${kind})" ${program})
    message(STATUS "${name} (${kind}): ${last_output}")
  endforeach()
endfunction()

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${WORK_DIR})
  run("installing" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE pc_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE ":" ";" pc_path "${pc_path}")
  file(MAKE_DIRECTORY ${no_sdl2})
  foreach(dir ${pc_path})
    file(GLOB modules ${dir}/*.pc)
    list(FILTER modules EXCLUDE REGEX "/sdl2\\.pc$")
    if(modules)
      file(COPY ${modules} DESTINATION ${no_sdl2})
    endif()
  endforeach()
  # The folder must really hide SDL2 and still offer what the core needs.
  execute_process(COMMAND ${no_sdl2_env} pkg-config --exists sdl2 RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${no_sdl2} still offers sdl2")
  endif()
  run("pkg-config cairo without sdl2" ${no_sdl2_env} pkg-config --exists cairo fontconfig freetype2)
elseif(MODE STREQUAL "cmake-core")
  cmake_consumer(cmake-core ENV ${no_sdl2_env})
elseif(MODE STREQUAL "cmake-window")
  cmake_consumer(cmake-window ARGS -DCONSUMER_WINDOW=ON)
elseif(MODE STREQUAL "pkg-config")
  bare_consumer(pc-core relief-text "" ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH
                PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig:${no_sdl2})
  bare_consumer(pc-window relief-text-window -DCONSUMER_WINDOW ${package_env})
else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()

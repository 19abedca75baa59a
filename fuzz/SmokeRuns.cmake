# Included by the main build: builds the fuzz targets with clang in <build>/fuzz and registers one test per
# target that runs it for a few seconds on its seed corpus (fuzz.<name>). Without clang++ nothing is added.
# The smoke runs use a fixed seed, so a test run does not fail at random on a fault no one has met yet; the
# long runs (fuzz/run.sh by hand) look for those.
find_program(CORVALENT_CLANGXX NAMES clang++ clang++-14)
option(CORVALENT_FUZZ_SMOKE "Build the fuzz targets and run each for a few seconds as a test" ON)
set(CORVALENT_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz target runs as a test")
if(CORVALENT_FUZZ_SMOKE AND CORVALENT_CLANGXX)
    include(ExternalProject)
    set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
    set(fuzz_jobs $ENV{JOBS})
    if(NOT fuzz_jobs)
        cmake_host_system_information(RESULT fuzz_jobs QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
    # BUILD_ALWAYS: the sources live outside this project's view; the inner build is a no-op when nothing changed.
    ExternalProject_Add(fuzz_targets
        SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
        BINARY_DIR ${fuzz_build}
        CMAKE_ARGS -DCMAKE_CXX_COMPILER=${CORVALENT_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${fuzz_jobs}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
    foreach(source ${fuzz_sources})
        get_filename_component(name ${source} NAME_WE)
        add_test(NAME fuzz.${name}
            COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${fuzz_build}/${name} ${CORVALENT_FUZZ_SECONDS}
                ${CMAKE_BINARY_DIR}/fuzz-runs/${name} -seed=1)
        set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
    endforeach()
endif()

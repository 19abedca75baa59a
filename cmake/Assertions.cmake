# Keeps Q_ASSERT, Q_ASSERT_X and assert() live in the optimised build types, so that the checks of
# programmer errors (a grid touched off the user-interface thread, a window wired without its data) fire
# in the tests and in CI rather than running on into undefined behaviour. A build meant for shipping can
# turn CORVALENT_ASSERTIONS off to get the usual -DNDEBUG / QT_NO_DEBUG.
#
# Qt puts QT_NO_DEBUG on Qt6::Core's interface for every configuration but Debug, and CMake puts -DNDEBUG
# into the Release, RelWithDebInfo and MinSizeRel flags; both are taken out for this project's targets.

function(corvalent_keep_assertions)
    foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
        set(flags "${CMAKE_CXX_FLAGS_${config}}")
        string(REGEX REPLACE "(^| )-DNDEBUG($| )" " " flags "${flags}")
        string(STRIP "${flags}" flags)
        set(CMAKE_CXX_FLAGS_${config} "${flags}" PARENT_SCOPE)
    endforeach()

    set(core Qt6::Core)
    get_target_property(aliased ${core} ALIASED_TARGET)
    if(aliased)
        set(core ${aliased})
    endif()
    get_target_property(definitions ${core} INTERFACE_COMPILE_DEFINITIONS)
    if(definitions)
        list(FILTER definitions EXCLUDE REGEX "QT_NO_DEBUG")
        set_property(TARGET ${core} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${definitions})
    endif()
endfunction()

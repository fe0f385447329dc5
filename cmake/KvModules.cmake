# Helpers that keep every folder's CMake list short and keep core and gui apart.
#
# kv_core_module(NAME <n> [SOURCES ...] [DEPS ...])
#   Builds kv_<n>: plain C++ that may use QtCore and QtSerialPort only.
# kv_gui_module(NAME <n> [SOURCES ...] [DEPS ...])
#   Builds kv_<n>_gui: widgets, painting, dialogs.
# A module without sources becomes an interface library, so a folder can be
# declared before it holds code.
include_guard(GLOBAL)

set_property(GLOBAL PROPERTY KV_CORE_MODULES "")
set_property(GLOBAL PROPERTY KV_GUI_MODULES "")

function(_kv_module target kind)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
    if(M_SOURCES)
        add_library(${target} STATIC ${M_SOURCES})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        if(kind STREQUAL "core")
            target_link_libraries(${target} PUBLIC Qt6::Core Qt6::SerialPort ${M_DEPS})
            # QObject signals are QtCore: a core class may announce its changes.
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
        else()
            target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets
                                                   Qt6::PrintSupport Qt6::Network ${M_DEPS})
            set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
        endif()
        target_compile_options(${target} PRIVATE ${KV_WARNINGS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        if(kind STREQUAL "core")
            target_link_libraries(${target} INTERFACE Qt6::Core Qt6::SerialPort ${M_DEPS})
        else()
            target_link_libraries(${target} INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets
                                                      Qt6::PrintSupport Qt6::Network ${M_DEPS})
        endif()
    endif()
endfunction()

function(kv_core_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    _kv_module(kv_${M_NAME} core SOURCES ${M_SOURCES} DEPS ${M_DEPS})
    set_property(GLOBAL APPEND PROPERTY KV_CORE_MODULES kv_${M_NAME})
endfunction()

function(kv_gui_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
    if(KV_CORE_ONLY)
        return()
    endif()
    _kv_module(kv_${M_NAME}_gui gui SOURCES ${M_SOURCES} DEPS ${M_DEPS})
    set_property(GLOBAL APPEND PROPERTY KV_GUI_MODULES kv_${M_NAME}_gui)
endfunction()

# kv_test(NAME <exe> SOURCES ... DEPS ... [GUI])
#   A GoogleTest executable registered with ctest. GUI tests run on the
#   offscreen platform and are skipped in the core-only (sanitizer) build.
function(kv_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;DEPS" ${ARGN})
    if(T_GUI AND KV_CORE_ONLY)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
    target_compile_options(${T_NAME} PRIVATE ${KV_WARNINGS})
    target_compile_definitions(${T_NAME} PRIVATE
        KV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    if(T_GUI)
        set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
        target_link_libraries(${T_NAME} PRIVATE kv_test_main_gui Qt6::Test)
    else()
        target_link_libraries(${T_NAME} PRIVATE kv_test_main)
    endif()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

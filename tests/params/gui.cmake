# Widget tests of the parameter pages (offscreen platform).
kv_test(NAME test_param_pages_gui
    SOURCES
        param_pages_gui_test.cpp
    DEPS kv_params_gui
    GUI
)

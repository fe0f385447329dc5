# Widget tests of the map editor control (offscreen platform).
kv_test(NAME test_ttab_gui
    SOURCES
        ttab_gui_test.cpp
    DEPS kv_mapedit_gui
    GUI
)

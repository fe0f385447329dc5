# Widget tests of the map editor control (offscreen platform).
kv_test(NAME test_ttab_gui
    SOURCES
        gui_input.h
        ttab_gui_test.cpp
        ttab_input_test.cpp
        ttab_numbers_test.cpp
        ttab_views_test.cpp
        ttab_pictures_test.cpp
    DEPS kv_mapview_gui kv_session
    GUI
)
# The painters' pictures against their reference renderers.
kv_test(NAME test_map_surface GUI SOURCES test_surface.cpp DEPS kv_mapview_gui kv_session)

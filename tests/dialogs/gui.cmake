# Widget tests of the lock, unlock and About dialogs (offscreen platform).
kv_test(NAME test_dialogs_gui
    SOURCES dialogs_gui_test.cpp
    DEPS kv_dialogs_gui
    GUI
)

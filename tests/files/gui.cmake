# Widget tests of printing (offscreen platform, PDF printer).
kv_test(NAME test_files_gui
    SOURCES form_printer_gui_test.cpp
    DEPS kv_files_gui
    GUI
)

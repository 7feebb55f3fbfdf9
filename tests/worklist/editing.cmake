# Editing the workbook list: the editing rules on a list in memory, and drops, mouse gestures and
# keys on the real list control of the main window.
find_package(Qt6 REQUIRED COMPONENTS Test)

plotvane_test(worklist_editing_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListEditorTest.cpp
    LIBS plotvane_worklist)

plotvane_test(worklist_list_gesture_tests WIDGETS
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ListGesturesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DropFilesTest.cpp
    LIBS plotvane_app Qt6::Test)

# Adding to the workbook list: folder name rules, the folder scan, the file dialog and "Add All".
plotvane_test(worklist_adding_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/BadCharsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FolderScanTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AddFilesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AddAllFilesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScriptedFileSystem.h
    LIBS plotvane_worklist)

# The same commands through the buttons of the main window.
plotvane_test(worklist_adding_window_tests WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AddingWindowTest.cpp
    LIBS plotvane_app)

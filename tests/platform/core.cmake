velmora_test(platform SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/datetime_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_info_test.cpp
)
velmora_test(platform_dialogs UI SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qt_dialogs_test.cpp
)

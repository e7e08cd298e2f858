velmora_test(foundation_text SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/string_helpers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagged_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_pieces_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_building_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_text_test.cpp
)

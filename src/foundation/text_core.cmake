target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/string_helpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagged_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random_numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_building.cpp
)

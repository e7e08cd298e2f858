velmora_test(foundation_regex SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/regex_finders_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/word_extraction_test.cpp
)

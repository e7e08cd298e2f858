velmora_test(foundation_printing UI SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_print_test.cpp
)

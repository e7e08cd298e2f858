velmora_test(platform_graphics SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/canvas_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_test.cpp
)
# The printer belongs to the window library.
velmora_test(platform_printer UI SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/printer_test.cpp
)

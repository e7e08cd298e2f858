# Capturing and printing windows: needs widgets, so it lives with the windows.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_print.h
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_print.cpp
)

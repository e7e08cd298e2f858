# Paths built from data, and the safe replacement of the files they name.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/archive_path.h
  ${CMAKE_CURRENT_LIST_DIR}/archive_path.cpp
)

target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/regex_finders.h
  ${CMAKE_CURRENT_LIST_DIR}/regex_finders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regex_search.h
  ${CMAKE_CURRENT_LIST_DIR}/word_extraction.h
  ${CMAKE_CURRENT_LIST_DIR}/word_extraction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour_scheme.h
)

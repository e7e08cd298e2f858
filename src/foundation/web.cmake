target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/html_text.h
  ${CMAKE_CURRENT_LIST_DIR}/html_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_links.h
  ${CMAKE_CURRENT_LIST_DIR}/page_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch.h
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch.cpp
)

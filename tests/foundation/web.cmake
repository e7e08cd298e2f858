velmora_test(foundation_web SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/html_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_links_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_fetch_test.cpp
)

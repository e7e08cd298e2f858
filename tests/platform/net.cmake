velmora_test(platform_net SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/http_test.cpp
)

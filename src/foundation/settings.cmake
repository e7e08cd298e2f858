target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_settings.h
  ${CMAKE_CURRENT_LIST_DIR}/program_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_search.h
  ${CMAKE_CURRENT_LIST_DIR}/registry_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hardware.h
  ${CMAKE_CURRENT_LIST_DIR}/hardware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processes.h
  ${CMAKE_CURRENT_LIST_DIR}/processes.cpp
)
# The exception report describes the widgets an error came from.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ehandler.h
  ${CMAKE_CURRENT_LIST_DIR}/ehandler.cpp
)

# Pictures and painting live in the core (no widgets); the printer needs Qt's print support,
# which only the window library links.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/colour.h
  ${CMAKE_CURRENT_LIST_DIR}/colour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.h
  ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
)
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/printer.h
  ${CMAKE_CURRENT_LIST_DIR}/printer.cpp
)

velmora_test(foundation_settings SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/program_settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processes_test.cpp
)
# Runs under the program's own application object (its own main()), so that exceptions
# escaping an event handler take the real road.
velmora_test(foundation_settings_ui OWN_MAIN SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ehandler_test.cpp
)

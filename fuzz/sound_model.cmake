# The model of the sound gauge and its surroundings, as a library: the fuzz
# target checks the module against it, and the Wine random runs
# (tests/sound_gauge) generate their scenarios from it.
add_library(sound_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/world/sound_world.cpp
  ${CMAKE_CURRENT_LIST_DIR}/models/sound_module_model.cpp)
# value_bits.h is header-only: the model needs no stand-in linked.
target_include_directories(sound_model PUBLIC
  ${CMAKE_CURRENT_LIST_DIR}/models ${CMAKE_CURRENT_LIST_DIR}/world
  ${CMAKE_CURRENT_LIST_DIR}/../stand_ins/panel)

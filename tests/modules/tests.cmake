# The module boundaries: every module may include the headers of the modules
# it declares and must be refused the others'. For each pair of modules the
# check compiles one include line with exactly the include roots the module's
# target compiles with, and expects it to build only across a declared
# dependency (or within the module).
set(MW_MODULE_CHECK ${CMAKE_CURRENT_BINARY_DIR}/module_check.cmake)
set(content "set(MW_CXX \"${CMAKE_CXX_COMPILER}\")\nset(MW_MODULES ${MW_PLAT_MODULES})\n")
foreach(m ${MW_PLAT_MODULES})
  string(APPEND content "set(MW_INCLUDES_${m} \"$<JOIN:$<TARGET_PROPERTY:plat_${m},INCLUDE_DIRECTORIES>,;>\")\n")
  get_target_property(deps plat_${m} LINK_LIBRARIES)
  set(names "")
  foreach(d ${deps})
    if(d MATCHES "^plat_(.+)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  string(APPEND content "set(MW_DEPENDS_${m} ${names})\n")
endforeach()
# The game's view of the layer: the `plat` target that "plat.h" comes with.
string(APPEND content "set(MW_INCLUDES_game \"$<JOIN:$<TARGET_PROPERTY:plat,INTERFACE_INCLUDE_DIRECTORIES>,;>\")\n")
file(GENERATE OUTPUT ${MW_MODULE_CHECK} CONTENT "${content}")
add_test(NAME modules_boundaries
         COMMAND ${CMAKE_COMMAND} -DMW_MODULE_CHECK=${MW_MODULE_CHECK} -DMW_WORK=${CMAKE_CURRENT_BINARY_DIR}/module_check
                 -P ${CMAKE_CURRENT_LIST_DIR}/check_boundaries.cmake)
set_tests_properties(modules_boundaries PROPERTIES TIMEOUT 300)

# wxBase for every layer below the GUI; the GUI parts are looked up where used.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)

# One imported target per wx component set, so layers can link what they need.
function(kelvorro_wx_target name)
  if(TARGET ${name})
    return()
  endif()
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

kelvorro_wx_target(wx::base base)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# What a Qt program needs beside it to start on Windows: Qt's DLLs, its plug-ins and MinGW's
# runtime, which Qt's DLLs link. `qt_runtime` copies them into bin/, where the tests run.

# MinGW's runtime DLLs, where the compiler itself finds them.
set(mingw_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "MinGW's ${dll} was not found by ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND mingw_runtime_dlls "${found}")
endforeach()

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
set(qt_dlls $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>)
set(qt_platform_plugin $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>)
set(qt_style_plugin $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)

set(runtime_dir ${CMAKE_BINARY_DIR}/bin)
add_custom_target(qt_runtime
  COMMAND ${CMAKE_COMMAND} -E make_directory ${runtime_dir}/platforms ${runtime_dir}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_dlls} $<TARGET_FILE:Qt6::Test> ${mingw_runtime_dlls}
          ${runtime_dir}
  # The tests draw offscreen; the program itself needs only the windows platform.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_platform_plugin}
          $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${runtime_dir}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_style_plugin} ${runtime_dir}/styles
  VERBATIM)
add_dependencies(scan-addressbook qt_runtime)
# The console program links MinGW's runtime too.
add_dependencies(scan-addressbook-cli qt_runtime)

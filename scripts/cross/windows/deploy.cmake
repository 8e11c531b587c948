# The folder that ships, put together by `cmake --install`: the program and its console twin
# (scan-addressbook-cli), the Qt DLLs and plug-ins the window loads, MinGW's runtime and the
# licence notices of all that ships with it. The packages in dist/ are made from it
# (scripts/cross/package.sh).
install(TARGETS scan-addressbook scan-addressbook-cli RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)
install(FILES ${mingw_runtime_dlls} DESTINATION .)

# Qt's notices (LGPL and the libraries built into it: freetype, libjpeg, libpng, pcre2, harfbuzz,
# zlib, double-conversion and the rest) and where its source comes from, kept by build_qt.sh.
set(qt_notices ${QT6_INSTALL_PREFIX}/share/licenses/qtbase)
if(NOT EXISTS ${qt_notices}/SOURCE)
  message(FATAL_ERROR "Qt's licence notices are missing from ${QT6_INSTALL_PREFIX}: rebuild it with build_qt.sh")
endif()
install(DIRECTORY ${qt_notices}/ DESTINATION licenses/qt)
# MinGW's runtime: libstdc++ and libgcc (GPL with the GCC runtime library exception) and
# winpthreads, as Debian's packages state them.
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses/mingw-w64 RENAME gcc-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses/mingw-w64 RENAME mingw-w64-winpthreads.txt)

# cmake -DREADELF=... -DDOSSIER=<build folder> -DBUNDLE=<built bundle> -DSANS_SYMBOLES=ON|OFF
#       -DDESINSTALLER=<Desinstaller.cmake> -P Installation.cmake
# Installs the build as a package would (prefix /usr, staged under DESTDIR), checks where the
# bundle lands and that its binary is stripped, then uninstalls it from the manifest and
# checks that nothing is left.
cmake_minimum_required(VERSION 3.22)
set(_racine "${DOSSIER}/essai-installation")
file(REMOVE_RECURSE "${_racine}")
get_filename_component(_nom "${BUNDLE}" NAME)

set(ENV{DESTDIR} "${_racine}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${DOSSIER}" --prefix /usr --component bundle
    RESULT_VARIABLE _r)
if(_r)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(_installe "${_racine}/usr/lib/vst3/${_nom}")
file(GLOB _binaires "${_installe}/Contents/*/*.so")
file(GLOB_RECURSE _source RELATIVE "${BUNDLE}" "${BUNDLE}/*")
file(GLOB_RECURSE _copie RELATIVE "${_installe}" "${_installe}/*")
if(NOT _binaires)
    message(FATAL_ERROR "no binary under ${_installe}/Contents/")
endif()
if(NOT _source STREQUAL _copie)
    message(FATAL_ERROR "installed bundle differs from the built one:\n${_copie}\nvs\n${_source}")
endif()
file(GLOB_RECURSE _ailleurs RELATIVE "${_racine}" "${_racine}/*")
list(FILTER _ailleurs EXCLUDE REGEX "^usr/lib/vst3/${_nom}/")
if(_ailleurs)
    message(FATAL_ERROR "installed outside usr/lib/vst3/${_nom}: ${_ailleurs}")
endif()

execute_process(COMMAND "${READELF}" --sections --wide ${_binaires} OUTPUT_VARIABLE _sections)
if(SANS_SYMBOLES AND _sections MATCHES "\\.symtab")
    message(FATAL_ERROR "installed binary not stripped: ${_binaires}")
endif()

set(_manifeste "${DOSSIER}/install_manifest_bundle.txt")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DMANIFESTES=${_manifeste}" -P "${DESINSTALLER}" # same DESTDIR
    RESULT_VARIABLE _r)
if(_r OR EXISTS "${_installe}")
    message(FATAL_ERROR "uninstalling left ${_installe}")
endif()
file(REMOVE_RECURSE "${_racine}")
message(STATUS "installed to /usr/lib/vst3/${_nom} under DESTDIR, stripped, and removed again")

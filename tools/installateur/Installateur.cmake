# `cmake --build <windows build> --target installateur` builds the Windows installer
# (tools/installateur/Ferrite.nsi, Debian's nsis) from the bundle as `cmake --install`
# lays it out, stripped: <build>/NAME-VERSION-win64.exe.
find_program(KORVANE_MAKENSIS makensis)
if(NOT KORVANE_MAKENSIS)
    return()
endif()
set(_scene "${CMAKE_BINARY_DIR}/installateur")
set(KORVANE_INSTALLATEUR "${CMAKE_BINARY_DIR}/${KORVANE_NOM}-${PROJECT_VERSION}-win64.exe")
add_custom_command(OUTPUT "${KORVANE_INSTALLATEUR}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_scene}"
    COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}" --component bundle --prefix "${_scene}"
    COMMAND "${KORVANE_MAKENSIS}" -V2 "-DNOM=${KORVANE_NOM}" "-DVENDEUR=${KORVANE_VENDEUR}"
            "-DVERSION=${PROJECT_VERSION}" "-DSITE=${KORVANE_SITE}" "-DCOPYRIGHT=${KORVANE_COPYRIGHT}"
            "-DLICENCE=${CMAKE_SOURCE_DIR}/LICENSE"
            "-DBUNDLE=${_scene}/${KORVANE_NOM}.vst3" "-DSORTIE=${KORVANE_INSTALLATEUR}"
            "${CMAKE_CURRENT_LIST_DIR}/Ferrite.nsi"
    DEPENDS ${KORVANE_NOM}_VST3 "${CMAKE_CURRENT_LIST_DIR}/Ferrite.nsi" "${CMAKE_SOURCE_DIR}/LICENSE"
    COMMENT "Building the Windows installer"
    VERBATIM)
add_custom_target(installateur DEPENDS "${KORVANE_INSTALLATEUR}")

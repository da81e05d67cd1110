# How the plug-in module is compiled, linked and installed. It lives inside other programs'
# processes: it shows them its VST3 entry points and nothing else, and links only what it uses.

# Everything the bundle is made of is compiled with hidden visibility, as JUCE's own plug-in
# targets are (the wrapper marks the three entry points visible). Tests, tools and benchmarks
# link the same static libraries; inside one program hidden symbols link as before.
set(_parties korvane_juce ${KORVANE_BIBLIOTHEQUES} ${KORVANE_NOM} ${KORVANE_NOM}_VST3)
set_target_properties(${_parties} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The hardening of Debian's dpkg-buildflags, and one section per function and object so that
# the link drops what nothing calls. Neither touches floating-point code. Fortification needs
# optimisation and is left to the sanitizers in their builds; a packager's own wins.
set(_fortifier $<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:${KORVANE_SANITISEURS}>>>)
if(CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    set(_fortifier 0)
endif()
foreach(partie IN LISTS _parties)
    target_compile_options(${partie} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-fstack-protector-strong -ffunction-sections -fdata-sections>)
    target_compile_definitions(${partie} PRIVATE $<${_fortifier}:_FORTIFY_SOURCE=2>)
endforeach()

if(WIN32)
    # A DLL exports what is marked dllexport: the wrapper marks InitDll, ExitDll and
    # GetPluginFactory, nothing else. Address-space randomisation (64-bit) and a
    # non-executable stack and heap, as Windows expects of a module today; MinGW's stack
    # protector and fortified functions live in libssp, linked statically.
    if(MINGW)
        target_link_options(${KORVANE_NOM}_VST3 PRIVATE
            "LINKER:--dynamicbase"
            "LINKER:--nxcompat"
            "LINKER:--high-entropy-va"
            "LINKER:--gc-sections")
        target_link_libraries(korvane_juce PUBLIC ssp)
    endif()
else()
    # The version script leaves only the entry points in the dynamic symbol table: no other
    # module can replace anything of this one, nor be replaced by it, however it was loaded.
    set(_points_entree "${CMAKE_CURRENT_LIST_DIR}/PointsEntree.map")
    target_link_options(${KORVANE_NOM}_VST3 PRIVATE
        "LINKER:--version-script=${_points_entree}"
        "LINKER:--as-needed"
        "LINKER:--gc-sections"
        "LINKER:-z,relro"
        "LINKER:-z,now")
    set_property(TARGET ${KORVANE_NOM}_VST3 APPEND PROPERTY LINK_DEPENDS "${_points_entree}")
endif()

# The bundle format of Windows also has Contents/Resources, beside the DLL's folder. The
# DLL carries its version information (the resource compiler is the toolchain's windres).
if(WIN32)
    set(_informations "${CMAKE_CURRENT_BINARY_DIR}/InformationsVersion.rc")
    configure_file("${CMAKE_CURRENT_LIST_DIR}/InformationsVersion.rc.in" "${_informations}" @ONLY)
    # A library of its own: the bundle's compiler options are not the resource compiler's.
    add_library(korvane_informations_version OBJECT "${_informations}")
    target_sources(${KORVANE_NOM}_VST3 PRIVATE $<TARGET_OBJECTS:korvane_informations_version>)
    get_target_property(_bundle_construit ${KORVANE_NOM}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    add_custom_command(TARGET ${KORVANE_NOM}_VST3 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle_construit}/Contents/Resources"
        VERBATIM)
endif()

# Installing. `cmake --install build --prefix P` puts the bundle in P/lib/vst3 (DESTDIR
# honoured); `cmake --install build --component utilisateur` puts it in the installing
# user's ~/.vst3 (what ./build.sh does). Both strip the installed binary unless told not to.
# On Windows the prefix is the VST3 folder itself (C:/Program Files/Common Files/VST3).
if(WIN32)
    set(KORVANE_DOSSIER_VST3 "." CACHE STRING "Folder of the installed bundle, below the install prefix")
else()
    set(KORVANE_DOSSIER_VST3 "lib/vst3" CACHE STRING "Folder of the installed bundle, below the install prefix")
endif()
option(KORVANE_INSTALLER_SANS_SYMBOLES "Strip the installed plug-in binary" ON)

get_target_property(KORVANE_BUNDLE ${KORVANE_NOM}_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
set(_depouiller "")
# The module inside the bundle: NAME.so on Linux, a DLL named NAME.vst3 on Windows.
if(WIN32)
    set(_extension ".vst3")
else()
    set(_extension ".so")
endif()
if(KORVANE_INSTALLER_SANS_SYMBOLES AND CMAKE_STRIP)
    set(_depouiller "${CMAKE_STRIP}")
endif()

# Runs at install time: the destination is decided then, not when the build was configured.
function(_korvane_installer_bundle composant dossier)
    install(CODE "
        set(_dossier \"${dossier}\")
        if(NOT IS_ABSOLUTE \"\${_dossier}\")
            set(_dossier \"\${CMAKE_INSTALL_PREFIX}/\${_dossier}\")
        endif()
        file(INSTALL DESTINATION \"\${_dossier}\" TYPE DIRECTORY FILES \"${KORVANE_BUNDLE}\" USE_SOURCE_PERMISSIONS)
        if(NOT \"${_depouiller}\" STREQUAL \"\")
            get_filename_component(_nom \"${KORVANE_BUNDLE}\" NAME)
            file(GLOB _binaires \"\$ENV{DESTDIR}\${_dossier}/\${_nom}/Contents/*/*${_extension}\")
            foreach(_binaire IN LISTS _binaires)
                execute_process(COMMAND \"${_depouiller}\" --strip-unneeded \"\${_binaire}\" RESULT_VARIABLE _r)
                if(_r)
                    message(FATAL_ERROR \"could not strip \${_binaire}\")
                endif()
            endforeach()
        endif()"
        COMPONENT ${composant} ${ARGN})
endfunction()
_korvane_installer_bundle(bundle "${KORVANE_DOSSIER_VST3}")
if(WIN32)
    _korvane_installer_bundle(utilisateur "\$ENV{LOCALAPPDATA}/Programs/Common/VST3" EXCLUDE_FROM_ALL)
else()
    _korvane_installer_bundle(utilisateur "\$ENV{HOME}/.vst3" EXCLUDE_FROM_ALL)
endif()

# `cmake --build build --target uninstall` removes what the installs above wrote, as their
# manifests in the build folder list it.
add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" -DDOSSIER=${CMAKE_BINARY_DIR} -P "${CMAKE_CURRENT_LIST_DIR}/Desinstaller.cmake"
    COMMENT "Removing the installed bundle"
    VERBATIM)

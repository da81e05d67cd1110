# Builds a private copy of the installed JUCE modules with our real-time fix applied,
# then loads JUCE's own CMake support pointing at that copy. The installed package is
# never touched.

set(KORVANE_JUCE_SOURCE "/usr/share/juce/modules" CACHE PATH "Installed JUCE modules to copy")
set(_copie "${CMAKE_BINARY_DIR}/juce-prive")
set(_modules "${_copie}/modules")

find_file(_juce_config JUCEConfig.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake /usr/lib/cmake /usr/local/lib/cmake
    PATH_SUFFIXES JUCE-7.0.5 NO_DEFAULT_PATH REQUIRED)
get_filename_component(_juce_config_dir "${_juce_config}" DIRECTORY)

# Only to show what the fix is for: OFF builds the wrapper as Debian ships it.
option(KORVANE_CORRECTIF_JUCE "Apply the real-time fix to the private JUCE copy" ON)

set(_marque "${_copie}/.copie-faite")
set(_etat "correctif=${KORVANE_CORRECTIF_JUCE}")
if(EXISTS "${_marque}")
    file(READ "${_marque}" _etat_copie)
endif()
if(NOT EXISTS "${_marque}" OR NOT _etat_copie STREQUAL _etat OR "${_juce_config}" IS_NEWER_THAN "${_marque}")
    file(REMOVE_RECURSE "${_copie}")
    file(COPY "${KORVANE_JUCE_SOURCE}/" DESTINATION "${_modules}")

    # The VST3 wrapper copies a channel mapping (which owns a std::vector) on every
    # process call; take it by reference instead.
    set(_fichier "${_modules}/juce_audio_processors/format_types/juce_VST3Common.h")
    file(READ "${_fichier}" _texte)
    set(_avant "const auto mapping = map[busIndex];")
    set(_apres "const auto& mapping = map[busIndex];")
    string(FIND "${_texte}" "${_avant}" _position)
    if(_position EQUAL -1)
        message(FATAL_ERROR "JUCE real-time fix: '${_avant}' not found in ${_fichier}; "
                            "this JUCE is not the 7.0.5 the fix was written for.")
    endif()
    if(KORVANE_CORRECTIF_JUCE)
        string(REPLACE "${_avant}" "${_apres}" _texte "${_texte}")
        file(WRITE "${_fichier}" "${_texte}")
    endif()

    # JUCE's package config, with the module path moved to the copy.
    file(READ "${_juce_config}" _config)
    string(REPLACE "${KORVANE_JUCE_SOURCE}" "${_modules}" _config "${_config}")
    string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}/LV2_HELPER.cmake" "${_juce_config_dir}/LV2_HELPER.cmake" _config "${_config}")
    file(WRITE "${_copie}/config/JUCEConfig.cmake" "${_config}")
    configure_file("${_juce_config_dir}/JUCEConfigVersion.cmake" "${_copie}/config/JUCEConfigVersion.cmake" COPYONLY)
    file(WRITE "${_marque}" "${_etat}")
endif()

find_package(JUCE 7.0.5 CONFIG REQUIRED PATHS "${_copie}/config" NO_DEFAULT_PATH)

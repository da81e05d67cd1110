# For the cross builds' toolchain files: JUCE's CMake support is the build machine's package
# (its juceaide runs here); the modules are sources, the same for every platform.
if(NOT DEFINED _juce_config)
    file(GLOB _juce_configs "/usr/lib/*-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake")
    list(GET _juce_configs 0 _juce_premiere)
    set(_juce_config "${_juce_premiere}" CACHE FILEPATH "JUCE's CMake support of the build machine")
endif()

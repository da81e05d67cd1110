# Portable forms. On x86 the product compiles its own SSE2 code and a second, x86-64-v3 build
# of the engines' hot functions (engine/JeuInstructions.h); every other processor compiles
# their plain C++ twins, which give the same bits. This option makes x86 compile those too,
# so that they are tested where the SIMD ones run (tests/portable.sh).
option(KORVANE_PORTABLE "Compile the portable forms of the SIMD code, even on x86" OFF)
if(KORVANE_PORTABLE)
    target_compile_definitions(korvane PUBLIC KORVANE_PORTABLE=1)
endif()

# The oversampler is JUCE's, bit for bit, and JUCE compiles without fused multiply-adds
# (ISO C++ mode). The product's -ffp-contract=fast changes nothing on baseline x86-64, which
# has no FMA, but would fuse them on arm64 and the like.
set_property(SOURCE "${CMAKE_SOURCE_DIR}/engine/Surechantillonneur.cpp" APPEND PROPERTY COMPILE_OPTIONS
    -ffp-contract=off)

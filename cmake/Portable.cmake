# Portable forms. On x86 the product compiles its own SSE2 code and a second, x86-64-v3 build
# of the engines' hot functions (commun/JeuInstructions.h); every other processor compiles
# their plain C++ twins, which give the same bits. This option makes x86 compile those too,
# so that they are tested where the SIMD ones run (tests/portable.sh).
option(KORVANE_PORTABLE "Compile the portable forms of the SIMD code, even on x86" OFF)
if(KORVANE_PORTABLE)
    foreach(bibliotheque IN LISTS KORVANE_BIBLIOTHEQUES)
        target_compile_definitions(${bibliotheque} PUBLIC KORVANE_PORTABLE=1)
    endforeach()
endif()

# cmake -DREADELF=<readelf> -DBINAIRE=<plug-in .so> -P Bibliotheques.cmake
# Fails on a NEEDED library outside the list of what the module is known to use: the C and
# C++ run-times, and the font, image and compression libraries JUCE's graphics take from
# the system. Anything new is a new run-time dependency for every packager: add it here
# only on purpose, and to the README's list.
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND "${READELF}" --dynamic --wide "${BINAIRE}"
    OUTPUT_VARIABLE _table RESULT_VARIABLE _r)
if(_r)
    message(FATAL_ERROR "${READELF} could not read ${BINAIRE}")
endif()

set(_permises
    "libc\\.so\\.[0-9]+" "libm\\.so\\.[0-9]+" "ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+"
    "libstdc\\+\\+\\.so\\.[0-9]+" "libgcc_s\\.so\\.[0-9]+"
    "libfreetype\\.so\\.[0-9]+" "libpng16\\.so\\.[0-9]+" "libjpeg\\.so\\.[0-9]+" "libz\\.so\\.[0-9]+")

string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" _entrees "${_table}")
set(_trouvees)
set(_fautes)
foreach(entree IN LISTS _entrees)
    string(REGEX REPLACE "^.*\\[(.*)\\]$" "\\1" _bibliotheque "${entree}")
    list(APPEND _trouvees "${_bibliotheque}")
    set(_permise FALSE)
    foreach(motif IN LISTS _permises)
        if(_bibliotheque MATCHES "^${motif}$")
            set(_permise TRUE)
        endif()
    endforeach()
    if(NOT _permise)
        list(APPEND _fautes "${_bibliotheque}")
    endif()
endforeach()

if(NOT _trouvees)
    message(FATAL_ERROR "${BINAIRE}: no NEEDED entry read")
endif()
if(_fautes)
    message(FATAL_ERROR "${BINAIRE} needs libraries outside the allowed list: ${_fautes}")
endif()
message(STATUS "${BINAIRE} needs ${_trouvees}")

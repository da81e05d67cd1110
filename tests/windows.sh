#!/usr/bin/env bash
# Cross-builds the 64-bit Windows bundle and its test programs with mingw-w64 in
# build-windows/ (cmake/x86_64-w64-mingw32.cmake), then runs them under Wine on a private
# Xvfb display: every GoogleTest program (the network tests included), the host test tool,
# a render of the fixed set compared with the Linux build's (build/, byte for byte), Steinberg's
# validator when ../shared/tools/validator.exe is there, the editor's theme in Windows' dark
# and light app modes, and the installer, installed and uninstalled unattended into the
# default folder and another one. Checks the DLL's exports, imports, hardening flags and
# version information. Installs what is missing. The image libraries, the Wine prefix and
# JUCE's objects stay in build-windows/, so a second run only builds what changed. Any
# failure fails the script.
# Run after build/ is built (test.sh does it). Jobs: KORVANE_TACHES, else nproc; build folder:
# KORVANE_DOSSIER_WINDOWS, else build-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD
source tools/preparer.sh
taches=${KORVANE_TACHES:-$(nproc)}
construction=${KORVANE_DOSSIER_WINDOWS:-build-windows}
# The test programs (tests/<folder>), the longest first: they run side by side under Wine.
programmes="core editor network engine autocalibration engine_legacy commun"
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

if [ "${1:-}" != "--sous-xvfb" ]; then
    korvane_installer g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest \
        wine wine64 nsis xvfb xauth dpkg-dev cmake ninja-build pkg-config python3
    tools/bibliotheques-windows.sh "$construction/bibliotheques"

    cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
        -DKORVANE_BIBLIOTHEQUES_WINDOWS="$racine/$construction/bibliotheques" \
        -DKORVANE_SOURCES_GOOGLETEST=/usr/src/googletest -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
        -DKORVANE_AVERTISSEMENTS_ERREURS="${KORVANE_AVERTISSEMENTS_ERREURS:-OFF}" > /dev/null
    cmake --build "$construction" --parallel "$taches" --target Ferrite_VST3 korvane_hote korvane_rendu installateur \
        $(printf 'tests_%s ' $programmes)
    exec sh tools/hote/sous-xvfb.sh "$racine/tests/windows.sh" --sous-xvfb
fi

# From here on, under Xvfb.
vin=/usr/lib/wine/wine64
export WINEPREFIX="$racine/$construction/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no .NET nor Gecko to install
if [ ! -f "$WINEPREFIX/.pret" ]; then
    rm -rf "$WINEPREFIX"
    "$vin" wineboot --init > /dev/null 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.pret"
fi
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

bundle="$construction/Ferrite_artefacts/Release/VST3/Ferrite.vst3"
dll="$bundle/Contents/x86_64-win/Ferrite.vst3"
echecs=0
echouer()
{
    echo "FAILED: $*"
    echecs=$((echecs + 1))
}

# What the DLL shows and needs: the three entry points, Windows' own DLLs only, and
# address-space randomisation (64-bit), a non-executable stack and heap.
objdump=x86_64-w64-mingw32-objdump
exports=$($objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\]/ && NR > 1 {print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "ExitDll GetPluginFactory InitDll " ] || echouer "exports: $exports"
imports=$($objdump -p "$dll" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')
echo "DLL imports: $imports"
for i in $imports; do
    case "$i" in
        libstdc++* | libgcc* | libwinpthread* | libpng* | libjpeg* | zlib* | libz*) echouer "imports $i" ;;
    esac
done
caracteristiques=$($objdump -p "$dll" | awk '/^DllCharacteristics/ {print $2}')
[ $((0x$caracteristiques & 0x160)) -eq $((0x160)) ] || echouer "DllCharacteristics $caracteristiques"

# Every GoogleTest program, with its counts from its own report; as many at once as there
# are jobs (each is one Wine process, mostly on one thread), the longest first.
rapports=$(mktemp -d)
lancer()
{
    # GoogleTest takes a path without a drive letter as relative: Wine's Z: is the root.
    local rc=0
    "$vin" "$construction/tests/tests_$1.exe" --gtest_output="xml:Z:$rapports/$1.xml" > "$rapports/$1.log" 2>&1 || rc=$?
    echo "$rc" > "$rapports/$1.rc"
}
en_cours=0
for programme in $programmes; do
    lancer "$programme" &
    en_cours=$((en_cours + 1))
    if [ "$en_cours" -ge "$taches" ]; then
        wait -n || true
        en_cours=$((en_cours - 1))
    fi
done
wait
for programme in $(printf '%s\n' $programmes | sort); do
    if [ "$(cat "$rapports/$programme.rc")" != 0 ]; then
        grep -E '^\[  FAILED  \]|Failure' "$rapports/$programme.log" | head -n 40
        echouer "tests_$programme under Wine"
    fi
    python3 - "$rapports/$programme.xml" "$programme" <<'EOF'
import sys, xml.etree.ElementTree as ET
racine = ET.parse(sys.argv[1]).getroot()
total = int(racine.get("tests")); echecs = int(racine.get("failures")) + int(racine.get("errors"))
sautes = [(c.get("classname") + "." + c.get("name"), (s.get("message") or "").strip().splitlines()[-1:] or [""])
          for c in racine.iter("testcase") for s in c.findall("skipped")]
print(f"tests_{sys.argv[2]} under Wine: {total} run, {total - echecs - len(sautes)} passed, "
      f"{echecs} failed, {len(sautes)} skipped")
for nom, raison in sautes:
    print(f"  skipped {nom}: {raison[0]}")
EOF
done
rm -rf "$rapports"

# The host test tool, the editor's window included. Wine 8 says it is Windows 7, which has
# no app mode: the tool runs as Windows 10, whose builds from 1809 on have the dark one.
"$vin" reg add 'HKCU\Software\Wine\AppDefaults\korvane_hote.exe' /v Version /t REG_SZ /d win10 /f > /dev/null 2>&1
"$vin" "$construction/tools/hote/korvane_hote.exe" "$bundle" > "$construction/hote.log" 2>&1 || {
    grep -E 'FAIL|failed' "$construction/hote.log"
    echouer "host test tool under Wine"
}
tail -n 1 "$construction/hote.log"

# The theme follows Windows' app mode: an editor opened in each mode, switched live to the
# other and back, as Settings switches it (the check writes AppsUseLightTheme and broadcasts
# ImmersiveColorSet while the editor is open), seen from what the editor paints.
cle_theme='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
vu_theme=()
for mode in 0 1; do
    "$vin" reg add "$cle_theme" /v AppsUseLightTheme /t REG_DWORD /d $mode /f > /dev/null 2>&1
    /usr/lib/wine/wineserver -w
    "$vin" "$construction/tools/hote/korvane_hote.exe" "$bundle" theme > "$construction/theme-$mode.log" 2>&1 || {
        grep FAIL "$construction/theme-$mode.log"
        echouer "the theme with AppsUseLightTheme = $mode"
    }
    # "  [ ok ] AppsUseLightTheme = 0: opens dark, background dark (0A0A0A)" and the two switches
    vu_theme+=("$(grep -E '\] (AppsUseLightTheme|switched live)' "$construction/theme-$mode.log" |
        sed -E 's/^ *\[ *(ok|FAIL) *\] //; s/, background [^(]*\(([0-9A-Fa-f]+)\)/ (\1)/; s/ \(ImmersiveColorSet\)//' |
        paste -sd ';' | sed 's/;/, then /g')")
done
"$vin" reg delete "$cle_theme" /v AppsUseLightTheme /f > /dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
echo "Theme: ${vu_theme[0]} | ${vu_theme[1]}"

# The fixed render against the Linux build's.
rendu_linux=$(mktemp) rendu_windows=$(mktemp)
cmake --build build --target korvane_rendu Ferrite_VST3 > /dev/null
build/tools/rendu/korvane_rendu build/Ferrite_artefacts/Release/VST3/Ferrite.vst3 "$rendu_linux"
"$vin" "$construction/tools/rendu/korvane_rendu.exe" "$bundle" "$rendu_windows"
python3 tests/comparer-rendus.py "$rendu_linux" "$rendu_windows" || echouer "render differs from Linux's beyond the known first block"
rm -f "$rendu_linux" "$rendu_windows"

validateur=../shared/tools/validator.exe
if [ -x "$validateur" ] || [ -f "$validateur" ]; then
    "$vin" "$validateur" -e "$bundle" > "$construction/validateur.log" 2>&1 || true
    resultat=$(grep -E 'Result: [0-9]+ tests passed, [0-9]+ tests failed' "$construction/validateur.log" | tail -n 1)
    echo "validator.exe -e under Wine: $resultat"
    echo "$resultat" | grep -q ', 0 tests failed' || echouer "validator.exe"
else
    echo "No $validateur: Steinberg's validator not run."
fi

# The installer, unattended: silently into the system's VST3 folder (the default), then into
# a folder of the user's choice (/D=, as the destination page sets it); each time the
# installed DLL's version information as Windows reads it, the uninstall entry, and what the
# uninstaller leaves behind.
installateur=$(ls "$construction"/Ferrite-*-win64.exe)
c="$WINEPREFIX/drive_c"
cle_desinstallation='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane Ferrite'
avant=$(cd "$c" && find . -path ./windows -prune -o -print | sort)
desinstallateur='"C:\Program Files\Korvane\Ferrite\Uninstall.exe"'
for destination in "Program Files/Common Files/VST3" "Extensions VST3"; do
    windows="C:\\${destination//\//\\}"
    if [ "$destination" = "Program Files/Common Files/VST3" ]; then
        "$vin" "$installateur" /S
    else
        # /D= takes the rest of the command line as it is, spaces included, as typed in a
        # command prompt: wine itself would put the argument in quotes.
        "$vin" cmd /c "$(/usr/lib/wine/wine64 winepath -w "$installateur" 2> /dev/null) /S /D=$windows"
    fi
    /usr/lib/wine/wineserver -w
    echo "Installed into $windows:"
    (cd "$c" && find "$destination/Ferrite.vst3" "Program Files/Korvane" | sed 's/^/  /')
    cmp -s "$c/$destination/Ferrite.vst3/Contents/x86_64-win/Ferrite.vst3" "$construction/installateur/Ferrite.vst3/Contents/x86_64-win/Ferrite.vst3" ||
        echouer "the DLL installed into $windows is not the stripped build's"
    "$vin" "$construction/tools/hote/korvane_hote.exe" "$windows\\Ferrite.vst3" "version information" \
        > "$construction/version-installee.log" 2>&1 || {
        cat "$construction/version-installee.log"
        echouer "the version information of the DLL installed into $windows"
    }
    sed -n 's/^ *\[ ok \] /  version information: /p' "$construction/version-installee.log"
    entree=$("$vin" reg query "$cle_desinstallation" 2> /dev/null | tr -d '\r')
    valeur()
    {
        echo "$entree" | sed -n -E "s/^ +$1 +REG_[A-Z_]+ +//p"
    }
    for nom in InstallLocation DisplayIcon UninstallString; do
        echo "  uninstall entry: $nom $(valeur $nom)"
    done
    [ "$(valeur UninstallString)" = "$desinstallateur" ] || echouer "no uninstaller registered"
    [ "$(valeur InstallLocation)" = "$windows\\Ferrite.vst3" ] || echouer "InstallLocation is not $windows\\Ferrite.vst3"
    [ "$(valeur DisplayIcon)" = "$desinstallateur,0" ] || echouer "no DisplayIcon"
    # In KiB: at least the bundle's size.
    taille=$(valeur EstimatedSize)
    [ -n "$taille" ] && echo "  uninstall entry: EstimatedSize is $((taille)) KiB"
    kio=$((($(du -s -B1 --apparent-size "$c/$destination/Ferrite.vst3" | cut -f1) + 1023) / 1024))
    [ -n "$taille" ] && [ $((taille)) -ge "$kio" ] || echouer "EstimatedSize ${taille:-absent} below the bundle's $kio KiB"

    "$vin" "$c/Program Files/Korvane/Ferrite/Uninstall.exe" /S
    /usr/lib/wine/wineserver -w
    sleep 1 # the uninstaller runs a copy of itself from the temporary folder, which ends after it
    /usr/lib/wine/wineserver -w
    apres=$(cd "$c" && find . -path ./windows -prune -o -print | sort)
    reste=$(comm -13 <(echo "$avant") <(echo "$apres") | grep -v -E '^\./users/[^/]+/(Temp|AppData/Local/Temp)(/|$)' || true)
    if [ -n "$reste" ]; then
        echo "$reste"
        echouer "the uninstaller left files behind ($windows)"
    else
        echo "Uninstalled: nothing left in C: (the temporary folder aside)."
    fi
    "$vin" reg query "$cle_desinstallation" > /dev/null 2>&1 && echouer "the uninstaller left its registry key"
done

if [ $echecs -ne 0 ]; then
    echo "Windows: $echecs failure(s)."
    exit 1
fi
echo "Windows: all passed."

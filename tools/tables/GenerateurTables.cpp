// Computes the process-wide tables with the baseline x86-64 build of the engines and
// writes them as C++ sources under the given tree:
//   korvane_tables <source tree>
// writes engine/TablesBandeDonnees.cpp, engine_legacy/CompensationNiveau11Donnees.cpp and
// engine_legacy/TableGainPolarisation11Donnees.cpp.
// Every value is the shortest decimal that reads back as the same double. Exits with 3,
// having written only the bias-gain table, when that table differs from the one built in.
#include "commun/JeuInstructions.h"
#include "engine/TablesBande.h"
#include "engine_legacy/CompensationNiveau11.h"
#include "engine_legacy/TableGainPolarisation11.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace korvane;

namespace
{
std::string exact (double x)
{
    char texte[32];
    const auto fin = std::to_chars (texte, texte + sizeof texte, x).ptr;
    std::string s (texte, fin);
    // A literal with neither point nor exponent would read as an integer.
    if (s.find_first_of (".e") == std::string::npos)
        s += ".0";
    return s;
}

std::string liste (const double* valeurs, int n)
{
    std::string s = "{ ";
    for (int i = 0; i < n; ++i)
        s += exact (valeurs[i]) + (i + 1 < n ? ", " : " }");
    return s;
}

constexpr const char* avertissement =
    "// Written by tools/regenerer-tables.sh (tools/tables/GenerateurTables.cpp) from %s,\n"
    "// as the baseline x86-64 build computes it: change the computation and run the\n"
    "// script, never these numbers. The tests recompute them on every instruction set.\n";

bool ecrire (const std::string& chemin, const std::string& texte)
{
    std::ofstream f (chemin, std::ios::binary | std::ios::trunc);
    f << texte;
    f.close();
    if (! f)
        std::fprintf (stderr, "cannot write %s\n", chemin.c_str());
    return static_cast<bool> (f);
}

std::string entete (const char* origine, const char* inclusion)
{
    char texte[512];
    std::snprintf (texte, sizeof texte, avertissement, origine);
    return std::string (texte) + "#include \"" + inclusion + "\"\n\nnamespace korvane\n{\n";
}

std::string sourceTablesBande()
{
    const TablesFormules t = calculerTablesFormules (0);
    std::string s = entete ("calculerTablesFormules", "engine/TablesBande.h");
    s += "const TablesFormules tablesFormulesDonnees = {\n    " + liste (t.niveaux, nombreFormules) + ",\n    {\n";
    for (int f = 0; f < nombreFormules; ++f)
    {
        s += std::string ("        // ") + formulesBande[f].nom + "\n        {\n";
        for (int cal = 0; cal < nombreNiveauxCal; ++cal)
            s += "            " + liste (t.gains[f][cal], nombrePasPolarisation) + ",\n";
        s += "        },\n";
    }
    return s + "    },\n};\n} // namespace korvane\n";
}

std::string sourceCompensation11()
{
    const auto t = construireTablesCompensation11 (0);
    std::string s = entete ("construireTablesCompensation11", "engine_legacy/CompensationNiveau11.h");
    // One line per drive step, its three bias points, as the table is indexed.
    s += "const std::array<double, 114> tableCompensation11Donnees = {\n    // clang-format off\n";
    for (int plan = 0; plan < 2; ++plan)
    {
        s += std::string ("    // ") + (plan == 0 ? "15" : "30") + " ips; bias 0, 0.5, 1\n";
        for (int pas = 0; pas <= 18; ++pas)
        {
            const double* point = t.data() + 57 * plan + 3 * pas;
            s += "    " + exact (point[0]) + ", " + exact (point[1]) + ", " + exact (point[2]) + ", // "
                 + std::to_string (2 * pas - 12) + " dB\n";
        }
    }
    return s + "    // clang-format on\n};\n} // namespace korvane\n";
}

std::string sourceGainPolarisation11()
{
    const auto t = calculerTableGainPolarisation11();
    std::string s = entete ("calculerTableGainPolarisation11", "engine_legacy/TableGainPolarisation11.h");
    // One line per bias point, as the table is indexed.
    s += "const std::array<double, 21> tableGainPolarisation11Donnees = {\n    // clang-format off\n";
    for (size_t i = 0; i < t.size(); ++i)
    {
        char biais[16];
        std::snprintf (biais, sizeof biais, "%.2f", (double) i / 20.0);
        s += "    " + exact (t[i]) + ", // bias " + biais + "\n";
    }
    return s + "    // clang-format on\n};\n} // namespace korvane\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <source tree>\n", argv[0]);
        return 2;
    }
    forcerJeuInstructions (JeuInstructions::base);
    const std::string racine = argv[1];

    // The legacy tape core that the level compensation runs reads the bias-gain table this
    // program was built with: when that table moves, the compensation can only be computed
    // once the program is rebuilt on the new one.
    const auto gains = calculerTableGainPolarisation11();
    if (std::memcmp (gains.data(), tableGainPolarisation11Donnees.data(), sizeof gains) != 0)
    {
        if (! ecrire (racine + "/engine_legacy/TableGainPolarisation11Donnees.cpp", sourceGainPolarisation11()))
            return 1;
        std::fprintf (stderr, "the bias-gain table moved: rebuild this program and run it again\n");
        return 3;
    }
    const bool bon =
        ecrire (racine + "/engine/TablesBandeDonnees.cpp", sourceTablesBande())
        && ecrire (racine + "/engine_legacy/CompensationNiveau11Donnees.cpp", sourceCompensation11())
        && ecrire (racine + "/engine_legacy/TableGainPolarisation11Donnees.cpp", sourceGainPolarisation11());
    return bon ? 0 : 1;
}

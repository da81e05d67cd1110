#pragma once

#include "commun/ParametreDrive.h"
#include "engine/Magnetophone.h"
#include "engine/TablesBande.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>

/** The host parameters, each written once: its id, name, range, default and texts, in host
    order. The layout, the raw values, the engine snapshots, the saved state, the editor's
    attachments and the network's snapshot are all derived from this table; adding or renaming
    a parameter is an edit here and nowhere else. */
namespace korvane::parametres
{
/** A parameter's place in the table, which is the host order. */
enum class Parametre : int
{
    grain,
    vitesse,
    pleurage,
    souffle,
    sortie,
    drive,
    output,
    bande,
    cal,
    ips,
    ecoute,
    lien,
    bruit,
};

enum class Genre
{
    reel,
    choix,
    bascule,
};

/** A float parameter's range, step and unit; enDecibels shows it through texteDb. */
struct Plage
{
    float min, max, pas;
    const char* unite;
    bool enDecibels;
};

inline constexpr Plage pourcent { 0.0f, 100.0f, 1.0f, "%", false };
inline constexpr Plage decibels { decibelsMin, decibelsMax, 0.1f, "dB", true };
inline constexpr Plage decibels11 { decibels11Min, decibels11Max, 0.1f, "dB", true };

struct Description
{
    Parametre parametre = Parametre::grain;
    const char* id = "";
    int versionHint = 0;
    const char* nom = ""; ///< UTF-8
    Genre genre = Genre::reel;
    Plage plage { 0.0f, 1.0f, 1.0f, "", false }; ///< a float parameter's
    float defaut = 0.0f;                         ///< the value, the choice's index, or 0 / 1
    std::array<const char*, 8> choix {};
    int nombreChoix = 0;
    bool automatisable = true;
};

constexpr Description ligne (Parametre p, const char* id, int version, const char* nom, Genre genre)
{
    Description d {};
    d.parametre = p;
    d.id = id;
    d.versionHint = version;
    d.nom = nom;
    d.genre = genre;
    return d;
}

constexpr Description reel (Parametre p, const char* id, int version, const char* nom, Plage plage, float defaut,
                            bool automatisable = true)
{
    auto d = ligne (p, id, version, nom, Genre::reel);
    d.plage = plage;
    d.defaut = defaut;
    d.automatisable = automatisable;
    return d;
}

template <typename Textes>
constexpr Description choix (Parametre p, const char* id, int version, const char* nom, const Textes& textes,
                             int defaut)
{
    auto d = ligne (p, id, version, nom, Genre::choix);
    for (const char* texte : textes)
        d.choix[(size_t) d.nombreChoix++] = texte; // past the array's size: not a constant, so no build
    d.defaut = (float) defaut;
    return d;
}

constexpr Description choix (Parametre p, const char* id, int version, const char* nom,
                             std::initializer_list<const char*> textes, int defaut)
{
    return choix<std::initializer_list<const char*>> (p, id, version, nom, textes, defaut);
}

/** The tape formulas' own labels, in the engine's order. */
constexpr std::array<const char*, nombreFormules> nomsFormules()
{
    std::array<const char*, nombreFormules> noms {};
    for (size_t i = 0; i < noms.size(); ++i)
        noms[i] = formulesBande[i].nom;
    return noms;
}

constexpr Description bascule (Parametre p, const char* id, int version, const char* nom, bool defaut)
{
    auto d = ligne (p, id, version, nom, Genre::bascule);
    d.defaut = defaut ? 1.0f : 0.0f;
    return d;
}

inline constexpr std::array table {
    reel (Parametre::grain, "grain", 1, "Bias", pourcent, 30.0f),
    choix (Parametre::vitesse, "vitesse", 1, "Speed (1.1)", { "15 ips", "30 ips" }, 0),
    reel (Parametre::pleurage, "pleurage", 1, "Wow & Flutter", pourcent, 0.0f),
    // A former hiss amount, read by nothing: kept so that old projects and automation still load.
    reel (Parametre::souffle, "souffle", 1, "Souffle (retiré)", pourcent, 0.0f, false),
    reel (Parametre::sortie, "sortie", 1, "Output (1.1)", decibels11, 0.0f),
    reel (Parametre::drive, idDrive, 2, "Input", decibels, 0.0f),
    reel (Parametre::output, "output", 3, "Output", decibels, 0.0f),
    choix (Parametre::bande, "bande", 3, "Tape", nomsFormules(), 1),
    choix (Parametre::cal, "cal", 3, "Cal Level", { "+3 dB", "+6 dB", "+7.5 dB", "+9 dB" }, 1),
    choix (Parametre::ips, "ips", 3, "IPS", { "Off", "7.5 ips", "15 ips", "30 ips" }, 2),
    choix (Parametre::ecoute, "ecoute", 3, "Mode", { "Thru", "Input", "Sync", "Repro" }, 3),
    bascule (Parametre::lien, "lien", 3, "Link", true),
    bascule (Parametre::bruit, "bruit", 3, "Noise", false),
};

inline constexpr size_t nombreParametres = table.size();

constexpr bool tableCoherente()
{
    for (size_t i = 0; i < nombreParametres; ++i)
    {
        const auto& d = table[i];
        // The guard reads a value that is not finite as 0: every range must hold it.
        const bool zeroDansLaPlage = d.genre != Genre::reel || (d.plage.min <= 0.0f && 0.0f <= d.plage.max);
        if ((size_t) d.parametre != i || ! zeroDansLaPlage)
            return false;
    }
    return true;
}
static_assert (tableCoherente(), "each row at its parameter's place, and every float range holding 0");

constexpr int nombreChoix (Parametre p)
{
    return table[(size_t) p].nombreChoix;
}
// The engines' tables index these choices: one text for each of their entries.
static_assert (nombreChoix (Parametre::cal) == nombreNiveauxCal, "a text per calibration level");
static_assert (nombreChoix (Parametre::ips) == 1 + nombreVitesses, "Off, then a text per tape speed");
static_assert (nombreChoix (Parametre::ecoute) == Magnetophone::nombreModesEcoute, "a text per monitor mode");

constexpr const Description& description (Parametre p) noexcept
{
    return table[(size_t) p];
}

constexpr const char* id (Parametre p) noexcept
{
    return description (p).id;
}

/** A choice's texts, in index order. */
inline juce::StringArray textesChoix (const Description& d)
{
    juce::StringArray textes;
    for (int i = 0; i < d.nombreChoix; ++i)
        textes.add (juce::String::fromUTF8 (d.choix[(size_t) i]));
    return textes;
}

inline juce::StringArray textesChoix (Parametre p)
{
    return textesChoix (description (p));
}

/** The one reading of every parameter value. A host can hand a parameter a NaN or an infinity:
    read as 0 (like such a sample) it cannot poison the engines' filter states, nor make an index
    conversion undefined. */
inline float fini (float valeur) noexcept
{
    return std::isfinite (valeur) ? valeur : 0.0f;
}

/** A parameter's normalised value through the same guard: not finite reads as the normalised
    position of 0, the value its raw value then reads as. */
inline float normaliseeFinie (const juce::RangedAudioParameter& p) noexcept
{
    const float v = p.getValue();
    return std::isfinite (v) ? v : p.convertTo0to1 (0.0f);
}

/** The parameter of the state, which the table's layout always holds. */
inline juce::RangedAudioParameter& trouver (juce::AudioProcessorValueTreeState& etat, Parametre p)
{
    auto* parametre = etat.getParameter (id (p));
    jassert (parametre != nullptr);
    return *parametre;
}

/** The parameters' atomic raw values, read without locking, each through the guard. */
class ValeursBrutes
{
public:
    /** Every pointer from the state, which must hold the table's layout. */
    void relier (juce::AudioProcessorValueTreeState& etat)
    {
        for (const auto& d : table)
            pointeurs[(size_t) d.parametre] = etat.getRawParameterValue (d.id);
    }

    float reel (Parametre p) const noexcept { return fini (brute (p).load()); }
    int32_t indice (Parametre p) const noexcept { return (int32_t) std::round (reel (p)); }
    bool interrupteur (Parametre p) const noexcept { return reel (p) > 0.5f; }
    float auDixiemeDeDb (Parametre p) const noexcept { return std::round (reel (p) * 10.0f) / 10.0f; }

    /** The atomic itself, unguarded: for what writes it or must see exactly what it holds. */
    std::atomic<float>& brute (Parametre p) const noexcept { return *pointeurs[(size_t) p]; }

private:
    std::array<std::atomic<float>*, nombreParametres> pointeurs {};
};
} // namespace korvane::parametres

/** Host-facing text of the dB parameters: one decimal, "+" above 0.04. */
juce::String texteDb (float valeur, int longueurMax);

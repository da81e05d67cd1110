/*
 * Builds the French status-line sentences for each control from the value the widget reports and
 * from the processor's current parameters and engine version. Numbers go through ecrireDecibels or
 * ecrireDecimal, which swap the decimal point for a comma. A choice-valued control turns its value
 * into a clamped index into that parameter's choice texts. The tape and CAL sentences end with
 * texteMarge, which reads the processor's stored choices rather than the widget's value.
 */
#include "editor/TextesValeurs.h"

#include "core/SorvettaProcessor.h"
#include "engine/TablesBande.h"

#include <cmath>
#include <iterator>

namespace korvane::textes
{
namespace
{
// Built once at static initialisation: ecrireDecibels uses the first as its negative sign, and
// texteBande and texteCal join their two parts with the second.
const juce::String moins = texteUtf8 (u8"\u2212");
const juce::String point = texteUtf8 (u8" \u00b7 ");

juce::String avecVirgule (const juce::String& texte)
{
    return texte.replaceCharacter ('.', ',');
}

// Reads the processor's stored index for a choice parameter and clamps it to 0..count−1, so the
// table lookups in texteMarge stay in range whatever value is stored.
int indiceBrut (const SorvettaProcessor& p, parametres::Parametre choix)
{
    return juce::jlimit (0, parametres::nombreChoix (choix) - 1, (int) p.valeursParametres().indice (choix));
}

// Rounds a widget value to the nearest choice and clamps it the same way: on a four-choice control
// 2.6 gives 3, 7.0 gives 3 and −0.4 gives 0.
int indiceArrondi (parametres::Parametre choix, float v)
{
    return juce::jlimit (0, parametres::nombreChoix (choix) - 1, juce::roundToInt (v));
}

// Engine version 1 is the older sound, whose INPUT and IPS sentences differ.
bool sonAncien (const SorvettaProcessor& p)
{
    return p.versionMoteur() == 1;
}
} // namespace

juce::String texteUtf8 (const char* utf8)
{
    return utf8 == nullptr ? juce::String() : juce::String (juce::CharPointer_UTF8 (utf8));
}

juce::String ecrireDecibels (double x)
{
    // The number itself is written from the absolute value, so the typographic minus replaces the
    // one String would print; for example −3.0 gives "−3,0 dB", and 0.03 gives "0,0 dB" with no
    // sign.
    const juce::String signe = x > 0.04 ? juce::String ("+") : x < -0.04 ? moins : juce::String();
    return signe + avecVirgule (juce::String (std::abs (x), 1)) + " dB";
}

juce::String ecrireDecimal (double x)
{
    return avecVirgule (juce::String (x, 1));
}

juce::String texteMarge (const SorvettaProcessor& p)
{
    using parametres::Parametre;
    // The margin is the selected tape formula's reference level minus the selected calibration
    // level, floored at 0, so a calibration above the reference reads as saturating at 0 VU.
    const double x = juce::jmax (0.0, formulesBande[(size_t) indiceBrut (p, Parametre::bande)].niveauReference
                                          - niveauxCal[(size_t) indiceBrut (p, Parametre::cal)]);
    // Under 0.05 the one-decimal text would read 0,0, so the sentence leaves the number out.
    if (x < 0.05)
        return texteUtf8 (u8"la bande sature dès le 0 VU");
    return "la bande sature " + ecrireDecimal (x) + texteUtf8 (u8" dB au-dessus du 0 VU");
}

juce::String niveauCal (int indice)
{
    // Drops everything from the first space on; texteCal passes an index already clamped by
    // indiceArrondi.
    return parametres::textesChoix (parametres::Parametre::cal)[indice].upToFirstOccurrenceOf (" ", false, false);
}

juce::String texteBande (const SorvettaProcessor& p, float indice)
{
    using parametres::Parametre;
    // One phrase per tape formula, in the order of the bande choices; the static_assert stops the
    // build if the two counts differ.
    static const char* const caracteres[] = { u8"ancienne, sature tôt, la plus grasse",
                                              u8"la classique, grave généreux", u8"grave serré, aigus ouverts",
                                              u8"la plus grande marge, la plus propre" };
    static_assert (std::size (caracteres) == parametres::nombreChoix (Parametre::bande), "a phrase per formula");
    // The formula's name and phrase follow the widget's rounded value, while the margin after the
    // separator follows the processor's stored choices.
    const int i = indiceArrondi (Parametre::bande, indice);
    return "TAPE " + parametres::textesChoix (Parametre::bande)[i] + " (" + texteUtf8 (caracteres[i]) + ")" + point
           + texteMarge (p);
}

juce::String texteCal (const SorvettaProcessor& p, float indice)
{
    return "CAL " + avecVirgule (niveauCal (indiceArrondi (parametres::Parametre::cal, indice))) + " dB" + point
           + texteMarge (p);
}

juce::String texteEntree (const SorvettaProcessor& p, float db)
{
    // The older engine's INPUT is described as its Drive, and LINK is not mentioned in that mode.
    if (sonAncien (p))
        return "INPUT (le Drive de la 1.1) " + ecrireDecibels (db);
    if (p.valeursParametres().interrupteur (parametres::Parametre::lien))
        return "INPUT " + ecrireDecibels (db)
               + texteUtf8 (u8" · LINK : le volume reste le même, seule la couleur change");
    return "INPUT " + ecrireDecibels (db) + texteUtf8 (u8" · LINK éteint : le volume monte avec INPUT");
}

juce::String texteSortie (float db)
{
    return "OUTPUT " + ecrireDecibels (db);
}

juce::String texteVitesse (const SorvettaProcessor& p, float valeur)
{
    // The older sound has only two speeds, split at 0.5 of the widget value.
    if (sonAncien (p))
        return texteUtf8 (valeur > 0.5f ? u8"IPS 30 (son 1.1) · bosse vers 105 Hz, aigus plus précis"
                                        : u8"IPS 15 (son 1.1) · bosse vers 55 Hz, aigus plus doux");
    // The sound 2.0 control rounds to 0..3: 0 is bypass, and 1, 2 and 3 are 7.5, 15 and 30 IPS;
    // the default arm also takes any value that rounds above 3.
    switch (juce::roundToInt (valeur))
    {
        case 0: return texteUtf8 (u8"IPS OFF · la machine est contournée, le son ne change pas");
        case 1: return texteUtf8 (u8"IPS 7.5 · grave rond (bosse vers 40 Hz), aigus doux, plus de Wow & Flutter");
        case 2: return texteUtf8 (u8"IPS 15 · bosse dans le grave vers 55 Hz, le son classique");
        default: return texteUtf8 (u8"IPS 30 · bosse vers 105 Hz, aigus plus nets, la plus fidèle");
    }
}

juce::String texteGrain (float pourcent)
{
    return "BIAS " + juce::String (juce::roundToInt (pourcent))
           + texteUtf8 (u8" % · 0 : très propre, 100 : le grain s'entend même à bas niveau");
}

juce::String textePleurage (float pourcent)
{
    return "WOW & FLUTTER " + juce::String (juce::roundToInt (pourcent))
           + texteUtf8 (u8" % · 20 % : machine de studio, 100 % : vieille cassette");
}

juce::String texteBruit (bool allume)
{
    return texteUtf8 (allume ? u8"NOISE · le souffle de la bande (selon la bande, CAL et la vitesse)"
                             : u8"NOISE éteint · aucun souffle");
}

juce::String texteLien (bool allume)
{
    return texteUtf8 (allume ? u8"LINK · la sortie baisse quand INPUT monte : le volume reste le même"
                             : u8"LINK éteint · le volume monte avec INPUT");
}

juce::String texteSon (bool son2)
{
    return texteUtf8 (son2 ? u8"SON 2.0 · le magnétophone multipiste"
                           : u8"SON 1.1 · le son d'avant la 2.0 (Sorvetta 1.1)");
}
} // namespace korvane::textes

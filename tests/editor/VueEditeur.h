/*
 * Gives tests and benchmarks direct access to the editor's members through a nested type of
 * SorvettaEditor. Being nested, it has the enclosing class's access. Every field is a reference,
 * so reading or writing through a view acts on the editor itself, and a view must not outlive the
 * editor it was made from.
 */
#pragma once

#include "editor/SorvettaEditor.h"

/** The editor's parts and state, as tests and benchmarks reach them where a step must be
    checked or set directly: each a reference to the editor's own member. */
struct SorvettaEditor::VueEssai
{
    /* Each reference is bound once here and nothing is copied. For example, vue (e).angleBobine =
       -2.345 sets the editor's own angle. */
    explicit VueEssai (SorvettaEditor& e)
        : processeur (e.processeur),
          molBande (e.molBande),
          molCal (e.molCal),
          molEntree (e.molEntree),
          molVitesse (e.molVitesse),
          molSortie (e.molSortie),
          poussoirs (e.poussoirs),
          onglet (e.onglet),
          conteneurTiroir (e.conteneurTiroir),
          tiroir (e.tiroir),
          piluleSon2 (e.piluleSon2),
          apparence (e.apparence),
          infobulles (e.infobulles),
          suivi (e.suivi),
          cacheImages (e.cacheImages),
          imagesBobines (e.imagesBobines),
          echelleBobines (e.echelleBobines),
          compositeur (e.compositeur),
          messageProcesseur (e.messageProcesseur),
          texteSurvol (e.texteSurvol),
          versionSon (e.versionSon),
          positionTiroir (e.positionTiroir),
          angleBobine (e.angleBobine),
          horlogeMs (e.horlogeMs),
          tempsBande (e.tempsBande),
          niveauxVu (e.niveauxVu),
          cleCompteur (e.cleCompteur),
          rectEntete (e.rectEntete),
          rectStatut (e.rectStatut)
    {
    }

    SorvettaProcessor& processeur;
    std::unique_ptr<Molette>& molBande;
    std::unique_ptr<Molette>& molCal;
    std::unique_ptr<Molette>& molEntree;
    std::unique_ptr<Molette>& molVitesse;
    std::unique_ptr<Molette>& molSortie;
    std::unique_ptr<Poussoirs>& poussoirs;
    std::unique_ptr<Onglet>& onglet;
    std::unique_ptr<juce::Component>& conteneurTiroir;
    /* This field refers to the owning pointer, not to the drawer. Writing *vue (e).tiroir
       therefore reaches whatever drawer the editor holds at the moment of use, and it requires
       that one exists. */
    std::unique_ptr<Tiroir>& tiroir;
    std::unique_ptr<Pilule>& piluleSon2;
    juce::LookAndFeel_V4& apparence;
    juce::TooltipWindow& infobulles;
    korvane::theme::Suivi& suivi;
    std::map<int, juce::Image>& cacheImages;
    std::array<juce::Image, 6>& imagesBobines;
    float& echelleBobines;
    korvane::dessin::Compositeur& compositeur;
    juce::String& messageProcesseur;
    juce::String& texteSurvol;
    int& versionSon;
    float& positionTiroir;
    double& angleBobine;
    double& horlogeMs;
    double& tempsBande;
    std::array<float, 2>& niveauxVu;
    int& cleCompteur;
    juce::Rectangle<int>& rectEntete;
    juce::Rectangle<int>& rectStatut;
};

/** vue (editeur).angleBobine, and so on. */
inline SorvettaEditor::VueEssai vue (SorvettaEditor& e)
{
    /* A fresh view is made on each call and holds no state of its own, so vue (e).x can be written
       anew at each use. */
    return SorvettaEditor::VueEssai (e);
}
